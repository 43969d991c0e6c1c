// What one worker holds: the worksheets given to them, the jobs on those worksheets and those
// jobs' customers, and what the admin allows them besides ticking. Both the staff rules of a
// push and the worker's pull are worked out from it.
#pragma once

#include <set>
#include <string>

#include "store/sync_records.h"

namespace rezevo::sync {

struct WorkerScope {
  std::set<std::string> worksheets;
  std::set<std::string> jobs;
  std::set<std::string> customers;
  std::set<std::string> hidden_price_jobs;  // jobs marked hide_price
  bool record_payments = true;              // allowed when there is no worker_perm record
  bool edit_customers = false;

  static WorkerScope of(store::RecordTx& tx, const std::string& user_id);

  // A number that changes whenever what the worker may see changes, so that a device holding
  // the old copy is told to drop it. Never -1, 0 or above 2^53.
  std::int64_t epoch(std::int64_t company_epoch) const;

  store::Visibility visibility(const std::string& user_id) const;
};

}  // namespace rezevo::sync
