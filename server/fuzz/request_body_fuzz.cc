// Fuzz target: the request body reader every JSON route uses. Whatever the bytes, it refuses
// with an HttpError or gives values that can be copied and written out again.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "http/json_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  httplib::Request req;
  req.body.assign(reinterpret_cast<const char*>(data), size);
  req.set_header("Content-Type", "application/json");
  try {
    rezevo::http::JsonBody body(req);
    body.text("email");
    body.optional_text("name");
    body.optional_flag("accept_terms");
    for (const char* field : {"ops", "patch", "user_ids", "payment_method", "amount_pence"}) {
      if (const auto* value = body.given(field)) {
        const nlohmann::json copy = *value;
        copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      }
    }
    body.finish();
  } catch (const rezevo::http::HttpError&) {
  }
  return 0;
}
