/*
 * Turns refusals into JSON answers. HttpError holds a status and a detail, which is either a
 * sentence or a list of {loc, msg} objects. write_refusal wraps any detail as {"detail": ...} and
 * sends it through write_json.
 */
#include "http/errors.h"

namespace rezevo::http {

namespace {
std::string summary(const std::vector<FieldError>& fields) {
  // what() carries the first field's message, or "invalid request" for an empty list.
  return fields.empty() ? "invalid request" : fields.front().msg;
}
}  // namespace

HttpError::HttpError(int status, const std::vector<FieldError>& fields)
    : std::runtime_error(summary(fields)), status_(status), detail_(nlohmann::json::array()) {
  // Each error keeps its location path as a JSON array, such as ["body", "email"].
  for (const auto& f : fields) detail_.push_back({{"loc", f.loc}, {"msg", f.msg}});
}

void write_refusal(httplib::Response& res, int status, const nlohmann::json& detail) {
  write_json(res, {{"detail", detail}}, status);
}

void write_json(httplib::Response& res, const nlohmann::json& body, int status) {
  res.status = status;
  // Invalid UTF-8 that slipped into stored text is replaced, never a throw.
  res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json");
}

}  // namespace rezevo::http
