#include "support/api_client.h"

namespace rezevo::test {

namespace {
// An empty token gives no header, so unsigned calls simply pass "".
httplib::Headers auth(const std::string& token) {
  if (token.empty()) return {};
  return {{"Authorization", "Bearer " + token}};
}
}  // namespace

std::string Reply::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

std::string Reply::detail() const {
  if (!json.is_object() || !json.contains("detail") || !json["detail"].is_string()) return "";
  return json["detail"].get<std::string>();
}

// Timeouts are in seconds.
Api::Api(int port) : client_("127.0.0.1", port) {
  client_.set_connection_timeout(30);
  client_.set_read_timeout(60);
  client_.set_write_timeout(60);
}

Reply Api::get(const std::string& path, const std::string& token) {
  return send("GET", path, "", auth(token));
}

Reply Api::post(const std::string& path, const nlohmann::json& body, const std::string& token) {
  return send("POST", path, body.dump(), auth(token));
}

Reply Api::patch(const std::string& path, const nlohmann::json& body, const std::string& token) {
  return send("PATCH", path, body.dump(), auth(token));
}

Reply Api::send(const std::string& method, const std::string& path, const std::string& body,
                const httplib::Headers& headers) {
  httplib::Request req;
  req.method = method;
  req.path = path;
  req.headers = headers;
  req.body = body;
  // A caller's own Content-Type wins; an empty body gets none.
  if (!body.empty() && !req.has_header("Content-Type"))
    req.set_header("Content-Type", "application/json");
  Reply reply;
  const auto result = client_.send(req);
  // With no response at all, the Reply keeps status 0, an empty body and a null json.
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  reply.headers = result->headers;
  // Parsing with exceptions off yields a discarded value on bad or empty input; replacing it with
  // null lets callers test for null.
  reply.json = nlohmann::json::parse(result->body, nullptr, false);
  if (reply.json.is_discarded()) reply.json = nullptr;
  return reply;
}

}  // namespace rezevo::test
