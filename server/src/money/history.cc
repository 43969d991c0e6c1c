#include "money/history.h"

#include <nlohmann/json.hpp>

#include "http/errors.h"
#include "money/balances.h"
#include "money/messages.h"
#include "sync/civil_date.h"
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

[[noreturn]] void refuse(int status, const char* sentence) {
  throw http::HttpError(status, sentence);
}

bool is_live(const std::optional<store::SyncRecord>& r) {
  return r && !r->deleted;
}

// Visits, payments and adjustments; a visit is a "charge" in the ledger, a "complete" event.
void require_editable(const std::string& kind) {
  if (kind != "charge" && kind != "complete" && kind != "payment" && kind != "adjustment")
    refuse(422, msg::kCannotEditKind);
}

void check_change(store::RecordTx& tx, const std::string& kind, const HistoryChange& change) {
  if ((change.amount_pence || change.method_given) && kind != "payment")
    refuse(422, msg::kOnlyPaymentAmount);
  if (change.payment_method && !is_live(tx.get("payment_method", *change.payment_method)))
    refuse(404, msg::kUnknownPaymentMethod);
}

// A ledger row's whole state, as the audit keeps it.
json ledger_state(const store::LedgerEntry& e) {
  json state = entry_json(e);
  state["customer"] = e.customer;
  state["id"] = e.id;
  return state;
}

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

// A visit recorded as an event was corrected or deleted: when it was the job's latest and the
// job's next due followed from it, the next due follows the new latest visit instead.
class VisitKnockOn {
 public:
  VisitKnockOn(store::RecordTx& tx, const json& event) : tx_(tx) {
    if (text_field(event, "kind") != "complete") return;
    job_id_ = text_field(event, "job").value_or("");
    const auto job = job_id_.empty() ? std::nullopt : tx.get("job", job_id_);
    if (!is_live(job)) return;
    job_ = job->data;
    weeks_ = sync::job_frequency(job_);
    effective_ = sync::prev_due(tx, job_id_, job_, "");
  }

  // The next due the job should now have, given the event's state after the change (null when
  // deleted); none when it stays.
  std::optional<std::string> target(const std::string& uuid, const json& after) {
    if (!weeks_) return std::nullopt;
    const auto old_last = latest_visit(uuid, nullptr, true);
    const auto new_last = latest_visit(uuid, after.is_null() ? nullptr : &after, false);
    if (!old_last || !new_last || *old_last == *new_last) return std::nullopt;
    if (effective_ != plus_weeks(*old_last)) return std::nullopt;
    return plus_weeks(*new_last);
  }

  // Writes the job's next due; gives what undo needs to put it back.
  json move(const std::string& next_due, const std::string& by) {
    json job = job_;
    const json before = job.value("next_due", json());
    job["next_due"] = next_due;
    tx_.put("job", job_id_, job, by);
    return {{"job", job_id_}, {"next_due_before", before}, {"next_due_after", next_due}};
  }

  const std::optional<std::string>& effective() const { return effective_; }

 private:
  std::optional<std::string> plus_weeks(const std::string& date) const {
    const auto d = sync::parse_date(date);
    if (!d) return std::nullopt;
    return sync::format_date(sync::add_weeks(*d, *weeks_));
  }

  // The job's latest visit: the ledger's and the done events', with the event `uuid` taken as
  // stored (`as_stored`) or as `replacement` (none: left out).
  std::optional<std::string> latest_visit(const std::string& uuid, const json* replacement,
                                          bool as_stored) {
    auto latest = tx_.ledger().last_visit(job_id_);
    auto consider = [&](const json& e) {
      if (text_field(e, "kind") != "complete" || text_field(e, "job") != job_id_) return;
      const auto d = text_field(e, "entry_date");
      if (d && (!latest || *d > *latest)) latest = d;
    };
    for (const auto& e : tx_.find(kEvent, store::RefField::job, job_id_))
      if (e.uuid != uuid || as_stored) consider(e.data);
    if (!as_stored && replacement) consider(*replacement);
    return latest;
  }

  store::RecordTx& tx_;
  std::string job_id_;
  json job_;
  std::optional<std::int64_t> weeks_;
  std::optional<std::string> effective_;
};

json update_ledger(store::RecordTx& tx, const std::string& uuid, const HistoryChange& change) {
  const auto before = live_ledger_entry(tx, uuid);
  require_editable(before.kind);
  check_change(tx, before.kind, change);
  auto after = before;
  if (change.date) after.date = *change.date;
  if (change.amount_pence) after.amount_pence = -*change.amount_pence;
  if (change.method_given) after.method = change.payment_method;
  if (ledger_state(after) == ledger_state(before)) return json::object();
  tx.ledger().put(after);
  return {{"audit", keep_audit(tx, kLedger, uuid, "update", ledger_state(before),
                               ledger_state(after), json::object())}};
}

json update_event(store::RecordTx& tx, const std::string& uuid, const HistoryChange& change,
                  const std::string& by) {
  const auto stored = live_event(tx, uuid);
  const std::string kind = text_field(stored.data, "kind").value_or("");
  require_editable(kind);
  check_change(tx, kind, change);
  json after = stored.data;
  if (change.date) after["entry_date"] = *change.date;
  if (change.amount_pence) after["amount_pence"] = -*change.amount_pence;
  if (change.method_given) {
    if (change.payment_method)
      after["payment_method"] = *change.payment_method;
    else
      after.erase("payment_method");
  }
  if (after == stored.data) return json::object();

  VisitKnockOn knock_on(tx, stored.data);
  json effects = json::object();
  if (const auto next = knock_on.target(uuid, after)) {
    // An open tick decides its job's next due itself until it is signed off.
    if (!sync::has_field(after, "signoff") && text_field(after, "new_next") == knock_on.effective())
      after["new_next"] = *next;
    effects = knock_on.move(*next, by);
  }
  const auto written = tx.put(kEvent, uuid, after, by);
  return {{"audit", keep_audit(tx, kEvent, uuid, "update", stored.data, written.data, effects)}};
}

json delete_event(store::RecordTx& tx, const std::string& uuid, const std::string& by) {
  const auto stored = live_event(tx, uuid);
  require_editable(text_field(stored.data, "kind").value_or(""));
  VisitKnockOn knock_on(tx, stored.data);
  json effects = json::object();
  if (const auto next = knock_on.target(uuid, json())) effects = knock_on.move(*next, by);
  tx.erase(kEvent, uuid, by);
  return {{"audit", keep_audit(tx, kEvent, uuid, "delete", stored.data, json(), effects)}};
}

// Puts a job's next due back when it is still what the correction set.
void undo_effects(store::RecordTx& tx, const json& effects, const std::string& by) {
  const auto job_id = text_field(effects, "job");
  if (!job_id) return;
  const auto job = tx.get("job", *job_id);
  if (!is_live(job) || text_field(job->data, "next_due") != text_field(effects, "next_due_after"))
    return;
  json data = job->data;
  const json& before = effects.at("next_due_before");
  if (before.is_null())
    data.erase("next_due");
  else
    data["next_due"] = before;
  tx.put("job", *job_id, data, by);
}

void undo_ledger(store::RecordTx& tx, const store::HistoryAudit& a) {
  const auto current = tx.ledger().get(a.uuid);
  if (a.action == "delete") {
    if (current) refuse(409, msg::kExistsAgain);
  } else {
    if (!current) refuse(404, msg::kNoLongerExists);
    if (ledger_state(*current) != a.after) refuse(409, msg::kCannotUndo);
  }
  tx.ledger().put(ledger_from_state(a.before));
}

void undo_event(store::RecordTx& tx, const store::HistoryAudit& a, const std::string& by) {
  const auto current = tx.get(kEvent, a.uuid);
  if (a.action == "delete") {
    if (is_live(current)) refuse(409, msg::kExistsAgain);
  } else {
    if (!is_live(current)) refuse(404, msg::kNoLongerExists);
    if (current->data != a.after) refuse(409, msg::kCannotUndo);
  }
  tx.put(kEvent, a.uuid, a.before, by);
  undo_effects(tx, a.effects, by);
}

}  // namespace

json history_update(store::RecordTx& tx, const std::string& entity, const std::string& uuid,
                    const HistoryChange& change, const std::string& by) {
  return entity == kLedger ? update_ledger(tx, uuid, change) : update_event(tx, uuid, change, by);
}

json history_delete(store::RecordTx& tx, const std::string& entity, const std::string& uuid,
                    const std::string& by) {
  if (entity == kEvent) return delete_event(tx, uuid, by);
  const auto before = live_ledger_entry(tx, uuid);
  require_editable(before.kind);
  tx.ledger().remove(uuid);
  return {{"audit",
           keep_audit(tx, kLedger, uuid, "delete", ledger_state(before), json(), json::object())}};
}

void history_undo(store::RecordTx& tx, const std::string& audit_id, const std::string& by) {
  const auto a = tx.ledger().audit(audit_id);
  if (!a) refuse(404, msg::kNothingToUndo);
  if (a->undone) refuse(409, msg::kAlreadyUndone);
  if (a->entity == kLedger)
    undo_ledger(tx, *a);
  else
    undo_event(tx, *a, by);
  tx.ledger().mark_undone(audit_id);
}

}  // namespace rezevo::money
