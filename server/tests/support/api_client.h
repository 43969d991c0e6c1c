// Test support: JSON requests against a test server, with the answer's
// status, parsed body (null when not JSON) and headers.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rezevo::test {

struct Reply {
  int status = 0;  // 0: no answer at all
  nlohmann::json json;
  std::string body;
  httplib::Headers headers;

  std::string header(const std::string& name) const;
  // The refusal's sentence ("" when detail is not text).
  std::string detail() const;
};

class Api {
 public:
  explicit Api(int port);

  Reply get(const std::string& path, const std::string& token = "");
  Reply post(const std::string& path, const nlohmann::json& body, const std::string& token = "");
  Reply patch(const std::string& path, const nlohmann::json& body, const std::string& token = "");
  // Any method, raw body and extra headers.
  Reply send(const std::string& method, const std::string& path, const std::string& body,
             const httplib::Headers& headers = {});

 private:
  httplib::Client client_;
};

}  // namespace rezevo::test
