// What is owed on the jobs of one worksheet, for the person working it: each job's balance
// (left out where the person may not see the job's price), how each customer last paid, and
// which jobs have a payment on a given day. And whether a payment method is in use.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "store/sync_records.h"
#include "sync/actor.h"

namespace rezevo::sync {

// `jobs` (job id to pence), `methods` (customer id to payment-method id), `paid` (job id to
// true for a payment dated `date`). Throws http::HttpError for a worksheet the person may not
// see.
nlohmann::json worksheet_owed(store::RecordTx& tx, const std::string& worksheet_id,
                              const std::string& date, const Actor& actor);

// Whether any payment names the method.
bool payment_method_in_use(store::RecordTx& tx, const std::string& method_id);

}  // namespace rezevo::sync
