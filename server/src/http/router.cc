#include "http/router.h"

#include <algorithm>
#include <iostream>

#include "http/errors.h"
#include "http/messages.h"
#include "store/store_error.h"

namespace rezevo::http {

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
                 std::size_t max_body, const char* too_large) {
  auto segments = split_path(pattern);
  if (!segments.empty()) first_segments_.insert(segments.front());
  routes_.push_back({method, std::move(segments), std::move(handler), max_body, too_large});
}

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
  if (route.segments.size() != path.size()) return false;
  params.clear();
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto& s = route.segments[i];
    if (s.size() > 2 && s.front() == '{' && s.back() == '}')
      params[s.substr(1, s.size() - 2)] = path[i];
    else if (s != path[i])
      return false;
  }
  return true;
}

const Router::Route* Router::find(const std::string& method, const std::string& path) const {
  const auto segments = split_path(path);
  std::map<std::string, std::string> params;
  for (const auto& route : routes_)
    if (route.method == method && match(route, segments, params)) return &route;
  return nullptr;
}

std::size_t Router::body_limit(const std::string& method, const std::string& path) const {
  const auto* route = find(method, path);
  return route ? route->max_body : kDefaultMaxBody;
}

const char* Router::too_large_sentence(const std::string& method, const std::string& path) const {
  const auto* route = find(method, path);
  return route ? route->too_large : nullptr;
}

bool Router::handle(const httplib::Request& req, httplib::Response& res) const {
  const auto path = split_path(req.path);
  const auto method = req.method == "HEAD" ? std::string("GET") : req.method;
  std::map<std::string, std::string> params;
  std::vector<std::string> allowed;
  for (const auto& route : routes_) {
    if (!match(route, path, params)) continue;
    if (route.method != method) {
      allowed.push_back(route.method);
      continue;
    }
    try {
      route.handler(Request{req, std::move(params)}, res);
    } catch (const HttpError& e) {
      write_refusal(res, e.status(), e.detail());
    } catch (const store::StoreError& e) {
      std::cerr << "store error on " << req.method << ' ' << req.path << ": " << e.what() << '\n';
      write_refusal(res, 503, msg::kDatabaseUnavailable);
    } catch (const std::exception& e) {
      std::cerr << "internal error on " << req.method << ' ' << req.path << ": " << e.what()
                << '\n';
      write_refusal(res, 500, "internal server error");
    }
    return true;
  }
  if (allowed.empty()) {
    if (!owns(req.path)) return false;
    write_refusal(res, 404, "not found");
    return true;
  }
  std::string allow;
  for (const auto& m : allowed) allow += (allow.empty() ? "" : ", ") + m;
  res.set_header("Allow", allow);
  write_refusal(res, 405, "method not allowed");
  return true;
}

}  // namespace rezevo::http
