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
#include <optional>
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

// What a route takes, known from the request line alone.
struct RouteRule {
  std::size_t max_body;
  bool needs_session;
};

class Router {
 public:
  // A route whose handler requires a live session: a body sent to it is read
  // only when the request's headers carry one.
  void add(const std::string& method, const std::string& pattern, Handler handler,
           std::size_t max_body = kDefaultMaxBody);
  // A route anyone may call without a session (signing in, signing up).
  void add_open(const std::string& method, const std::string& pattern, Handler handler,
                std::size_t max_body = kDefaultMaxBody);

  // True when the path's first segment belongs to the API (a route's, or one
  // of kApiSegments), so it never falls through to the hosted web client.
  bool owns(const std::string& path) const;

  // The rule of the route of this method and path; none when no route takes it.
  std::optional<RouteRule> rule(const std::string& method, const std::string& path) const;

  // Answers the request when a route's path matches; false otherwise
  // (nothing written).
  bool handle(const httplib::Request& req, httplib::Response& res) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Handler handler;
    RouteRule rule;
  };
  static bool match(const Route& route, const std::vector<std::string>& path,
                    std::map<std::string, std::string>& params);

  std::vector<Route> routes_;
  std::set<std::string> first_segments_;
};

// "/a/b/" -> {"a", "b"}
std::vector<std::string> split_path(const std::string& path);

}  // namespace rezevo::http
