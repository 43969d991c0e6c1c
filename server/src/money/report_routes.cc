/*
 * Wires the report requests into the router. Each handler checks the session and the admin role,
 * turns its date query parameters into formatted date text, and only then opens a read of the
 * caller's company records and writes the report built from them. A bad date or period ends the
 * request with a 422 naming the query field, before any records are read.
 */
#include "money/report_routes.h"

#include <nlohmann/json.hpp>

#include "auth/session.h"
#include "http/errors.h"
#include "money/messages.h"
#include "money/reports.h"
#include "sync/civil_date.h"

namespace rezevo::money {
namespace {

// A year and its leap day: "this year" is the longest period the screens ask for.
constexpr std::int64_t kMaxPeriodDays = 366;

sync::CivilDate date_param(const httplib::Request& req, const char* name) {
  // A missing parameter goes through the same parse as a present one, so both end in the same 422
  // whenever parse_date returns no date.
  const auto date = sync::parse_date(req.has_param(name) ? req.get_param_value(name) : "");
  if (!date)
    throw http::HttpError(422, std::vector<http::FieldError>{{{"query", name}, msg::kInvalidDate}});
  return *date;
}

struct Period {
  std::string from;
  std::string to;
};

Period period_param(const httplib::Request& req) {
  const auto from = date_param(req, "from");
  const auto to = date_param(req, "to");
  // The bound counts both ends. For example, the first to the last day of a leap year differs by
  // 365 days and is accepted, but one day later differs by 366 and is refused. `to` equal to
  // `from` is a one-day period.
  if (to < from || to.days - from.days >= kMaxPeriodDays)
    throw http::HttpError(422,
                          std::vector<http::FieldError>{{{"query", "to"}, msg::kReportPeriod}});
  // The reports receive the parsed dates re-formatted by format_date, not the text as typed.
  return {sync::format_date(from), sync::format_date(to)};
}

}  // namespace

void register_report_routes(http::Router& router, app::Services& services) {
  auto& accounts = services.store.accounts();
  auto& records = services.store.sync_records();

  router.add("GET", "/reports/takings", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    const auto period = period_param(req.raw);
    const auto tx = records.read(who.company_id);
    http::write_json(res, takings_report(*tx, period.from, period.to));
  });

  router.add("GET", "/reports/work", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    const auto period = period_param(req.raw);
    const auto tx = records.read(who.company_id);
    http::write_json(res, work_report(*tx, period.from, period.to));
  });

  router.add("GET", "/reports/debts", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    const auto on = sync::format_date(date_param(req.raw, "on"));
    const auto tx = records.read(who.company_id);
    http::write_json(res, debts_report(*tx, on));
  });
}

}  // namespace rezevo::money
