// Applying a device's pushed changes. Each change is applied at most once by its op_id (a
// repeat answers what the first answered and changes nothing); changes apply in order, each
// whole or not at all, and a refused change does not stop the others. Every change is checked
// against the entity dictionary, the references inside the company, the record rules and, for
// staff, what staff may do; ticks are completed by the server.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "store/sync_records.h"
#include "sync/actor.h"

namespace rezevo::sync {

inline constexpr std::size_t kMaxOpsPerPush = 100;

// Applies `ops` (a list) inside `tx` and gives the results, one per op, in order. The caller
// commits. `company_epoch` is the company's data epoch the device's copy was made under: when
// the company's data has been replaced since (a restore or an import), the whole push is
// refused (HttpError 409) before anything is applied, as its changes belong to data that is
// gone. The epoch is read inside `tx`, under the company's write lock, so a replacement cannot
// slip in between the check and the changes. A push that does not say applies as it is.
nlohmann::json apply_push(store::RecordTx& tx, const Actor& actor, const nlohmann::json& ops,
                          std::optional<std::int64_t> company_epoch = std::nullopt);

}  // namespace rezevo::sync
