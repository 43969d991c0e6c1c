/*
 * Registers the money routes: a balances read, a paged ledger read, and three history corrections.
 * Each correction opens a write transaction, applies the change and commits before answering.
 * Every handler checks the session and then the role before it parses any query or body. The local
 * require_admin throws a 403 with a message chosen per route, while /balances uses
 * auth::require_admin.
 */
#include "money/routes.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "money/balances.h"
#include "money/history.h"
#include "money/history_request.h"
#include "money/messages.h"

namespace rezevo::money {
namespace {

using nlohmann::json;

void require_admin(const auth::AuthContext& who, const char* sentence) {
  // Only the exact role text "admin" passes.
  if (who.role != "admin") throw http::HttpError(403, sentence);
}

// No `limit` gives the largest page. "10" gives 10. "10x" is refused because parsing stops before
// the end, and "0", "-3" and anything above kMaxLedgerPage are refused by the range check. All
// refusals are a 422 on `limit`.
std::int64_t page_limit(const httplib::Request& req) {
  if (!req.has_param("limit")) return kMaxLedgerPage;
  const std::string text = req.get_param_value("limit");
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxLedgerPage)
    throw http::HttpError(422,
                          std::vector<http::FieldError>{{{"query", "limit"}, msg::kLedgerLimit}});
  return value;
}

}  // namespace

void register_routes(http::Router& router, app::Services& services) {
  auto& accounts = services.store.accounts();
  auto& records = services.store.sync_records();

  router.add("GET", "/balances", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    const auto tx = records.read(who.company_id);
    // The data epoch tells a device whether a reset of its copy makes these balances stale.
    auto answer = balances(tx->ledger());
    answer["epoch"] = tx->epoch();
    http::write_json(res, answer);
  });

  router.add("GET", "/customers/{id}/ledger",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               require_admin(who, msg::kYouMayNotSee);
               // The limit is checked before the read is opened, so a bad query never reads the
               // ledger.
               const auto limit = page_limit(req.raw);
               std::optional<std::string> job;
               // A `job` parameter that is present but empty still counts as given and is passed
               // on as an empty filter.
               if (req.raw.has_param("job")) job = req.raw.get_param_value("job");
               const auto tx = records.read(who.company_id);
               http::write_json(res, ledger_page(tx->ledger(), req.param("id"), job, limit));
             });

  router.add("POST", "/history/update", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    require_admin(who, msg::kOnlyAdminChanges);
    http::JsonBody body(req.raw);
    const auto [entity, uuid] = read_history_target(body);
    const auto change = read_history_change(body);
    // The target and the change are read and checked before the write is opened, so malformed
    // input is refused without taking the company's write transaction.
    const auto tx = records.write(who.company_id);
    const json answer = history_update(*tx, entity, uuid, change, who.user_id);
    // The commit is reached only when history_update returns; if it throws, this transaction is
    // never committed.
    tx->commit();
    http::write_json(res, answer);
  });

  router.add("POST", "/history/delete", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    require_admin(who, msg::kOnlyAdminChanges);
    http::JsonBody body(req.raw);
    const auto [entity, uuid] = read_history_target(body);
    const auto tx = records.write(who.company_id);
    const json answer = history_delete(*tx, entity, uuid, who.user_id);
    tx->commit();
    http::write_json(res, answer);
  });

  router.add("POST", "/history/undo", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    require_admin(who, msg::kOnlyAdminChanges);
    http::JsonBody body(req.raw);
    // A missing `audit` and an empty one are treated alike: both give the 404 before any write is
    // opened.
    const auto audit = body.optional_text("audit").value_or("");
    if (audit.empty()) throw http::HttpError(404, msg::kNothingToUndo);
    const auto tx = records.write(who.company_id);
    history_undo(*tx, audit, who.user_id);
    tx->commit();
    http::write_json(res, json::object());
  });
}

}  // namespace rezevo::money
