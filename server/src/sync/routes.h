// The sync and worksheet requests: POST /sync/push, GET /sync/pull, POST
// /worksheets/{id}/sign-off, PUT /worksheets/{id}/users, GET /worksheets/{id}/people, GET
// /worksheets/{id}/owed and GET /payment-methods/{id}/usage. Every one is scoped by the
// company of the caller's session.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::sync {

void register_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::sync
