// A pushed change of the carried-over ledger: work done recorded straight into the history.
// Only admins may write the ledger, and only new rows: an existing row is changed or removed
// through the history requests, which keep an audit. Rows are checked like any pushed record
// (field shapes, required fields, the customer and job inside the company) and kept in the
// ledger store, never in the synced records, so no device ever pulls them.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "store/sync_records.h"
#include "sync/actor.h"
#include "sync/refusal.h"

namespace rezevo::money {

struct LedgerOpResult {
  std::optional<sync::Refusal> refusal;
  std::int64_t version = 0;
};

// Applies one "upsert" (with `patch`) or "delete" of the row `uuid` inside `tx`.
LedgerOpResult apply_ledger_op(store::RecordTx& tx, const sync::Actor& actor,
                               const std::string& uuid, bool is_delete,
                               const nlohmann::json& patch);

}  // namespace rezevo::money
