// Fuzz target: a push body read as the push route reads it, each change's envelope and patch
// checked against the entity dictionary and merged into an empty record, and the answer for
// it built and written out. A refusal is fine; a crash, a leak or undefined behaviour is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "http/json_body.h"
#include "sync/entities.h"
#include "sync/json_fields.h"
#include "sync/patch.h"
#include "sync/push_shape.h"

namespace {

using nlohmann::json;

json check_change(const json& op) {
  const auto op_id = rezevo::sync::op_id_of(op);
  const auto shape = rezevo::sync::read_change(op);
  json result = {{"op_id", op_id ? json(*op_id) : json()}};
  if (!shape.fault.empty()) {
    result["message"] = shape.fault;
    return result;
  }
  const auto* entity = rezevo::sync::find_entity(shape.entity);
  if (auto fault = rezevo::sync::check_patch(*entity, *shape.patch)) {
    result["message"] = *fault;
    return result;
  }
  // An accepted whole number of a known field always fits the signed 64-bit range.
  if (!entity->open)
    for (const auto& [name, value] : shape.patch->items())
      if (value.is_number_integer() && !rezevo::sync::whole_number(value)) std::abort();
  result["record"] = rezevo::sync::apply_patch(json::object(), *shape.patch);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  httplib::Request req;
  req.body.assign(reinterpret_cast<const char*>(data), size);
  req.set_header("Content-Type", "application/json");
  try {
    const rezevo::http::JsonBody body(req);
    const json* ops = body.value("ops");
    if (!ops || !ops->is_array()) return 0;
    json results = json::array();
    for (const json& op : *ops) results.push_back(check_change(op));
    results.dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const rezevo::http::HttpError&) {
  }
  return 0;
}
