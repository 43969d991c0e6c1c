// Corrections of past entries, carried-over ledger rows and events alike: a new date for a
// visit, payment or adjustment, a payment's amount and method, or a deletion. Each correction
// keeps the entry's whole earlier state in an audit row, and can be undone once while the
// entry is still as the correction left it.
//
// An event is changed through the synced records (new version and change seq), so every device
// receives the correction by pull. When a visit, carried over or recorded as an event, is
// corrected or deleted and it was the job's latest, a next due date that followed from it
// follows the new latest visit in the same transaction; undo puts it back. Refusals are thrown
// as http::HttpError with the devices' sentences.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "store/sync_records.h"

namespace rezevo::money {

// What an update changes; everything not set stays as it is.
struct HistoryChange {
  std::optional<std::string> date;            // YYYY-MM-DD, already checked
  std::optional<std::int64_t> amount_pence;   // a payment's amount received, above 0
  bool method_given = false;                  // payment_method was sent ...
  std::optional<std::string> payment_method;  // ... as this id, or null for not recorded
};

// The answer: {"audit": id}, with "next_due" when the job's next due date moved, or {} when
// nothing changed.
nlohmann::json history_update(store::RecordTx& tx, const std::string& entity,
                              const std::string& uuid, const HistoryChange& change,
                              const std::string& by);
nlohmann::json history_delete(store::RecordTx& tx, const std::string& entity,
                              const std::string& uuid, const std::string& by);
void history_undo(store::RecordTx& tx, const std::string& audit_id, const std::string& by);

}  // namespace rezevo::money
