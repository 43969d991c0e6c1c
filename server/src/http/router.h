// Routes of the HTTP API. Each area registers its routes in its own
// routes.cc; the router matches method and path ("/users/{id}"), answers
// 404 for an unknown path and 405 for a known path with another method,
// gives each route's body limit (judged before the body is read, see
// body_limit.h) and turns what a handler throws
// into the JSON refusal: HttpError as given, StoreError as 503
// "database unavailable", anything else as 500, so no request can take the
// process down.
#pragma once

#include <httplib.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rezevo::http {

struct Request {
  const httplib::Request& raw;
  std::map<std::string, std::string> params;  // from "{name}" segments

  const std::string& param(const std::string& name) const { return params.at(name); }
};

using Handler = std::function<void(const Request&, httplib::Response&)>;

inline constexpr std::size_t kDefaultMaxBody = 1 << 20;

// First path segments of the API, also those whose routes this server may not
// serve (backups, the update feed): an unknown path under them answers 404 JSON,
// never the web client's page, which a program would misread as an answer.
inline constexpr const char* kApiSegments[] = {
    "auth",   "me",    "sync",    "balances", "customers",       "worksheets", "history",
    "config", "users", "company", "print",    "payment-methods", "updates",    "healthz"};

class Router {
 public:
  // `too_large`: the sentence that refuses a larger body (a general one when none).
  void add(const std::string& method, const std::string& pattern, Handler handler,
           std::size_t max_body = kDefaultMaxBody, const char* too_large = nullptr);

  // True when the path's first segment belongs to the API (a route's, or one
  // of kApiSegments), so it never falls through to the hosted web client.
  bool owns(const std::string& path) const;

  // The largest body the route of this method and path takes
  // (kDefaultMaxBody when no route matches).
  std::size_t body_limit(const std::string& method, const std::string& path) const;
  // The route's sentence for a body over its limit; none when it has no sentence of its own.
  const char* too_large_sentence(const std::string& method, const std::string& path) const;

  // Answers the request when a route's path matches; false otherwise
  // (nothing written).
  bool handle(const httplib::Request& req, httplib::Response& res) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    std::size_t max_body;
    const char* too_large;
  };
  const Route* find(const std::string& method, const std::string& path) const;
  static bool match(const Route& route, const std::vector<std::string>& path,
                    std::map<std::string, std::string>& params);

  std::vector<Route> routes_;
  std::set<std::string> first_segments_;
};

// "/a/b/" -> {"a", "b"}
std::vector<std::string> split_path(const std::string& path);

}  // namespace rezevo::http
