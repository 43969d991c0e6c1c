/*
 * Registers the admin-only backup routes: a download that builds and sends the company's encrypted
 * file, an inspect that opens an uploaded file and reports its summary, a restore that checks the
 * typed company name and hands the body to the job runner, and a status lookup for such a job.
 * Every handler first requires a session and an admin, so the company id always comes from the
 * session, never from the request. A restore answers 202 with a job id at once, and the client
 * then polls the GET route, whose answer job_json shapes by the job's state.
 */
#include "backup/routes.h"

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "backup/backup_file.h"
#include "backup/messages.h"
#include "backup/passphrase.h"
#include "backup/restore.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "http/take_body.h"
#include "util/ids.h"
#include "util/text.h"

namespace rezevo::backup {
namespace {

using nlohmann::json;

// Deleter for the shared FILE handle: the temporary file is closed when the last shared_ptr copy
// goes, which may be the copy the content provider holds after send_backup has returned.
struct CloseFile {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The file is made in full first, into an unnamed temporary file, so that a slow download
// holds no database snapshot open and memory does not grow with the company.
void send_backup(store::Store& store, const std::string& company_id, const std::string& passphrase,
                 httplib::Response& res) {
  // std::tmpfile gives an unnamed file that is removed when it is closed. The provider below
  // captures this shared_ptr, so the file lives until the response has been sent.
  std::shared_ptr<std::FILE> file(std::tmpfile(), CloseFile());
  if (!file) throw std::runtime_error("cannot make a temporary file for a backup");
  std::size_t size = 0;
  // write_backup hands the file's text over in pieces. Each piece is appended and counted, and a
  // short write throws before any response content is set.
  write_backup(store, company_id, passphrase, [&](std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
      throw std::runtime_error("cannot write a backup's temporary file");
    size += bytes.size();
  });
  // The stdio buffer is flushed so that every byte is on the file before the provider reads it
  // back with fseek and fread. size becomes the length the provider promises.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write a backup's file");
  // httplib calls the provider with an offset and the length still to send. Each call seeks to the
  // offset and sends at most one 64 KiB buffer, so a 200 KiB file takes four calls (64 + 64 + 64 +
  // 8 KiB). A failed seek, a zero read or a failed sink write returns false, which ends the
  // response.
  res.set_content_provider(size, "text/plain; charset=utf-8",
                           [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             std::array<char, 64 << 10> buffer{};
                             if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
                               return false;
                             const auto got = std::fread(
                                 buffer.data(), 1, std::min(length, buffer.size()), file.get());
                             return got > 0 && sink.write(buffer.data(), got);
                           });
}

// The body of an inspect or a restore, and its passphrase.
std::string file_passphrase(const http::Request& req) {
  // An empty body is refused before any key derivation. The passphrase comes from a header because
  // the body is the file's text itself.
  if (req.raw.body.empty()) throw http::HttpError(400, msg::kNoFile);
  return given_passphrase(req.raw.get_header_value("X-BL-Passphrase"));
}

// Opens and reads the whole file; a refusal of the file is a 400 with its sentence.
BackupSummary checked_summary(const std::string& text, const std::string& passphrase) {
  // Reading through every chunk is what makes the summary worth reporting: damage, a wrong
  // passphrase or a cut file shows up here as a BackupError, which becomes a 400 carrying that
  // error's sentence. Other exceptions pass through unchanged.
  try {
    BackupReader file(text, passphrase);
    file.read({});
    return file.summary();
  } catch (const BackupError& e) {
    throw http::HttpError(400, e.what());
  }
}

// The answer depends on the state: the stage appears only while running, the record count only
// when done, and the message only for an error that has one. A finished job, for example, answers
// {"state":"done","result":{"records":N}}.
json job_json(const store::BackupJob& job) {
  json out = {{"state", job.state}};
  if (job.state == "running") out["stage"] = job.stage;
  if (job.state == "done") out["result"] = {{"records", job.records}};
  if (job.state == "error" && !job.message.empty()) out["message"] = job.message;
  return out;
}

}  // namespace

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<JobRunner> jobs) {
  auto& store = services.store;

  router.add("POST", "/company/backup/download",
             [&store](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(store.accounts(), req);
               auth::require_admin(who);
               http::JsonBody body(req.raw);
               const auto passphrase = body.optional_text("passphrase").value_or("");
               body.finish();
               // The passphrase is judged before any backup work starts. An absent one has already
               // become empty text.
               check_new_passphrase(passphrase);
               send_backup(store, who.company_id, passphrase, res);
             });

  router.add(
      "POST", "/company/backup/inspect",
      [&store](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        const auto passphrase = file_passphrase(req);
        const auto summary = checked_summary(req.raw.body, passphrase);
        // same_company tells the client whether the file belongs to the admin's own company.
        // records adds the ledger rows to the other records.
        http::write_json(res, {{"same_company", summary.company_id == who.company_id},
                               {"company_name", summary.company_name},
                               {"made_at", summary.made_at},
                               {"records", summary.records + summary.ledger_rows},
                               {"people", summary.people}});
      },
      kMaxBackupFile, msg::kTooLarge);

  router.add(
      "POST", "/company/backup/restore",
      [&store, jobs](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        auto passphrase = file_passphrase(req);
        // The restore goes ahead only when the typed name, percent-decoded and trimmed, equals the
        // company's stored name exactly. A missing or undecodable header is taken as empty text.
        const auto typed = percent_decode(req.raw.get_header_value("X-BL-Confirm")).value_or("");
        if (util::trim(typed) != store.accounts().company_name(who.company_id))
          throw http::HttpError(400, msg::kNameMismatch);
        const auto company = who.company_id;
        // The job runs after this handler returns, so its lambda captures the taken body, the
        // company id and the passphrase by value. Only store is captured by reference.
        auto text = http::take_body(req);
        auto job = jobs->start(company, "restore",
                               [&store, company, text, passphrase](const StageReport& stage) {
                                 return restore_company(store, company, *text, passphrase, stage);
                               });
        // When start gives no id, the route answers 409 with kRestoreRunning.
        if (!job) throw http::HttpError(409, msg::kRestoreRunning);
        http::write_json(res, {{"job", *job}}, 202);
      },
      kMaxBackupFile, msg::kTooLarge);

  router.add("GET", "/company/backup/restore/{job}",
             [&store](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(store.accounts(), req);
               auth::require_admin(who);
               const auto& id = req.param("job");
               // An id that is not shaped like a UUID skips the lookup and gets the same 404 as an
               // unknown id. The lookup is scoped to the session's company, so another company's
               // job id is also a 404.
               const auto job = util::looks_like_uuid(id)
                                    ? store.backup_jobs().get(who.company_id, id)
                                    : std::nullopt;
               if (!job) throw http::HttpError(404, msg::kNoSuchRestore);
               http::write_json(res, job_json(*job));
             });
}

}  // namespace rezevo::backup
