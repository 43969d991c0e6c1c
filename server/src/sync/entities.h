// The data dictionary of the records devices sync: every entity, its fields with their types
// and ranges, which fields refer to other records, and the checks of a device's patch against
// it. The rules that need other records (references, permissions) live with the record store;
// everything here looks at one patch alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rezevo::sync {

enum class FieldKind {
  kText,      // text of at most max_length characters
  kRef,       // the id of a record of `target` in the same company
  kUser,      // the id of a person of the company
  kInteger,   // a whole number from min to max
  kNumber,    // any finite number
  kBoolean,   //
  kDate,      // YYYY-MM-DD
  kDateTime,  // YYYY-MM-DDTHH:MM:SS
  kWeekdays,  // ascending list of distinct weekdays, 1 (Monday) to 7
  kChoice,    // one of `choices`
  kServer,    // set only by the server
};

struct FieldDef {
  std::string_view name;
  FieldKind kind;
  std::string_view target = {};
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::size_t max_length = 0;
  std::span<const std::string_view> choices = {};
};

struct EntityDef {
  std::string_view name;
  std::span<const FieldDef> fields;
  bool pulled = true;          // devices receive it by pull
  bool device_written = true;  // devices may change it through a push
  bool open = false;           // keeps whatever fields it is given (stored, not read)

  const FieldDef* field(std::string_view field_name) const;
};

// The entities devices pull, in the order they ask for them.
std::span<const std::string_view> sync_entity_names();

// The entity of that name (the pulled ones and `ledger_entry`), or none.
const EntityDef* find_entity(std::string_view name);

// A record id: 1 to 64 letters, digits, "-" or "_".
bool is_record_id(std::string_view id);
bool is_user_id(const nlohmann::json& value);

// Checks a patch's shape: an object whose every field is known to the entity and whose every
// value is null (clear it) or of the field's type and range. Gives the first fault as a
// sentence, or none.
std::optional<std::string> check_patch(const EntityDef& entity, const nlohmann::json& patch);

// The largest amount of money a record may hold, in pence (either sign).
inline constexpr std::int64_t kMaxPence = 1'000'000'000'000;

}  // namespace rezevo::sync
