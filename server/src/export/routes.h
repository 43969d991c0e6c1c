// The open export, for admins: POST /company/export (starts the export job, answers {"job"}),
// GET /company/export/{job}/file (the finished archive), POST /company/export/inspect and
// POST /company/export/import (an export's bytes; the counts it holds, or the import job). Jobs
// are followed with GET /company/backup/restore/{job}. docs/open-export.md describes them.
#pragma once

#include <memory>

#include "app/services.h"
#include "backup/job_runner.h"
#include "http/router.h"

namespace rezevo::open_export {

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<backup::JobRunner> jobs);

}  // namespace rezevo::open_export
