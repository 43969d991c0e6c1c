// The record fields every store indexes for lookups (RefField), shared by the implementations:
// the column each is kept in and how its value is read from a record's fields.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "store/sync_records.h"

namespace rezevo::store {

// "customer_ref", "job_ref", ...
const char* ref_column(RefField field);

// The field's value as indexed: a text as it is, anything else as its JSON; none when the field
// is missing or null.
std::optional<std::string> ref_of(const nlohmann::json& data, const char* field);

}  // namespace rezevo::store
