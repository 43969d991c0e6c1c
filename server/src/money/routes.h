// The money requests, admins only: GET /balances, GET /customers/{id}/ledger and the history
// corrections POST /history/update, /history/delete and /history/undo. Every one is scoped by
// the company of the caller's session.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::money {

void register_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::money
