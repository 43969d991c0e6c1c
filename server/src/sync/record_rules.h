// The rules one record must keep after a change, judged from the record alone (and the record
// it replaces): required fields, what an event of each kind must say, and the fields that may
// not change once set. Checks that need other records live with the record store.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "sync/refusal.h"

namespace rezevo::sync {

// `after` is the record's fields with the change applied; `before` the stored fields, or null
// for a new record. `id` is the record's id.
std::optional<Refusal> check_record(std::string_view entity, std::string_view id,
                                    const nlohmann::json& after, const nlohmann::json* before);

}  // namespace rezevo::sync
