/*
 * Registers three admin-only POST routes, each reading the request body as CSV through read_sheet.
 * Preview returns the header, up to eight rows, the row count and a suggested mapping. Check reads
 * the mapping header, plans the import in a read transaction and returns the summary without
 * writing. Import checks the file and mapping, then hands the captured bytes to a background job
 * that runs run_spreadsheet_import. Read failures become 400 with the sentence read_sheet gives.
 */
#include "spreadsheet/routes.h"

#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "backup/messages.h"
#include "backup/sealed_file.h"
#include "export/messages.h"
#include "http/errors.h"
#include "http/take_body.h"
#include "spreadsheet/import_job.h"
#include "spreadsheet/messages.h"
#include "spreadsheet/plan.h"
#include "spreadsheet/sheet.h"

namespace rezevo::spreadsheet {
namespace {

using nlohmann::json;

constexpr std::size_t kPreviewRows = 8;

// An empty body is refused before parsing. read_sheet's BackupError carries the client's sentence,
// which is passed on as the 400's message.
Sheet sheet_of(const http::Request& req) {
  if (req.raw.body.empty()) throw http::HttpError(400, backup::msg::kNoFile);
  try {
    return read_sheet(req.raw.body);
  } catch (const backup::BackupError& e) {
    throw http::HttpError(400, e.what());
  }
}

Mapping mapping_of(const http::Request& req, const Sheet& sheet) {
  // With exceptions off, bad or missing JSON parses to a discarded value, which is not an object,
  // so from_json returns none and the request gets the same 400 as a bad mapping.
  const auto value = json::parse(req.raw.get_header_value("X-BL-Mapping"), nullptr, false);
  auto mapping = Mapping::from_json(value, sheet.header.size());
  if (!mapping) throw http::HttpError(400, msg::kBadMapping);
  return *mapping;
}

// Only the names, in key order, are sent.
json names_of(const std::map<std::string, std::string>& by_key) {
  auto out = json::array();
  for (const auto& [key, name] : by_key) out.push_back(name);
  return out;
}

// "customers" counts accepted rows only; refused rows are listed with their row numbers and
// sentences.
json summary_of(const Plan& plan) {
  auto refused = json::array();
  for (const auto& r : plan.refused) refused.push_back({{"row", r.row}, {"message", r.message}});
  return {{"customers", plan.rows.size()},
          {"jobs", plan.jobs},
          {"new_areas", names_of(plan.new_areas)},
          {"new_services", names_of(plan.new_services)},
          {"balances", plan.balances},
          {"balance_pence", plan.balance_pence},
          {"refused", std::move(refused)}};
}

}  // namespace

void register_routes(http::Router& router, app::Services& services,
                     std::shared_ptr<backup::JobRunner> jobs) {
  auto& store = services.store;

  router.add(
      "POST", "/company/spreadsheet/preview",
      [&store](const http::Request& req, httplib::Response& res) {
        auth::require_admin(auth::require_session(store.accounts(), req));
        const auto sheet = sheet_of(req);
        auto rows = json::array();
        // At most kPreviewRows rows are sent: a file of 3 rows sends all 3, while rows_total
        // always gives the full count.
        for (std::size_t i = 0; i < std::min(kPreviewRows, sheet.rows.size()); ++i)
          rows.push_back(sheet.rows[i].cells);
        http::write_json(res, {{"columns", sheet.header},
                               {"rows", std::move(rows)},
                               {"rows_total", sheet.rows.size()},
                               {"mapping", Mapping::suggested(sheet.header).to_json()}});
      },
      kMaxBytes, msg::kTooLarge);

  router.add(
      "POST", "/company/spreadsheet/check",
      [&store](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        const auto sheet = sheet_of(req);
        const auto mapping = mapping_of(req, sheet);
        const auto tx = store.sync_records().read(who.company_id);
        http::write_json(res, summary_of(plan_import(sheet, mapping, known_names(*tx))));
      },
      kMaxBytes, msg::kTooLarge);

  router.add(
      "POST", "/company/spreadsheet/import",
      [&store, jobs](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(store.accounts(), req);
        auth::require_admin(who);
        // The file and the mapping are checked before any job starts, so a bad upload is answered
        // with 400. The job reads the file again from the bytes captured here.
        const auto mapping = mapping_of(req, sheet_of(req));
        auto bytes = http::take_body(req);
        const auto job = jobs->start(who.company_id, "import",
                                     [&store, company = who.company_id, user = who.user_id, bytes,
                                      mapping](const backup::StageReport& stage) {
                                       return run_spreadsheet_import(store, company, user, *bytes,
                                                                     mapping, stage);
                                     });
        // When start gives no job, the request is answered 409 with the sentence for a job already
        // running.
        if (!job) throw http::HttpError(409, open_export::msg::kJobRunning);
        // 202 because the work has not run yet; the client follows the returned job id.
        http::write_json(res, {{"job", *job}}, 202);
      },
      kMaxBytes, msg::kTooLarge);
}

}  // namespace rezevo::spreadsheet
