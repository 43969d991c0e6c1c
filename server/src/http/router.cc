/*
 * Matches requests against routes kept in registration order, each stored as split path segments
 * with its method, handler and RouteRule. handle takes the first route whose segments and method
 * both fit, screens the path and query values, runs the handler and turns whatever it throws into
 * a refusal. A path that fits only under other methods answers 405 with an Allow header. owns and
 * rule apply the same matching for code that decides before any handler runs.
 */
#include "http/router.h"

#include <algorithm>
#include <iostream>

#include "http/errors.h"
#include "http/messages.h"
#include "store/store_error.h"
#include "util/text.h"

namespace rezevo::http {

// Empty pieces are dropped, so "//users//7/" gives {"users", "7"}, and both "" and "/" give no
// segments at all.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < path.size()) {
    auto slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) out.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

void Router::add(const std::string& method, const std::string& pattern, Handler handler,
                 std::size_t max_body) {
  auto segments = split_path(pattern);
  // Remembered so that owns also claims first segments that kApiSegments does not list.
  if (!segments.empty()) first_segments_.insert(segments.front());
  routes_.push_back({method, std::move(segments), std::move(handler), {max_body, true}});
}

void Router::add_open(const std::string& method, const std::string& pattern, Handler handler,
                      std::size_t max_body) {
  add(method, pattern, std::move(handler), max_body);
  routes_.back().rule.needs_session = false;
}

namespace {

// The route's pattern as written ("/users/{id}").
std::string route_name(const std::vector<std::string>& segments) {
  std::string name;
  for (const auto& s : segments) name += "/" + s;
  return name.empty() ? "/" : name;
}

// The first line of a store's message, with anything but printable ASCII shown as '?': the
// message may quote what a request sent, which must not write into the log.
std::string log_line(std::string_view message) {
  // find gives npos when there is no newline, so min caps the line at 300 characters either way.
  std::string line(message.substr(0, std::min<std::size_t>(message.find('\n'), 300)));
  for (char& c : line)
    if (c < 0x20 || c > 0x7e) c = '?';
  return line;
}

}  // namespace

bool Router::owns(const std::string& path) const {
  const auto segments = split_path(path);
  if (segments.empty()) return false;
  const auto& first = segments.front();
  return first_segments_.contains(first) ||
         std::find(std::begin(kApiSegments), std::end(kApiSegments), first) !=
             std::end(kApiSegments);
}

bool Router::match(const Route& route, const std::vector<std::string>& path,
                   std::map<std::string, std::string>& params) {
  // Lengths must agree first, and params is cleared only then. After a failed match it may still
  // hold values from an earlier route, so it is read only after a true result.
  if (route.segments.size() != path.size()) return false;
  params.clear();
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto& s = route.segments[i];
    // A segment needs a name between its braces, so "{}" is compared literally. Route {"users",
    // "{id}"} against {"users", "42"} sets params["id"] to "42".
    if (s.size() > 2 && s.front() == '{' && s.back() == '}')
      params[s.substr(1, s.size() - 2)] = path[i];
    else if (s != path[i])
      return false;
  }
  return true;
}

std::optional<RouteRule> Router::rule(const std::string& method, const std::string& path) const {
  const auto segments = split_path(path);
  std::map<std::string, std::string> params;
  for (const auto& route : routes_)
    if (route.method == method && match(route, segments, params)) return route.rule;
  return std::nullopt;
}

bool Router::handle(const httplib::Request& req, httplib::Response& res) const {
  const auto path = split_path(req.path);
  // HEAD is served by the GET route, while req.method is still what the log shows.
  const auto method = req.method == "HEAD" ? std::string("GET") : req.method;
  std::map<std::string, std::string> params;
  std::vector<std::string> allowed;
  for (const auto& route : routes_) {
    if (!match(route, path, params)) continue;
    // A route whose path fits but whose method differs is only noted for the Allow header, and a
    // later route may still take the method.
    if (route.method != method) {
      allowed.push_back(route.method);
      continue;
    }
    // No record's id or query value holds a NUL or broken UTF-8, and a store could fail on one
    // or cut it short: such a request names nothing that exists.
    const auto storable = [](const auto& pair) { return util::is_storable_text(pair.second); };
    // Path values are checked before query values: a bad id answers 404, a bad query value 400,
    // and neither reaches the handler.
    if (!std::all_of(params.begin(), params.end(), storable)) {
      write_refusal(res, 404, "not found");
      return true;
    }
    if (!std::all_of(req.params.begin(), req.params.end(), storable)) {
      write_refusal(res, 400, "bad request");
      return true;
    }
    try {
      route.handler(Request{req, std::move(params)}, res);
    } catch (const HttpError& e) {
      write_refusal(res, e.status(), e.detail());
    } catch (const store::StoreError& e) {
      // The route's pattern, not the request's path: the request's own bytes never reach the log.
      std::cerr << "store error on " << req.method << ' ' << route_name(route.segments) << ": "
                << log_line(e.what()) << '\n';
      write_refusal(res, 503, msg::kDatabaseUnavailable);
    } catch (const std::exception& e) {
      std::cerr << "internal error on " << req.method << ' ' << route_name(route.segments) << ": "
                << log_line(e.what()) << '\n';
      write_refusal(res, 500, "internal server error");
    }
    return true;
  }
  // When no route's path fits, an API path gets a 404 in JSON and any other path is left unwritten
  // for the web client.
  if (allowed.empty()) {
    if (!owns(req.path)) return false;
    write_refusal(res, 404, "not found");
    return true;
  }
  std::string allow;
  // Methods are joined in route order, for example "GET, DELETE". A method registered twice for
  // the same path shape appears twice.
  for (const auto& m : allowed) allow += (allow.empty() ? "" : ", ") + m;
  res.set_header("Allow", allow);
  write_refusal(res, 405, "method not allowed");
  return true;
}

}  // namespace rezevo::http
