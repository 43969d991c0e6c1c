// End of Day: signing a worksheet off makes its waiting ticks final. In one transaction every
// tick of the worksheet not yet signed off is marked with a new `signoff` record; each ticked
// job's `next_due` becomes its latest tick's `new_next` (none for a one-off) and, after a visit
// done, `last_cleaned` that visit's date; the ticked jobs leave the worksheet; the worksheet's
// hand-ins are cleared.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "store/sync_records.h"

namespace rezevo::sync {

struct SignOffResult {
  nlohmann::json answer;                 // `events`, `jobs_updated`, `removed_from_worksheet`
  std::string signoff_id;                // empty when there was nothing to sign off
  std::vector<store::SyncRecord> ticks;  // the ticks it took, as now stored
};

// None when there is no such worksheet. The caller commits.
std::optional<SignOffResult> sign_off(store::RecordTx& tx, const std::string& worksheet_id,
                                      const std::string& by);

}  // namespace rezevo::sync
