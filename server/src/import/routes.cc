/*
 * Registers three admin-only routes for the standalone import, each of which first demands a
 * session and an admin. inspect and import turn the body into a PrivateCopy. inspect reads that
 * copy once for its counts, and import hands it to the job runner, whose job does the import.
 */
#include "import/routes.h"

#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "backup/messages.h"
#include "backup/routes.h"
#include "backup/sealed_file.h"
#include "http/errors.h"
#include "import/import_job.h"
#include "import/messages.h"
#include "import/standalone_file.h"

namespace rezevo::import {
namespace {

bool available(store::Store& store, const std::string& company_id) {
  // A read transaction is enough for this early answer; the import job checks again under its
  // write transaction.
  const auto tx = store.sync_records().read(company_id);
  return import_available(*tx);
}

// The uploaded file's private copy; a refusal of the file is a 400 with its sentence.
std::shared_ptr<PrivateCopy> private_copy(const http::Request& req) {
  // An empty body is refused before any temporary file is made.
  if (req.raw.body.empty()) throw http::HttpError(400, backup::msg::kNoFile);
  try {
    // Held by a shared pointer so the job can keep the copy, and with it the temporary file, after
    // the request ends. The file goes when the last holder drops it.
    return std::make_shared<PrivateCopy>(req.raw.body);
  } catch (const backup::BackupError& e) {
    throw http::HttpError(400, e.what());
  }
}

}  // namespace

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<backup::JobRunner> jobs) {
  auto& store = services.store;

  router.add("GET", "/company/backup/standalone/available",
             [&store](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(store.accounts(), req);
               auth::require_admin(who);
               http::write_json(res, {{"available", available(store, who.company_id)}});
             });

  router.add(
      "POST", "/company/backup/standalone/inspect",
      [&store](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        const auto copy = private_copy(req);
        try {
          const auto counts = StandaloneFile(copy->path()).read({});
          http::write_json(
              res,
              {{"customers", counts.customers}, {"jobs", counts.jobs}, {"rounds", counts.rounds}});
        } catch (const backup::BackupError& e) {
          // A file that the reader rejects comes back as a 400 with the reader's sentence.
          throw http::HttpError(400, e.what());
        }
      },
      backup::kMaxBackupFile, backup::msg::kTooLarge);

  router.add(
      "POST", "/company/backup/standalone/import",
      [&store, jobs](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        // Refused before the body is copied to disk, so a company that is no longer empty costs no
        // copy.
        if (!available(store, who.company_id)) throw http::HttpError(409, msg::kNotEmpty);
        const auto copy = private_copy(req);
        // The job holds store by reference, so the store must outlive every job.
        const auto job = jobs->start(who.company_id, "import",
                                     [&store, company = who.company_id, user = who.user_id,
                                      copy](const backup::StageReport& stage) {
                                       return import_standalone(store, company, user, *copy, stage);
                                     });
        // With no job id, the runner started nothing; the answer is the restore-running sentence.
        if (!job) throw http::HttpError(409, backup::msg::kRestoreRunning);
        // 202 means the job runs on, and the client follows it by this id.
        http::write_json(res, {{"job", *job}}, 202);
      },
      backup::kMaxBackupFile, backup::msg::kTooLarge);
}

}  // namespace rezevo::import
