// Sign-in and account routes: /auth/register-company, /auth/login,
// /auth/logout, /auth/verify-email, /auth/resend-verification,
// /auth/forgot-password, /auth/reset-password and GET /me.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::auth {

void register_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::auth
