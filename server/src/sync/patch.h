// How a device's field-level patch meets a stored record: each field named is set, a field given
// as null is cleared, and fields not named keep their values.
#pragma once

#include <nlohmann/json.hpp>

namespace rezevo::sync {

inline nlohmann::json apply_patch(const nlohmann::json& data, const nlohmann::json& patch) {
  nlohmann::json out = data.is_object() ? data : nlohmann::json::object();
  for (const auto& [name, value] : patch.items()) {
    if (value.is_null())
      out.erase(name);
    else
      out[name] = value;
  }
  return out;
}

}  // namespace rezevo::sync
