/*
 * Recognises ticks and fills in their server-side fields. effective_next picks the job's current
 * next due from its open ticks. complete_tick relies on the job's rules (price_on,
 * next_after_done, next_after_skip) to set one tick's charge and new next due.
 */
#include "sync/ticks.h"

#include <nlohmann/json.hpp>

#include "sync/civil_date.h"
#include "sync/due_rules.h"
#include "sync/json_fields.h"

namespace rezevo::sync {
namespace {

// An absent value removes the field, so a value the device sent does not survive.
void set_or_clear(nlohmann::json& data, const char* name, const std::optional<std::string>& v) {
  if (v)
    data[name] = *v;
  else
    data.erase(name);
}

}  // namespace

bool is_tick_kind(std::string_view kind) {
  return kind == "complete" || kind == "skip";
}

bool is_tick(const nlohmann::json& event) {
  const auto kind = text_field(event, "kind");
  return kind && is_tick_kind(*kind);
}

std::optional<std::string> effective_next(const nlohmann::json& job,
                                          const std::vector<TickView>& ticks) {
  const TickView* last = nullptr;
  for (const TickView& t : ticks) {
    if (t.signed_off) continue;
    // Dates compare as text; on equal dates the larger seq, the later stored tick, wins.
    if (!last || t.entry_date > last->entry_date ||
        (t.entry_date == last->entry_date && t.seq > last->seq))
      last = &t;
  }
  // The last open tick's new_next wins even when it is absent, so after a tick without a next date
  // the job reads as not due, not as its stored next_due.
  if (last) return last->new_next;
  return text_field(job, "next_due");
}

void complete_tick(nlohmann::json& event, const nlohmann::json& sent, const nlohmann::json& job,
                   const std::optional<std::string>& prev_due, const TickAuthor& author) {
  const std::string date = text_field(event, "entry_date").value_or("");
  const auto chosen = text_field(sent, "new_next");

  set_or_clear(event, "customer", text_field(job, "customer"));
  event["actor"] = author.user_id;
  set_or_clear(event, "prev_due", prev_due);

  if (text_field(event, "kind") == "complete") {
    event["amount_pence"] = price_on(job, date);
    // An admin's chosen date is kept; a worker's chosen date, or none, is replaced by the rules.
    if (!author.is_admin || !chosen) set_or_clear(event, "new_next", next_after_done(job, date));
    return;
  }
  event["amount_pence"] = 0;
  const auto chosen_day = chosen ? parse_date(*chosen) : std::nullopt;
  const auto work_day = parse_date(date);
  // A skip keeps a chosen date only when it is strictly after the work day; the same day, an
  // earlier day or an unparsable date gets the rule's date instead.
  const bool chosen_stands = chosen_day && work_day && *chosen_day > *work_day;
  if (!chosen_stands) set_or_clear(event, "new_next", next_after_skip(job, date));
}

}  // namespace rezevo::sync
