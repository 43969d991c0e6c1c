// The standalone edition's import, for admins of a company with no area and no customer:
// GET /company/backup/standalone/available, POST /company/backup/standalone/inspect (the
// file's bytes, raw or zipped; answers the counts) and POST /company/backup/standalone/import
// (the same bytes; answers the job, followed like a restore's).
#pragma once

#include <memory>

#include "app/services.h"
#include "backup/job_runner.h"
#include "http/router.h"

namespace rezevo::import {

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<backup::JobRunner> jobs);

}  // namespace rezevo::import
