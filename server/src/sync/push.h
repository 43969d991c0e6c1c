// Applying a device's pushed changes. Each change is applied at most once by its op_id (a
// repeat answers what the first answered and changes nothing); changes apply in order, each
// whole or not at all, and a refused change does not stop the others. Every change is checked
// against the entity dictionary, the references inside the company, the record rules and, for
// staff, what staff may do; ticks are completed by the server.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "store/sync_records.h"
#include "sync/actor.h"

namespace rezevo::sync {

inline constexpr std::size_t kMaxOpsPerPush = 100;

// Applies `ops` (a list) inside `tx` and gives the results, one per op, in order. The caller
// commits.
nlohmann::json apply_push(store::RecordTx& tx, const Actor& actor, const nlohmann::json& ops);

}  // namespace rezevo::sync
