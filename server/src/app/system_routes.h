// Routes about the server itself: GET /healthz for load balancers and
// scripts, GET /config for the sign-in screen's options.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::app {

void register_system_routes(http::Router& router, Services& services);

}  // namespace rezevo::app
