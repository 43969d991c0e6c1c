// Encrypted backups, for admins: POST /company/backup/download (JSON {"passphrase"}; answers
// the file's text), POST /company/backup/inspect and POST /company/backup/restore (the file's
// text as the body, the passphrase in X-BL-Passphrase and, for a restore, the typed company
// name in X-BL-Confirm, both percent-encoded), and GET /company/backup/restore/{job}, the state
// of a restore or import job. docs/backup-format.md describes them.
#pragma once

#include <cstddef>
#include <memory>

#include "app/services.h"
#include "backup/job_runner.h"
#include "http/router.h"

namespace rezevo::backup {

// The largest backup file taken (the HTTP layer reads no larger body at all).
inline constexpr std::size_t kMaxBackupFile = 64u << 20;

// The admin's company's job answer: {"state", "stage", "message", "result": {"records"}}.
void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<JobRunner> jobs);

}  // namespace rezevo::backup
