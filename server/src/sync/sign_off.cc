/*
 * Carries out a worksheet sign-off inside the caller's transaction and commits nothing itself. It
 * clears the worksheet's hand-ins, gathers its unsigned ticks and groups them by job, writes one
 * signoff record, then rewrites each live ticked job's next_due and last_cleaned, stamps every
 * tick with the signoff id and removes the ticked jobs' worksheet items. JobTicks holds pointers
 * into the ticks vector, so that vector must not grow or reallocate while jobs is in use.
 */
#include "sync/sign_off.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "sync/json_fields.h"
#include "sync/ticks.h"
#include "util/clock.h"
#include "util/ids.h"

namespace rezevo::sync {
namespace {

// Per job: latest points into the ticks vector at the tick whose new_next decides next_due, and
// last_done is the greatest entry_date among its complete ticks.
struct JobTicks {
  const store::SyncRecord* latest = nullptr;
  std::optional<std::string> last_done;
};

// Orders ticks by entry_date compared as text, then by seq, so of two ticks on the same day the
// one stored later wins; a tick without a date counts as empty and loses to any dated tick.
bool later(const store::SyncRecord& a, const store::SyncRecord& b) {
  const auto da = text_field(a.data, "entry_date").value_or("");
  const auto db = text_field(b.data, "entry_date").value_or("");
  return da != db ? da > db : a.seq > b.seq;
}

}  // namespace

std::optional<SignOffResult> sign_off(store::RecordTx& tx, const std::string& worksheet_id,
                                      const std::string& by) {
  const auto sheet = tx.get("worksheet", worksheet_id);
  if (!sheet || sheet->deleted) return std::nullopt;

  // Hand-ins are erased even when it then turns out there are no ticks to sign off.
  for (const auto& h : tx.find("handin", store::RefField::worksheet, worksheet_id))
    tx.erase("handin", h.uuid, by);

  std::vector<store::SyncRecord> ticks;
  for (auto& e : tx.unsigned_events(worksheet_id))
    if (is_tick(e.data)) ticks.push_back(std::move(e));
  // With no ticks, no signoff record is written and signoff_id stays empty.
  if (ticks.empty())
    return SignOffResult{
        {{"events", 0}, {"jobs_updated", 0}, {"removed_from_worksheet", 0}}, {}, {}};

  std::map<std::string, JobTicks> jobs;
  for (const auto& t : ticks) {
    // Ticks without a job field share the empty key.
    JobTicks& j = jobs[text_field(t.data, "job").value_or("")];
    if (!j.latest || later(t, *j.latest)) j.latest = &t;
    const auto date = text_field(t.data, "entry_date");
    // Only complete ticks that carry a date count towards last_done; skips never move
    // last_cleaned.
    if (text_field(t.data, "kind") == "complete" && date && (!j.last_done || *date > *j.last_done))
      j.last_done = date;
  }

  const std::string signoff_id = util::new_uuid();
  tx.put("signoff", signoff_id,
         {{"worksheet", worksheet_id},
          {"signed_at", util::iso8601_utc(util::now_seconds())},
          {"user", by},
          {"events", ticks.size()}},
         by);

  int jobs_updated = 0;
  for (const auto& [job_id, j] : jobs) {
    const auto job = tx.get("job", job_id);
    // A missing or deleted job is skipped and not counted, but its ticks are still stamped and its
    // worksheet items still removed below.
    if (!job || job->deleted) continue;
    nlohmann::json data = job->data;
    if (const auto next = text_field(j.latest->data, "new_next"))
      data["next_due"] = *next;
    else
      data.erase("next_due");
    const auto cleaned = text_field(data, "last_cleaned");
    // last_cleaned only moves forward: a visit dated before the stored last_cleaned leaves it
    // unchanged.
    if (j.last_done && (!cleaned || *j.last_done > *cleaned)) data["last_cleaned"] = *j.last_done;
    if (data != job->data) tx.put("job", job_id, data, by);
    // jobs_updated counts every live ticked job, even when its fields came out the same and no
    // write happened.
    ++jobs_updated;
  }

  // Runs after the job loop, which has finished reading through the latest pointers.
  for (auto& t : ticks) {
    t.data["signoff"] = signoff_id;
    tx.put("event", t.uuid, t.data, by);
  }

  int removed = 0;
  for (const auto& item : tx.find("worksheet_item", store::RefField::worksheet, worksheet_id)) {
    const auto job = text_field(item.data, "job");
    // Only items whose job had a tick in this sign-off leave the worksheet; untouched jobs stay on
    // it.
    if (job && jobs.contains(*job)) {
      tx.erase("worksheet_item", item.uuid, by);
      ++removed;
    }
  }
  nlohmann::json answer{{"events", ticks.size()},
                        {"jobs_updated", jobs_updated},
                        {"removed_from_worksheet", removed}};
  return SignOffResult{std::move(answer), signoff_id, std::move(ticks)};
}

}  // namespace rezevo::sync
