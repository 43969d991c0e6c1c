// Refusals. A handler throws HttpError with a status and the sentence the
// client shows (or a list of field errors); the router turns it into the
// JSON answer {"detail": ...}. Sentences the client translates are the
// exact texts of the server-message list, collected in messages.h.
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace rezevo::http {

struct FieldError {
  std::vector<std::string> loc;  // e.g. {"body", "password"}
  std::string msg;
};

class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& sentence)
      : std::runtime_error(sentence), status_(status), detail_(sentence) {}
  HttpError(int status, const std::vector<FieldError>& fields);

  int status() const { return status_; }
  const nlohmann::json& detail() const { return detail_; }

 private:
  int status_;
  nlohmann::json detail_;
};

// Writes {"detail": detail} with the status.
void write_refusal(httplib::Response& res, int status, const nlohmann::json& detail);

void write_json(httplib::Response& res, const nlohmann::json& body, int status = 200);

}  // namespace rezevo::http
