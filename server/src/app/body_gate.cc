#include "app/body_gate.h"

#include "auth/session.h"
#include "http/body_limit.h"
#include "http/errors.h"
#include "http/messages.h"
#include "store/store_error.h"

namespace rezevo::app {

bool refuse_unread_body(const httplib::Request& req, httplib::Response& res,
                        const http::Router& router, store::AccountStore& accounts) {
  if (const auto refusal = http::judge_body(req, router)) {
    http::write_refusal(res, refusal->status, refusal->sentence);
    return true;
  }
  // Reading pages never takes a body; one sent anyway is thrown away with the connection.
  if (http::announced_length(req) == 0 || req.method == "GET" || req.method == "HEAD") return false;
  const auto rule = router.rule(req.method, req.path);
  if (!rule) {
    // No handler matches, so the router's 404 or 405 reads nothing.
    if (!router.handle(req, res)) http::write_refusal(res, 404, "not found");
    return true;
  }
  if (!rule->needs_session) return false;
  try {
    auth::require_session(accounts, http::Request{req, {}});
  } catch (const http::HttpError& e) {
    http::write_refusal(res, e.status(), e.detail());
    return true;
  } catch (const store::StoreError&) {
    http::write_refusal(res, 503, http::msg::kDatabaseUnavailable);
    return true;
  }
  return false;
}

}  // namespace rezevo::app
