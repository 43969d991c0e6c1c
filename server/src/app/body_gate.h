// A request's body is read only when its headers show it is wanted: its
// length suits the route (see http/body_limit.h), a route of that method and
// path takes it, and, unless the route is open to anyone, the headers carry a
// live session. Anyone else cannot make the server wait for, or hold, a body.
#pragma once

#include <httplib.h>

#include "http/router.h"
#include "store/accounts.h"

namespace rezevo::app {

// True when the request is refused unread; `res` then holds the refusal.
bool refuse_unread_body(const httplib::Request& req, httplib::Response& res,
                        const http::Router& router, store::AccountStore& accounts);

}  // namespace rezevo::app
