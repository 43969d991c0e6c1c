// Cross-origin access for browsers: only the configured origins get a
// grant, on preflights and on actual requests alike; any other origin's
// request is answered without one, so the browser keeps the answer from
// that page.
#pragma once

#include <httplib.h>

#include <string>
#include <vector>

namespace rezevo::http {

class Cors {
 public:
  explicit Cors(std::vector<std::string> allowed_origins);

  // Adds the grant headers when the request's Origin is allowed.
  void grant(const httplib::Request& req, httplib::Response& res) const;

  // Answers a preflight (OPTIONS with Access-Control-Request-Method): 204
  // with the grant for an allowed origin, 403 without one otherwise.
  void preflight(const httplib::Request& req, httplib::Response& res) const;

  static bool is_preflight(const httplib::Request& req);

 private:
  bool allowed(const std::string& origin) const;

  std::vector<std::string> origins_;
};

}  // namespace rezevo::http
