// What ticks do to their job beyond themselves: the job's effective next due before a new tick,
// the charge of open ticks when the job's price changes, and the due date put back when a
// signed-off tick is deleted.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "store/sync_records.h"

namespace rezevo::sync {

// The job's effective next due from its ticks other than `except`.
std::optional<std::string> prev_due(store::RecordTx& tx, const std::string& job_id,
                                    const nlohmann::json& job, const std::string& except);

// After a job's price fields changed: each of its done ticks not yet signed off charges the
// job's price on its day again, so a price set in End of Day applies to the day's visit
// whether it was ticked before or after.
void reprice_open_ticks(store::RecordTx& tx, const std::string& job_id, const nlohmann::json& job,
                        const std::string& by);

// A signed-off tick is being deleted: its job is due again when it was due before the tick.
void restore_due_date(store::RecordTx& tx, const nlohmann::json& tick, const std::string& by);

}  // namespace rezevo::sync
