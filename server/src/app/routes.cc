#include "app/routes.h"

#include "app/system_routes.h"

namespace rezevo::app {

void register_all_routes(http::Router& router, Services& services) {
  register_system_routes(router, services);
}

}  // namespace rezevo::app
