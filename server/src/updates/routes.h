// The desktop program's update feed (--updates-dir): GET /updates/{target}-{arch}.json answers
// the feed document, or 204 when there is none; any other GET /updates/{file} answers that
// package or signature file. Only plain file names directly inside the folder are served.
#pragma once

#include "app/services.h"
#include "http/router.h"

namespace rezevo::updates {

void register_routes(http::Router& router, app::Services& services);

}  // namespace rezevo::updates
