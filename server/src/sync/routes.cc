/*
 * Registers the sync and worksheet HTTP routes on the router. Each handler first requires a
 * session, then checks the body or query, and only then opens a read or write transaction on the
 * caller's company. Write handlers commit just before writing the answer. Push and pull hand their
 * work to apply_push and pull. Sign-off queues receipts inside its own transaction and tells the
 * mailer only after the commit.
 */
#include "sync/routes.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "auth/session.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "notices/company_notices.h"
#include "sync/civil_date.h"
#include "sync/json_fields.h"
#include "sync/messages.h"
#include "sync/owed.h"
#include "sync/pull.h"
#include "sync/pull_query.h"
#include "sync/push.h"
#include "sync/sign_off.h"
#include "sync/worksheet_people.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

// A push carries up to 100 changes, each with a note of up to 5000 characters.
constexpr std::size_t kMaxPushBody = 4 << 20;

Actor actor_of(const auth::AuthContext& who) {
  return {who.company_id, who.user_id, who.role};
}

void require_schema(const json* version) {
  // A missing version and one that is not a whole number both count as 0, below kSchemaVersion, so
  // both get 426.
  if (!version || whole_number(*version).value_or(0) < kSchemaVersion)
    throw http::HttpError(426, msg::kSchemaTooOld);
}

// A whole-number field of the body, or none when it is absent; anything else is a field error.
std::optional<std::int64_t> optional_whole_number(http::JsonBody& body, const std::string& field) {
  const json* value = body.value(field);
  if (!value) return std::nullopt;
  const auto number = whole_number(*value);
  // A value that is not a whole number is rejected on the body and given back as absent.
  if (!number) body.reject(field, msg::kWholeNumber);
  return number;
}

// Today's date in the server's local time zone, used when the owed query gives no date.
// localtime_r is the POSIX reentrant form. tm_year counts from 1900 and tm_mon from 0, hence the
// +1900 and +1.
std::string today_local() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return format_date(from_ymd(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday)));
}

}  // namespace

void register_routes(http::Router& router, app::Services& services) {
  auto& accounts = services.store.accounts();
  auto& records = services.store.sync_records();

  router.add(
      "POST", "/sync/push",
      [&](const http::Request& req, httplib::Response& res) {
        const auto who = auth::require_session(accounts, req);
        http::JsonBody body(req.raw);
        // The schema is checked before ops, so an old device gets 426 rather than field errors.
        require_schema(body.value("schema_version"));
        const json* ops = body.value("ops");
        // Both ops faults are rejected on the body rather than thrown at once, together with a bad
        // company_epoch, and body.finish runs before any transaction is opened.
        if (!ops || !ops->is_array())
          body.reject("ops", msg::kChangesRequired);
        else if (ops->size() > kMaxOpsPerPush)
          body.reject("ops", msg::kTooManyChanges);
        const auto company_epoch = optional_whole_number(body, "company_epoch");
        body.finish();
        // The write transaction opens only after the body is read. Every result, refused ones
        // included, is stored with its op_id and committed together.
        const auto tx = records.write(who.company_id);
        json results = apply_push(*tx, actor_of(who), *ops, company_epoch);
        tx->commit();
        http::write_json(res, {{"results", std::move(results)}});
      },
      kMaxPushBody);

  router.add("GET", "/sync/pull", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    // The query is read before any lookup. pull opens its own read transaction on the store.
    const PullRequest pr = read_pull_query(req.raw.params);
    res.set_content(pull(records, actor_of(who), pr), "application/json");
  });

  router.add("POST", "/worksheets/{id}/sign-off",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               // Only the role text "admin" may sign off, and this route checks the role itself to
               // give its own message.
               if (who.role != "admin") throw http::HttpError(403, msg::kOnlyAdminSignsOff);
               const notices::NoticeServer server{services.store, services.config.public_url,
                                                  services.store.notices().signing_key()};
               const auto tx = records.write(who.company_id);
               const auto result = sign_off(*tx, req.param("id"), who.user_id);
               // sign_off gives nothing for a worksheet it does not find, which becomes 404 before
               // anything is queued.
               if (!result) throw http::HttpError(404, msg::kNoWorksheet);
               // Receipts are queued in the same transaction as the sign-off, so they commit with
               // it. The mailer is told only after the commit, and only when something was queued.
               const bool mailed = notices::queue_sign_off_receipts(
                   server, *tx, who.company_id, result->signoff_id, result->ticks);
               tx->commit();
               if (mailed) services.mail_queued();
               http::write_json(res, result->answer);
             });

  router.add("PUT", "/worksheets/{id}/users",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               auth::require_admin(who);
               http::JsonBody body(req.raw);
               const json* ids = body.value("user_ids");
               if (!ids || !ids->is_array()) body.reject("user_ids", msg::kUserIdsRequired);
               body.finish();
               const auto tx = records.write(who.company_id);
               set_holders(*tx, req.param("id"), *ids, who.user_id);
               tx->commit();
               // The answer echoes user_ids as sent, after set_holders has written them and the
               // transaction has committed.
               http::write_json(res, {{"user_ids", *ids}});
             });

  router.add("GET", "/worksheets/{id}/people",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               const auto tx = records.read(who.company_id);
               http::write_json(res, worksheet_people(*tx, req.param("id"), actor_of(who)));
             });

  router.add("GET", "/worksheets/{id}/owed", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    // A date that is given must parse. Without one, today_local is used, so the owed report
    // follows the server's clock.
    std::string date = req.raw.has_param("date") ? req.raw.get_param_value("date") : today_local();
    if (!parse_date(date))
      throw http::HttpError(422,
                            std::vector<http::FieldError>{{{"query", "date"}, msg::kDateRule}});
    const auto tx = records.read(who.company_id);
    http::write_json(res, worksheet_owed(*tx, req.param("id"), date, actor_of(who)));
  });

  router.add("GET", "/payment-methods/{id}/usage",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               // Only admins may ask whether a payment method is in use. The answer is read in a
               // read-only transaction.
               auth::require_admin(who);
               const auto tx = records.read(who.company_id);
               http::write_json(res, {{"in_use", payment_method_in_use(*tx, req.param("id"))}});
             });
}

}  // namespace rezevo::sync
