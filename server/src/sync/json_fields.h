// Typed reads of one field of a record's JSON fields. An absent field, a null and a value of
// another type all read as "not set", as they do on the devices.
#pragma once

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

inline std::optional<std::int64_t> int_field(const nlohmann::json& data, std::string_view name) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(name);
  if (it == data.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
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
