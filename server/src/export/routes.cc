/*
 * Registers the admin-only export endpoints. Starting an export or an import hands a closure to
 * the shared JobRunner under the company's id; when start gives no job the answer is 409,
 * otherwise the job id with 202. The finished archive is fetched by job id and streamed from the
 * company's export file in pieces of at most 64 KiB. Inspect reads an uploaded export within the
 * request and returns its counts, turning a BackupError into a 400 with its sentence.
 */
#include "export/routes.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "backup/messages.h"
#include "backup/routes.h"
#include "backup/sealed_file.h"
#include "export/export_job.h"
#include "export/export_reader.h"
#include "export/messages.h"
#include "http/errors.h"
#include "http/take_body.h"
#include "import/import_job.h"
#include "util/clock.h"
#include "util/ids.h"

namespace rezevo::open_export {
namespace {

// Lets the shared_ptr close the file when its last copy, held by the content provider, is
// released.
struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads the company's sync records in one transaction and asks import_available whether they still
// allow an import.
bool available(store::Store& store, const std::string& company_id) {
  const auto tx = store.sync_records().read(company_id);
  return import::import_available(*tx);
}

void send_file(const std::filesystem::path& path, httplib::Response& res) {
  // A shared_ptr is used because the provider lambda is copied into a std::function, and it must
  // keep the file open after send_file returns.
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "rb"), CloseFile());
  if (!file) throw http::HttpError(404, msg::kNoSuchExport);
  // The size comes from seeking to the end; each provider call seeks to its own offset before
  // reading.
  std::fseek(file.get(), 0, SEEK_END);
  const auto size = static_cast<std::size_t>(std::ftell(file.get()));
  // The first ten characters of the ISO 8601 stamp are the date, which goes into the download's
  // name.
  const auto day = util::iso8601_utc(util::now_seconds()).substr(0, 10);
  res.set_header("Content-Disposition",
                 "attachment; filename=\"orvella-rezevo-export-" + day + ".zip\"");
  res.set_content_provider(size, "application/zip",
                           [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             // Reads at most 64 KiB per call; a shorter read than asked ends this
                             // call, and httplib continues from the advanced offset.
                             std::array<char, 64 << 10> buffer{};
                             if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
                               return false;
                             const auto got = std::fread(
                                 buffer.data(), 1, std::min(length, buffer.size()), file.get());
                             // A read of zero bytes or a failed write returns false, which aborts
                             // the response.
                             return got > 0 && sink.write(buffer.data(), got);
                           });
}

// The uploaded export, its refusal a 400 with its sentence.
void require_file(const http::Request& req) {
  if (req.raw.body.empty()) throw http::HttpError(400, backup::msg::kNoFile);
}

}  // namespace

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<backup::JobRunner> jobs) {
  auto& store = services.store;
  const std::filesystem::path data_dir = services.config.data_dir;

  // The job closure captures the store by reference and the company id and data folder by value,
  // so it can run after the request has ended.
  router.add("POST", "/company/export",
             [&store, jobs, data_dir](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(store.accounts(), req);
               auth::require_admin(who);
               const auto job = jobs->start(
                   who.company_id, "export",
                   [&store, company = who.company_id, data_dir](const backup::StageReport& stage) {
                     return run_export(store, company, data_dir, stage);
                   });
               if (!job) throw http::HttpError(409, msg::kJobRunning);
               http::write_json(res, {{"job", *job}}, 202);
             });

  router.add("GET", "/company/export/{job}/file",
             [&store, data_dir](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(store.accounts(), req);
               auth::require_admin(who);
               const auto& id = req.param("job");
               // A malformed id counts as unknown without a store query. Every failure gives the
               // same 404, including a job of another kind or one not yet done.
               const auto job = util::looks_like_uuid(id)
                                    ? store.backup_jobs().get(who.company_id, id)
                                    : std::nullopt;
               if (!job || job->kind != "export" || job->state != "done")
                 throw http::HttpError(404, msg::kNoSuchExport);
               // export_file locates the archive by company alone, not by the job id.
               send_file(export_file(data_dir, who.company_id), res);
             });

  router.add(
      "POST", "/company/export/inspect",
      [&store](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        require_file(req);
        try {
          // ExportReader parses the whole upload inside this request. Its BackupError messages are
          // the sentences sent back.
          const auto counts = ExportReader(req.raw.body).read({});
          http::write_json(
              res,
              {{"customers", counts.customers}, {"jobs", counts.jobs}, {"rounds", counts.rounds}});
        } catch (const backup::BackupError& e) {
          throw http::HttpError(400, e.what());
        }
      },
      backup::kMaxBackupFile, msg::kTooLarge);

  router.add(
      "POST", "/company/export/import",
      [&store, jobs](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        // Checked before the body is taken, so a company that already has data is refused without
        // starting a job.
        if (!available(store, who.company_id)) throw http::HttpError(409, msg::kNotEmpty);
        require_file(req);
        // take_body returns a pointer-like holder that the closure copies, keeping the bytes alive
        // for the job.
        auto zip = http::take_body(req);
        const auto job =
            jobs->start(who.company_id, "import",
                        [&store, company = who.company_id, zip](const backup::StageReport& stage) {
                          return run_import(store, company, *zip, stage);
                        });
        if (!job) throw http::HttpError(409, msg::kJobRunning);
        http::write_json(res, {{"job", *job}}, 202);
      },
      backup::kMaxBackupFile, msg::kTooLarge);
}

}  // namespace rezevo::open_export
