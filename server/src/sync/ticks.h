// Ticks: events of kind "complete" (a visit done) or "skip" (a visit not done). The server
// completes each tick it accepts with the fields a device only guesses at: the customer, who
// ticked it, the job's next due before and after it, and what it charges.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::sync {

bool is_tick_kind(std::string_view kind);
bool is_tick(const nlohmann::json& event);

// What the job's effective next due needs to know of one of its ticks.
struct TickView {
  std::string entry_date;
  std::int64_t seq = 0;
  std::optional<std::string> new_next;
  bool signed_off = false;
};

// The date the job is next due: the `new_next` of its last tick not yet signed off (by
// `entry_date`, then `seq`), which may be none; with no such tick, the job's own `next_due`.
std::optional<std::string> effective_next(const nlohmann::json& job,
                                          const std::vector<TickView>& ticks);

struct TickAuthor {
  std::string user_id;
  bool is_admin = false;
};

// Fills in a tick's server fields. `event` is the tick as it will be stored (the device's patch
// already merged), `sent` the patch as the device sent it, `job` the job's fields and
// `prev_due` the job's effective next due before this tick.
//   customer      the job's customer
//   actor         who ticked it
//   prev_due      the effective next due before, when there is one
//   amount_pence  "complete": the job's price on the day; "skip": 0
//   new_next      "complete": by the rules, unless an admin chose a date
//                 "skip": a chosen date later than the work day, else by the rules
void complete_tick(nlohmann::json& event, const nlohmann::json& sent, const nlohmann::json& job,
                   const std::optional<std::string>& prev_due, const TickAuthor& author);

}  // namespace rezevo::sync
