/*
 * Wraps a request body as a JSON object and reads fields from it. The constructor refuses a wrong
 * type or malformed text at once. The reading methods record field errors in errors_ and return
 * empty values, and finish throws all of them as one 422. finish must therefore be called after
 * the last read, or the recorded errors are lost.
 */
#include "http/json_body.h"

#include "http/json_text.h"
#include "util/text.h"

namespace rezevo::http {

bool JsonBody::is_json_type(const std::string& content_type) {
  const auto media = util::ascii_lower(util::trim(content_type.substr(0, content_type.find(';'))));
  return media == "application/json";
}

JsonBody::JsonBody(const httplib::Request& req) {
  // An empty body skips the Content-Type check, so a bodiless request passes with any type.
  if (req.body.empty()) {
    json_ = nlohmann::json::object();
    return;
  }
  if (!is_json_type(req.get_header_value("Content-Type")))
    throw HttpError(415, "the request body must be sent as application/json");
  // Depth is measured on the raw text before parsing, so over-deep nesting never reaches the
  // parser.
  if (json_depth(req.body) > kMaxJsonDepth)
    throw HttpError(400, "the request body is nested too deeply");
  // Parsing without exceptions yields a discarded value for bad text, which is checked next.
  json_ = nlohmann::json::parse(req.body, nullptr, false);
  if (json_.is_discarded()) throw HttpError(400, "the request body is not valid JSON");
  if (!json_.is_object()) throw HttpError(400, "the request body must be a JSON object");
}

const nlohmann::json* JsonBody::given(const std::string& field) const {
  const auto it = json_.find(field);
  return it == json_.end() ? nullptr : &*it;
}

const nlohmann::json* JsonBody::find(const std::string& field) const {
  const auto it = json_.find(field);
  // A null field counts as missing for every reader except given.
  return (it == json_.end() || it->is_null()) ? nullptr : &*it;
}

bool JsonBody::has(const std::string& field) const {
  return find(field) != nullptr;
}

void JsonBody::reject(const std::string& field, const std::string& message) {
  errors_.push_back({{"body", field}, message});
}

std::string JsonBody::text(const std::string& field) {
  const auto* v = find(field);
  if (!v) {
    reject(field, "field required");
    return {};
  }
  // A present value that is not text is rejected inside optional_text, so text records one error,
  // not two.
  return optional_text(field).value_or("");
}

std::optional<std::string> JsonBody::optional_text(const std::string& field) {
  const auto* v = find(field);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    reject(field, "must be text");
    return std::nullopt;
  }
  return v->get<std::string>();
}

std::optional<bool> JsonBody::optional_flag(const std::string& field) {
  const auto* v = find(field);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    reject(field, "must be true or false");
    return std::nullopt;
  }
  return v->get<bool>();
}

void JsonBody::finish() const {
  if (!errors_.empty()) throw HttpError(422, errors_);
}

}  // namespace rezevo::http
