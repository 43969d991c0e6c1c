// What staff (role "worker") may change through a push: tick jobs done or not done on the
// worksheets they hold and undo their own ticks until signed off; hand their worksheets in and
// take them back; record payments for jobs on their worksheets when allowed; correct the
// details of their worksheets' customers when allowed. Everything else is refused with the
// sentence that says why.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "store/sync_records.h"
#include "sync/refusal.h"
#include "sync/worker_scope.h"

namespace rezevo::sync {

struct StaffChange {
  const std::string& entity;
  const std::string& uuid;
  bool is_delete;
  const nlohmann::json* before;  // the live record's fields, or null for a new record
  const nlohmann::json* after;   // the fields after an upsert, or null for a delete
};

std::optional<Refusal> check_staff_change(const StaffChange& change, const WorkerScope& scope,
                                          const std::string& user_id);

}  // namespace rezevo::sync
