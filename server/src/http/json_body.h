// Reading a JSON request body field by field. A body sent as anything but
// application/json is refused (415), so that a browser must ask before any
// other site's page can send one; malformed JSON, JSON nested too deeply or
// a body that is not an object is refused at once (400); wrong types and missing
// required fields are collected and refused together by finish() (422,
// {"detail": [{"loc": ["body", field], "msg": ...}]}).
//
//   JsonBody body(req);
//   auto email = body.text("email");
//   auto terms = body.optional_flag("accept_terms");
//   body.finish();
#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "http/errors.h"

namespace rezevo::http {

class JsonBody {
 public:
  // An empty body reads as {}.
  explicit JsonBody(const httplib::Request& req);

  // True when the Content-Type names JSON (parameters such as charset allowed).
  static bool is_json_type(const std::string& content_type);

  // Required text; "" after recording an error when missing or not text.
  std::string text(const std::string& field);
  std::optional<std::string> optional_text(const std::string& field);
  std::optional<bool> optional_flag(const std::string& field);

  // Records a field error of the caller's own (e.g. a length rule).
  void reject(const std::string& field, const std::string& message);
  bool has(const std::string& field) const;
  // The field's raw value (lists, numbers), or none when missing or null.
  const nlohmann::json* value(const std::string& field) const { return find(field); }
  // The field's value as sent, null included (null asks to clear a field);
  // none only when the field is missing.
  const nlohmann::json* given(const std::string& field) const;

  // Throws HttpError 422 with every recorded error.
  void finish() const;

 private:
  const nlohmann::json* find(const std::string& field) const;

  nlohmann::json json_;
  std::vector<FieldError> errors_;
};

}  // namespace rezevo::http
