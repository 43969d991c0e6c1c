// Typed reads of one field of a record's JSON fields. An absent field, a null and a value of
// another type all read as "not set", as they do on the devices.
#pragma once

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::sync {

inline std::optional<std::string> text_field(const nlohmann::json& data, std::string_view name) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(name);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// A whole number that fits a signed 64-bit integer. JSON numbers from 2^63 up
// are read as unsigned and would wrap round to negative values, so they are
// none like any other value that is not a whole number.
inline std::optional<std::int64_t> whole_number(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (!v.is_number_integer()) return std::nullopt;
  return v.get<std::int64_t>();
}

inline std::optional<std::int64_t> int_field(const nlohmann::json& data, std::string_view name) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(name);
  if (it == data.end()) return std::nullopt;
  return whole_number(*it);
}

inline bool bool_field(const nlohmann::json& data, std::string_view name) {
  if (!data.is_object()) return false;
  const auto it = data.find(name);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

inline bool has_field(const nlohmann::json& data, std::string_view name) {
  if (!data.is_object()) return false;
  const auto it = data.find(name);
  return it != data.end() && !it->is_null();
}

}  // namespace rezevo::sync
