// "Done today": after End of Day signs a worksheet off, one receipt to each customer with the
// visits done, what they charged, any payment taken on those days and the balance after it,
// worked out as the balances are (the carried-over total and every event of the customer).
#pragma once

#include <string>
#include <vector>

#include "notices/sender.h"
#include "store/sync_records.h"

namespace rezevo::notices {

// `ticks`: the events the sign-off `signoff_id` took, as they now stand.
void queue_receipts(Sender& sender, store::RecordTx& tx, const std::string& signoff_id,
                    const std::vector<store::SyncRecord>& ticks);

}  // namespace rezevo::notices
