/*
 * Applies the effects ticks have on their job inside a record transaction. prev_due turns the
 * job's stored ticks into TickViews and asks effective_next. reprice_open_ticks rewrites the
 * charge of open complete ticks from price_on. restore_due_date puts a deleted tick's prev_due
 * back on the job.
 */
#include "sync/tick_effects.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "sync/due_rules.h"
#include "sync/json_fields.h"
#include "sync/ticks.h"

namespace rezevo::sync {

std::optional<std::string> prev_due(store::RecordTx& tx, const std::string& job_id,
                                    const nlohmann::json& job, const std::string& except) {
  std::vector<TickView> ticks;
  for (const auto& e : tx.find("event", store::RefField::job, job_id)) {
    // Excluding `except` keeps the tick being written from counting towards its own prev_due.
    if (e.uuid == except || !is_tick(e.data)) continue;
    ticks.push_back({text_field(e.data, "entry_date").value_or(""), e.seq,
                     text_field(e.data, "new_next"), has_field(e.data, "signoff")});
  }
  return effective_next(job, ticks);
}

void reprice_open_ticks(store::RecordTx& tx, const std::string& job_id, const nlohmann::json& job,
                        const std::string& by) {
  for (auto& e : tx.find("event", store::RefField::job, job_id)) {
    // Skips and signed-off ticks keep their amount; only open complete ticks follow the new price.
    if (text_field(e.data, "kind") != "complete" || has_field(e.data, "signoff")) continue;
    const auto price = price_on(job, text_field(e.data, "entry_date").value_or(""));
    // Ticks already charging the right amount are not rewritten.
    if (int_field(e.data, "amount_pence") == price) continue;
    e.data["amount_pence"] = price;
    tx.put("event", e.uuid, e.data, by);
  }
}

void restore_due_date(store::RecordTx& tx, const nlohmann::json& tick, const std::string& by) {
  const auto job_id = text_field(tick, "job");
  const auto job = job_id ? tx.get("job", *job_id) : std::nullopt;
  if (!job || job->deleted) return;
  nlohmann::json data = job->data;
  // A tick that recorded no prev_due clears next_due, leaving the job with no due date.
  if (const auto prev = text_field(tick, "prev_due"))
    data["next_due"] = *prev;
  else
    data.erase("next_due");
  // The job is written only when its fields actually change.
  if (data != job->data) tx.put("job", *job_id, data, by);
}

}  // namespace rezevo::sync
