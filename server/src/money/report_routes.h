// The report requests, admins only and scoped by the company of the caller's session:
// GET /reports/takings and /reports/work (?from=&to=, a period of at most a year) and
// GET /reports/debts (?on=, the day the debts are aged on).
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::money {

void register_report_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::money
