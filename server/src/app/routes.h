// Every area's routes, registered in one place. A new area adds its
// register_*_routes call to routes.cc.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::app {

void register_all_routes(http::Router& router, Services& services);

}  // namespace rezevo::app
