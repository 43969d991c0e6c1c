// The company's people, for admins: GET /users, POST /users and
// PATCH /users/{id}. Everything is scoped by the admin's own company.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::people {

void register_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::people
