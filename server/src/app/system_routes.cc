/*
 * Registers two routes that read no request data: a health check that asks the store to answer a
 * ping, and a summary of the server's sign-up and mail settings.
 */
#include "app/system_routes.h"

#include "http/errors.h"
#include "http/messages.h"

namespace rezevo::app {

void register_system_routes(http::Router& router, Services& services) {
  router.add("GET", "/healthz", [&services](const http::Request&, httplib::Response& res) {
    // A failed ping gives 503 rather than a JSON body, so a caller can tell a reachable process
    // with a dead database from a healthy one.
    if (!services.store.ping()) throw http::HttpError(503, http::msg::kDatabaseUnavailable);
    http::write_json(res, {{"status", "ok"}});
  });

  router.add("GET", "/config", [&services](const http::Request&, httplib::Response& res) {
    http::write_json(res, {{"signup_open", services.config.signup_open},
                           // One login belongs to one company, so the e-mail finds it.
                           {"login_needs_company", false},
                           {"mail", services.config.mail_enabled()}});
  });
}

}  // namespace rezevo::app
