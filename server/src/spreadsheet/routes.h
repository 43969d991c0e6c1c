// The spreadsheet import of customers and jobs, for admins, into their own company (which may
// already hold customers: a business that takes over another's round brings its list too). The
// body of each request is the CSV file's bytes; the mapping of our fields to its columns travels
// in X-BL-Mapping as JSON ({"name": 0, "town": 3, ...}).
//   POST /company/spreadsheet/preview: the first row, the first rows below it, their count and
//     a suggested mapping;
//   POST /company/spreadsheet/check: what an import would make, and every refused row with its
//     reason; nothing changes;
//   POST /company/spreadsheet/import: 202 {"job"}, followed like a restore's job.
#pragma once

#include <memory>

#include "app/services.h"
#include "backup/job_runner.h"
#include "http/router.h"

namespace rezevo::spreadsheet {

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<backup::JobRunner> jobs);

}  // namespace rezevo::spreadsheet
