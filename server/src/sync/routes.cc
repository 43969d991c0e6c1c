#include "sync/routes.h"

#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "sync/civil_date.h"
#include "sync/messages.h"
#include "sync/owed.h"
#include "sync/pull.h"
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
  if (!version || !version->is_number_integer() || version->get<std::int64_t>() < kSchemaVersion)
    throw http::HttpError(426, msg::kSchemaTooOld);
}

// The whole-number query parameter, `fallback` when absent; a field error when unreadable.
std::int64_t query_int(const httplib::Request& req, const std::string& name, std::int64_t fallback,
                       std::vector<http::FieldError>& errors) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    errors.push_back({{"query", name}, "must be a whole number"});
    return fallback;
  }
  return value;
}

std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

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
        require_schema(body.value("schema_version"));
        const json* ops = body.value("ops");
        if (!ops || !ops->is_array())
          body.reject("ops", "a list of changes is required");
        else if (ops->size() > kMaxOpsPerPush)
          body.reject("ops", "at most 100 changes can be sent in one push");
        body.finish();
        const auto tx = records.write(who.company_id);
        json results = apply_push(*tx, actor_of(who), *ops);
        tx->commit();
        http::write_json(res, {{"results", std::move(results)}});
      },
      kMaxPushBody);

  router.add("GET", "/sync/pull", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    std::vector<http::FieldError> errors;
    const std::int64_t schema = query_int(req.raw, "schema_version", 0, errors);
    const json schema_json = schema;
    require_schema(errors.empty() ? &schema_json : nullptr);
    PullRequest pr;
    pr.since = query_int(req.raw, "since", 0, errors);
    pr.epoch = query_int(req.raw, "epoch", -1, errors);
    pr.limit = query_int(req.raw, "limit", kMaxPullLimit, errors);
    if (req.raw.has_param("entities"))
      pr.entities = split_commas(req.raw.get_param_value("entities"));
    if (!errors.empty()) throw http::HttpError(422, errors);
    res.set_content(pull(records, actor_of(who), pr), "application/json");
  });

  router.add("POST", "/worksheets/{id}/sign-off",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               if (who.role != "admin") throw http::HttpError(403, msg::kOnlyAdminSignsOff);
               const auto tx = records.write(who.company_id);
               const auto answer = sign_off(*tx, req.param("id"), who.user_id);
               if (!answer) throw http::HttpError(404, msg::kNoWorksheet);
               tx->commit();
               http::write_json(res, *answer);
             });

  router.add("PUT", "/worksheets/{id}/users",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               auth::require_admin(who);
               http::JsonBody body(req.raw);
               const json* ids = body.value("user_ids");
               if (!ids || !ids->is_array())
                 body.reject("user_ids", "a list of user ids is required");
               body.finish();
               const auto tx = records.write(who.company_id);
               set_holders(*tx, req.param("id"), *ids, who.user_id);
               tx->commit();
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
    std::string date = req.raw.has_param("date") ? req.raw.get_param_value("date") : today_local();
    if (!parse_date(date))
      throw http::HttpError(422, std::vector<http::FieldError>{
                                     {{"query", "date"}, "must be a date written YYYY-MM-DD"}});
    const auto tx = records.read(who.company_id);
    http::write_json(res, worksheet_owed(*tx, req.param("id"), date, actor_of(who)));
  });

  router.add("GET", "/payment-methods/{id}/usage",
             [&](const http::Request& req, httplib::Response& res) {
               const auto who = auth::require_session(accounts, req);
               auth::require_admin(who);
               const auto tx = records.read(who.company_id);
               http::write_json(res, {{"in_use", payment_method_in_use(*tx, req.param("id"))}});
             });
}

}  // namespace rezevo::sync
