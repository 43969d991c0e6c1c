/*
 * Carries out history corrections: updating or deleting a ledger row or an event, and undoing an
 * audited correction. Each change first loads the live entry (404 otherwise) and checks its kind.
 * It then builds a VisitKnockOn before writing, so that object captures the job's next due and
 * latest visit as they were. After the write, follow compares against the new latest visit and may
 * move the job's next due. The before state, after state and any next-due move go into an audit
 * row, whose id is the answer. Undo requires the entry to still match the audit, restores the
 * before state, and resets the next due only while it still holds the moved value.
 */
#include "money/history.h"

#include <nlohmann/json.hpp>

#include "http/errors.h"
#include "money/balances.h"
#include "money/messages.h"
#include "sync/due_rules.h"
#include "sync/json_fields.h"
#include "sync/tick_effects.h"
#include "util/ids.h"

namespace rezevo::money {
namespace {

using nlohmann::json;
using sync::text_field;

constexpr const char* kLedger = "ledger_entry";
constexpr const char* kEvent = "event";

// Every refusal leaves by throwing, so nothing after the call runs.
[[noreturn]] void refuse(int status, const char* sentence) {
  throw http::HttpError(status, sentence);
}

// A record marked deleted counts as absent.
bool is_live(const std::optional<store::SyncRecord>& r) {
  return r && !r->deleted;
}

// Visits, payments and adjustments; a visit is a "charge" in the ledger, a "complete" event.
void require_editable(const std::string& kind) {
  if (kind != "charge" && kind != "complete" && kind != "payment" && kind != "adjustment")
    refuse(422, msg::kCannotEditKind);
}

void check_change(store::RecordTx& tx, const std::string& kind, const HistoryChange& change) {
  // An amount or method may change only on a payment; a date alone may change on any editable
  // kind.
  if ((change.amount_pence || change.method_given) && kind != "payment")
    refuse(422, msg::kOnlyPaymentAmount);
  // A null method (not recorded) needs no lookup. Only a given id must name a live payment method.
  if (change.payment_method && !is_live(tx.get("payment_method", *change.payment_method)))
    refuse(404, msg::kUnknownPaymentMethod);
}

// A ledger row's whole state, as the audit keeps it.
json ledger_state(const store::LedgerEntry& e) {
  // Adds the customer and store id to the device-facing row, so a state restored from the audit is
  // the whole row.
  json state = entry_json(e);
  state["customer"] = e.customer;
  state["id"] = e.id;
  return state;
}

// Reverses ledger_state. A null or missing job or method comes back absent, details defaults to
// empty and id to 0.
store::LedgerEntry ledger_from_state(const json& s) {
  store::LedgerEntry e;
  e.uuid = s.at("uuid").get<std::string>();
  e.customer = s.at("customer").get<std::string>();
  e.job = text_field(s, "job");
  e.date = s.at("date").get<std::string>();
  e.kind = s.at("kind").get<std::string>();
  e.amount_pence = s.at("amount_pence").get<std::int64_t>();
  e.method = text_field(s, "method");
  e.details = s.value("details", "");
  e.id = s.value("id", std::int64_t{0});
  return e;
}

std::string keep_audit(store::RecordTx& tx, const std::string& entity, const std::string& uuid,
                       const std::string& action, json before, json after, json effects) {
  // Each audit gets a fresh id and starts not undone. This id is what history_undo is later given.
  const std::string id = util::new_uuid();
  tx.ledger().add_audit(
      {id, entity, uuid, action, std::move(before), std::move(after), std::move(effects), false});
  return id;
}

store::LedgerEntry live_ledger_entry(store::RecordTx& tx, const std::string& uuid) {
  auto e = tx.ledger().get(uuid);
  if (!e) refuse(404, msg::kNoLongerExists);
  return *e;
}

store::SyncRecord live_event(store::RecordTx& tx, const std::string& uuid) {
  auto r = tx.get(kEvent, uuid);
  if (!is_live(r)) refuse(404, msg::kNoLongerExists);
  return *r;
}

// The job's latest visit: its newest carried-over charge or done event. The event `left_out` is
// not counted, or is counted as `replacement` when one is given.
std::optional<std::string> latest_visit(store::RecordTx& tx, const std::string& job_id,
                                        const std::string& left_out = "",
                                        const json* replacement = nullptr) {
  // Starts from the ledger's last visit for the job and raises it to any later entry_date among
  // the job's complete events. YYYY-MM-DD strings compare in date order.
  auto latest = tx.ledger().last_visit(job_id);
  auto consider = [&](const json& e) {
    if (text_field(e, "kind") != "complete" || text_field(e, "job") != job_id) return;
    const auto d = text_field(e, "entry_date");
    if (d && (!latest || *d > *latest)) latest = d;
  };
  for (const auto& e : tx.find(kEvent, store::RefField::job, job_id))
    if (e.uuid != left_out) consider(e.data);
  if (replacement) consider(*replacement);
  return latest;
}

// A visit, carried over or recorded as an event, is about to be corrected or deleted: when it was
// its job's latest and the job's next due followed from it, the next due follows the new latest
// visit instead. Any other next due is left alone.
class VisitKnockOn {
 public:
  VisitKnockOn(store::RecordTx& tx, const std::optional<std::string>& job_id) : tx_(tx) {
    // Only a live job with a frequency takes part. Otherwise job_id_ stays empty and follow does
    // nothing.
    const auto job = job_id ? tx.get("job", *job_id) : std::nullopt;
    if (!is_live(job) || !sync::job_frequency(job->data)) return;
    job_id_ = *job_id;
    job_ = job->data;
    // Captured before the entry is written: the next due as sync::prev_due gives it now, and the
    // latest visit now.
    effective_ = sync::prev_due(tx, job_id_, job_, "");
    old_last_ = latest_visit(tx, job_id_);
  }

  const std::optional<std::string>& effective() const { return effective_; }

  // Moves the job's next due when the change calls for it, given the job's visits after the
  // change (the event `left_out` not counted, or counted as `replacement`). Gives what undo
  // needs to put it back, or an empty object when the next due stays.
  json follow(const std::string& by, const std::string& left_out = "",
              const json* replacement = nullptr) {
    if (job_id_.empty() || !old_last_) return json::object();
    const auto new_last = latest_visit(tx_, job_id_, left_out, replacement);
    // Nothing moves when the latest visit is unchanged, for example when an older visit was
    // corrected, or when no visit is left.
    if (!new_last || *new_last == *old_last_) return json::object();
    // The next due moves only if it is exactly the date that followed from the old latest visit;
    // any other next due is kept.
    if (effective_ != sync::next_after_done(job_, *old_last_)) return json::object();
    const auto next = sync::next_after_done(job_, *new_last);
    return next ? move(*next, by) : json::object();
  }

 private:
  json move(const std::string& next_due, const std::string& by) {
    json job = job_;
    // Keeps the earlier next_due, or null when there was none, so undo_effects can remove the key
    // again.
    const json before = job.value("next_due", json());
    job["next_due"] = next_due;
    tx_.put("job", job_id_, job, by);
    // These three keys are what answer and undo_effects read.
    return {{"job", job_id_}, {"next_due_before", before}, {"next_due_after", next_due}};
  }

  store::RecordTx& tx_;
  std::string job_id_;
  json job_;
  std::optional<std::string> effective_;
  std::optional<std::string> old_last_;
};

// The answer to a correction: its audit, and the job's next due date when the correction moved it.
json answer(const std::string& audit, const json& effects) {
  json out = {{"audit", audit}};
  if (effects.contains("next_due_after")) out["next_due"] = effects["next_due_after"];
  return out;
}

std::optional<std::string> visit_job(const store::LedgerEntry& e) {
  // Only a charge counts as a visit; for payments and adjustments this gives no job, so the
  // knock-on stays inert.
  return e.kind == "charge" ? e.job : std::nullopt;
}

std::optional<std::string> visit_job(const json& event) {
  return text_field(event, "kind") == "complete" ? text_field(event, "job") : std::nullopt;
}

json update_ledger(store::RecordTx& tx, const std::string& uuid, const HistoryChange& change,
                   const std::string& by) {
  const auto before = live_ledger_entry(tx, uuid);
  require_editable(before.kind);
  check_change(tx, before.kind, change);
  auto after = before;
  if (change.date) after.date = *change.date;
  // The amount arrives as received, above 0, and is stored negative: 1500 pence received becomes
  // -1500.
  if (change.amount_pence) after.amount_pence = -*change.amount_pence;
  if (change.method_given) after.method = change.payment_method;
  // A change that restates the current values writes nothing, keeps no audit and answers {}.
  if (ledger_state(after) == ledger_state(before)) return json::object();
  // Built before the put so it sees the visit as it was.
  VisitKnockOn knock_on(tx, visit_job(before));
  tx.ledger().put(after);
  // Runs after the put, so the row's new date counts in latest_visit.
  const json effects = knock_on.follow(by);
  return answer(
      keep_audit(tx, kLedger, uuid, "update", ledger_state(before), ledger_state(after), effects),
      effects);
}

json update_event(store::RecordTx& tx, const std::string& uuid, const HistoryChange& change,
                  const std::string& by) {
  const auto stored = live_event(tx, uuid);
  const std::string kind = text_field(stored.data, "kind").value_or("");
  require_editable(kind);
  check_change(tx, kind, change);
  json after = stored.data;
  if (change.date) after["entry_date"] = *change.date;
  // Stored negative, as in update_ledger.
  if (change.amount_pence) after["amount_pence"] = -*change.amount_pence;
  if (change.method_given) {
    // A method sent as null removes the key rather than storing null.
    if (change.payment_method)
      after["payment_method"] = *change.payment_method;
    else
      after.erase("payment_method");
  }
  if (after == stored.data) return json::object();

  VisitKnockOn knock_on(tx, visit_job(stored.data));
  // The event is not written yet, so the stored copy is left out and the edited data is passed as
  // its replacement.
  const json effects = knock_on.follow(by, uuid, &after);
  // An open tick decides its job's next due itself until it is signed off.
  if (effects.contains("next_due_after") && !sync::has_field(after, "signoff") &&
      text_field(after, "new_next") == knock_on.effective())
    after["new_next"] = effects["next_due_after"];
  // The audit keeps the written data as its after state; undo_event compares the current event
  // against it.
  const auto written = tx.put(kEvent, uuid, after, by);
  return answer(keep_audit(tx, kEvent, uuid, "update", stored.data, written.data, effects),
                effects);
}

json delete_event(store::RecordTx& tx, const std::string& uuid, const std::string& by) {
  const auto stored = live_event(tx, uuid);
  require_editable(text_field(stored.data, "kind").value_or(""));
  VisitKnockOn knock_on(tx, visit_job(stored.data));
  // follow runs before the erase with this event left out, since the event is still stored at that
  // point.
  const json effects = knock_on.follow(by, uuid);
  tx.erase(kEvent, uuid, by);
  return answer(keep_audit(tx, kEvent, uuid, "delete", stored.data, json(), effects), effects);
}

// Puts a job's next due back when it is still what the correction set.
void undo_effects(store::RecordTx& tx, const json& effects, const std::string& by) {
  // Effects with no job mean the next due did not move, so there is nothing to put back.
  const auto job_id = text_field(effects, "job");
  if (!job_id) return;
  const auto job = tx.get("job", *job_id);
  // If the job is gone or its next due has changed since, undo leaves the job alone.
  if (!is_live(job) || text_field(job->data, "next_due") != text_field(effects, "next_due_after"))
    return;
  json data = job->data;
  const json& before = effects.at("next_due_before");
  // A null earlier value means the job had no next due, so the key is removed.
  if (before.is_null())
    data.erase("next_due");
  else
    data["next_due"] = before;
  tx.put("job", *job_id, data, by);
}

void undo_ledger(store::RecordTx& tx, const store::HistoryAudit& a, const std::string& by) {
  const auto current = tx.ledger().get(a.uuid);
  // Undoing a delete needs the row still absent. Undoing an update needs the row present and
  // exactly as the audit's after state.
  if (a.action == "delete") {
    if (current) refuse(409, msg::kExistsAgain);
  } else {
    if (!current) refuse(404, msg::kNoLongerExists);
    if (ledger_state(*current) != a.after) refuse(409, msg::kCannotUndo);
  }
  // The row comes back with its earlier store id, since ledger_state kept that id.
  tx.ledger().put(ledger_from_state(a.before));
  undo_effects(tx, a.effects, by);
}

void undo_event(store::RecordTx& tx, const store::HistoryAudit& a, const std::string& by) {
  const auto current = tx.get(kEvent, a.uuid);
  if (a.action == "delete") {
    if (is_live(current)) refuse(409, msg::kExistsAgain);
  } else {
    if (!is_live(current)) refuse(404, msg::kNoLongerExists);
    if (current->data != a.after) refuse(409, msg::kCannotUndo);
  }
  // Writing through the synced records gives a new version, and for an undone delete brings the
  // event back.
  tx.put(kEvent, a.uuid, a.before, by);
  undo_effects(tx, a.effects, by);
}

}  // namespace

json history_update(store::RecordTx& tx, const std::string& entity, const std::string& uuid,
                    const HistoryChange& change, const std::string& by) {
  // Any entity other than ledger_entry is handled as an event; read_history_target lets only these
  // two through.
  return entity == kLedger ? update_ledger(tx, uuid, change, by)
                           : update_event(tx, uuid, change, by);
}

json history_delete(store::RecordTx& tx, const std::string& entity, const std::string& uuid,
                    const std::string& by) {
  if (entity == kEvent) return delete_event(tx, uuid, by);
  const auto before = live_ledger_entry(tx, uuid);
  require_editable(before.kind);
  VisitKnockOn knock_on(tx, visit_job(before));
  // follow runs after the removal, so latest_visit no longer sees the removed charge.
  tx.ledger().remove(uuid);
  const json effects = knock_on.follow(by);
  return answer(keep_audit(tx, kLedger, uuid, "delete", ledger_state(before), json(), effects),
                effects);
}

void history_undo(store::RecordTx& tx, const std::string& audit_id, const std::string& by) {
  const auto a = tx.ledger().audit(audit_id);
  if (!a) refuse(404, msg::kNothingToUndo);
  // Each audit can be undone at most once.
  if (a->undone) refuse(409, msg::kAlreadyUndone);
  if (a->entity == kLedger)
    undo_ledger(tx, *a, by);
  else
    undo_event(tx, *a, by);
  // Marked only once the undo has gone through; any refusal throws before this point.
  tx.ledger().mark_undone(audit_id);
}

}  // namespace rezevo::money
