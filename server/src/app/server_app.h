// The HTTP service: builds the routes of every area over one store, serves
// them with httplib's worker pool, and shuts down gracefully on SIGTERM or
// SIGINT: the listening socket closes, requests in flight finish, the mail
// dispatcher stops and the database closes cleanly.
#pragma once

#include "config/config.h"

namespace rezevo::app {

// Runs until a stop signal arrives; returns the process exit status.
int serve(config::Config config);

}  // namespace rezevo::app
