/*
 * Applies a push's changes one by one inside the caller's write transaction. apply_push first
 * reads ahead the records the changes will touch and checks the device's company epoch. For each
 * op it then either replays the answer stored for its op_id, or runs PushContext::apply between a
 * checkpoint and an undo or keep, so a refused change leaves no writes behind. apply reads the
 * envelope and hands ledger entries to the money code. Any other change goes through patch,
 * record, staff, reference and entity checks before it is written. PushContext builds one
 * WorkerScope the first time a staff change needs it and reuses it for the rest of the push.
 */
#include "sync/push.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "http/errors.h"
#include "http/messages.h"
#include "money/ledger_push.h"
#include "sync/entities.h"
#include "sync/json_fields.h"
#include "sync/messages.h"
#include "sync/owed.h"
#include "sync/patch.h"
#include "sync/push_shape.h"
#include "sync/record_rules.h"
#include "sync/staff_rules.h"
#include "sync/tick_effects.h"
#include "sync/ticks.h"
#include "util/text.h"

namespace rezevo::sync {
namespace {

using nlohmann::json;

// A refusal, or else the record's version after the change; version is 0 when refused.
struct Outcome {
  std::optional<Refusal> refusal;
  std::int64_t version = 0;
};

Outcome refused(Refusal r) {
  return {std::move(r), 0};
}

std::string kept_by_server(std::string_view entity) {
  return util::fill_holes(msg::kKeptByServer, {{"entity", entity}});
}

bool is_live(const std::optional<store::SyncRecord>& r) {
  return r && !r->deleted;
}

bool names_price(const json& patch) {
  return patch.contains("price_pence") || patch.contains("day_price_pence") ||
         patch.contains("day_price_date");
}

class PushContext {
 public:
  PushContext(store::RecordTx& tx, const Actor& actor) : tx_(tx), actor_(actor) {}

  Outcome apply(const json& op) {
    const auto shape = read_change(op);
    if (!shape.fault.empty()) return refused(Refusal::invalid(shape.fault));
    const std::string& entity_name = shape.entity;
    const std::string& uuid = shape.uuid;
    const EntityDef* entity = find_entity(entity_name);
    const json& patch = *shape.patch;
    // Ledger entries skip every check below, and money::apply_ledger_op answers with its own
    // refusal and version.
    if (entity_name == "ledger_entry") {
      const auto r = money::apply_ledger_op(tx_, actor_, uuid, shape.is_delete, patch);
      return {r.refusal, r.version};
    }

    const auto stored = tx_.get(entity_name, uuid);
    // A tombstone counts as absent. before is then null, so an upsert on a deleted record rebuilds
    // it from the patch alone over an empty object.
    const json* before = is_live(stored) ? &stored->data : nullptr;
    if (shape.is_delete) return remove(entity_name, uuid, stored, before);

    // Only an admin is refused at this point for an entity that is not device_written; other
    // actors go on to check_staff.
    if (actor_.is_admin() && !entity->device_written)
      return refused(Refusal::forbidden(kept_by_server(entity_name)));
    if (auto fault = check_patch(*entity, patch)) return refused(Refusal::invalid(*fault));
    // Every later check sees the merged record. check_entity runs last because it may add fields
    // to after (the actor of a payment, a completed tick) that the earlier checks never judge.
    json after = apply_patch(before ? *before : json::object(), patch);
    if (auto r = check_record(entity_name, uuid, after, before)) return refused(*r);
    if (auto r = check_staff(entity_name, uuid, false, before, &after)) return refused(*r);
    if (auto r = check_references(*entity, patch)) return refused(*r);
    if (auto r = check_entity(entity_name, uuid, patch, before, after)) return refused(*r);

    // An upsert that changes nothing writes nothing and answers with the stored version, so
    // repeating the same fields does not make a new version.
    if (before && after == *before) return {std::nullopt, stored->version};
    const auto written = tx_.put(entity_name, uuid, after, actor_.user_id);
    // Open ticks are repriced only for a job that was stored live and whose patch names one of the
    // three price fields, and only after the job itself is written.
    if (entity_name == "job" && before && names_price(patch))
      reprice_open_ticks(tx_, uuid, after, actor_.user_id);
    return {std::nullopt, written.version};
  }

 private:
  // Deletion checks run in a fixed order: staff rights, then entities the server keeps, then the
  // in-use rules. A staff member without the right is therefore refused before any conflict is
  // reported.
  Outcome remove(const std::string& entity, const std::string& uuid,
                 const std::optional<store::SyncRecord>& stored, const json* before) {
    // Already gone (or never there): nothing to do, whoever asks.
    if (!before) return {std::nullopt, stored ? stored->version : 0};
    if (auto r = check_staff(entity, uuid, true, before, nullptr)) return refused(*r);
    const EntityDef* def = find_entity(entity);
    // Unlike apply, this refuses every actor, staff included, for an entity that is not
    // device_written.
    if (!def->device_written) return refused(Refusal::forbidden(kept_by_server(entity)));
    // Its ticks could no longer be signed off, so their jobs' due dates would never move.
    if (entity == "worksheet" && has_open_ticks(uuid))
      return refused(Refusal::conflict(msg::kSignOffBeforeDelete));
    // A device's lock on a list entry in use is only advice: another device may not know.
    if (entity == "service" && tx_.any_with("job", "service", uuid))
      return refused(Refusal::conflict(msg::kServiceInUse));
    if (entity == "payment_method" && payment_method_in_use(tx_, uuid))
      return refused(Refusal::conflict(msg::kPaymentMethodInUse));
    // Deleting a tick that carries a signoff field calls restore_due_date with the stored tick
    // before the tombstone is written. An unsigned tick skips it.
    if (entity == "event" && is_tick(*before) && has_field(*before, "signoff"))
      restore_due_date(tx_, *before, actor_.user_id);
    return {std::nullopt, tx_.erase(entity, uuid, actor_.user_id).version};
  }

  std::optional<Refusal> check_staff(const std::string& entity, const std::string& uuid,
                                     bool is_delete, const json* before, const json* after) {
    // Admins pass with no check. For staff, the WorkerScope is built once, lazily, and reused by
    // every later change of the push.
    if (actor_.is_admin()) return std::nullopt;
    if (!scope_) scope_ = WorkerScope::of(tx_, actor_.user_id);
    return check_staff_change({entity, uuid, is_delete, before, after}, *scope_, actor_.user_id);
  }

  std::optional<Refusal> check_references(const EntityDef& entity, const json& patch) {
    // Only non-null fields the entity defines are checked, since null clears a field. A user field
    // given as a number is looked up by its JSON text, so 42 is looked up as "42". A reference
    // that is not text throws json::exception, which apply_alone turns into an invalid refusal.
    for (const auto& [name, value] : patch.items()) {
      if (value.is_null()) continue;
      const FieldDef* f = entity.field(name);
      if (!f) continue;
      if (f->kind == FieldKind::kUser) {
        const std::string id = value.is_string() ? value.get<std::string>() : value.dump();
        if (!tx_.member(id)) return Refusal::not_found(http::msg::kNoSuchUser);
      }
      if (f->kind != FieldKind::kRef) continue;
      // A tombstoned target counts as missing, just like one never stored.
      if (is_live(tx_.get(std::string(f->target), value.get<std::string>()))) continue;
      if (f->target == "worksheet") return Refusal::not_found(msg::kNoWorksheetInCompany);
      if (f->target == "payment_method") return Refusal::not_found(msg::kUnknownPaymentMethod);
      return Refusal::not_found(util::fill_holes(msg::kNoSuchRecord, {{"entity", f->target}}));
    }
    return std::nullopt;
  }

  std::optional<Refusal> check_entity(const std::string& entity, const std::string& uuid,
                                      const json& patch, const json* before, json& after) {
    // An existing item cannot change its worksheet or job, because check_record refuses that, so
    // only a new item is checked for a repeat.
    if (entity == "worksheet_item" && !before && on_worksheet(after, uuid))
      return Refusal::conflict(msg::kJobAlreadyOnWorksheet);
    if (entity != "event") return std::nullopt;

    const auto job_id = text_field(after, "job");
    const auto job = job_id ? tx_.get("job", *job_id) : std::nullopt;  // may be a tombstone
    const bool tick = is_tick(after);
    // The customer is compared with the job's only when this patch names the customer, or names
    // the job of an event that is not a tick. Changing only a tick's job skips the comparison.
    const bool names_owner = patch.contains("customer") || (!tick && patch.contains("job"));
    if (job && names_owner && has_field(after, "customer") &&
        text_field(after, "customer") != text_field(job->data, "customer"))
      return Refusal::invalid(msg::kCustomerMismatch);
    if (!tick) {
      // Who recorded a payment stays theirs when an admin later corrects it.
      if (!before) after["actor"] = actor_.user_id;
      return std::nullopt;
    }

    // A tick is completed again when it is new, was not a tick before, or has its kind, job, date
    // or worksheet changed. Any other edit keeps the fields as patched.
    const bool fresh = !before || !is_tick(*before) || patch.contains("kind") ||
                       patch.contains("job") || patch.contains("entry_date") ||
                       patch.contains("worksheet");
    if (!fresh) return std::nullopt;
    if (!is_live(job)) return Refusal::not_found(msg::kNoSuchJob);
    // With an empty except, any item counts, so the tick's job must already have a worksheet_item
    // on the tick's worksheet.
    if (!on_worksheet(after, "")) return Refusal::invalid(msg::kJobNotOnWorksheet);
    complete_tick(after, patch, job->data, prev_due(tx_, *job_id, job->data, uuid),
                  TickAuthor{actor_.user_id, actor_.is_admin()});
    return std::nullopt;
  }

  bool has_open_ticks(const std::string& worksheet) {
    // Only ticks among the worksheet's unsigned events block deletion; other unsigned events do
    // not.
    for (const auto& e : tx_.unsigned_events(worksheet))
      if (is_tick(e.data)) return true;
    return false;
  }

  // True when another item (not `except`) already puts `record`'s job on its worksheet.
  bool on_worksheet(const json& record, const std::string& except) {
    const auto ws = text_field(record, "worksheet");
    const auto job = text_field(record, "job");
    if (!ws || !job) return false;
    for (const auto& item : tx_.find("worksheet_item", store::RefField::worksheet, *ws))
      if (item.uuid != except && text_field(item.data, "job") == job) return true;
    return false;
  }

  store::RecordTx& tx_;
  const Actor& actor_;
  std::optional<WorkerScope> scope_;
};

json result_of(const json& op_id, const Outcome& o) {
  // An ok answer carries the version. A refusal puts its code in both status and code, and adds
  // the message.
  if (!o.refusal) return {{"op_id", op_id}, {"status", "ok"}, {"version", o.version}};
  return {{"op_id", op_id},
          {"status", o.refusal->code},
          {"code", o.refusal->code},
          {"message", o.refusal->message}};
}

// A value of an unexpected shape deep inside one change refuses that change, not the push.
Outcome apply_alone(PushContext& context, const json& op) {
  // Any json::exception, such as get<std::string> on a number, becomes an invalid refusal.
  // apply_push then undoes whatever the change wrote before it threw.
  try {
    return context.apply(op);
  } catch (const json::exception&) {
    return refused(Refusal::invalid(msg::kChangeUnreadable));
  }
}

// The answers and records the push's changes will ask for first: their own op_ids, their
// records and the records their patches refer to.
void read_ahead(store::RecordTx& tx, const json& ops) {
  std::vector<std::string> op_ids;
  std::vector<store::RecordKey> keys;
  // An op without a readable op_id or envelope does not stop the others from being read ahead.
  // Ledger entries are left to the money code.
  for (const json& op : ops) {
    if (auto id = op_id_of(op)) op_ids.push_back(std::move(*id));
    try {
      const auto shape = read_change(op);
      if (!shape.fault.empty() || shape.entity == "ledger_entry") continue;
      keys.push_back({shape.entity, shape.uuid});
      const EntityDef* entity = find_entity(shape.entity);
      for (const auto& [name, value] : shape.patch->items()) {
        const FieldDef* f = entity->field(name);
        // Only text that passes is_record_id is fetched. Other reference values are left for
        // check_references to refuse.
        if (f && f->kind == FieldKind::kRef && value.is_string() &&
            is_record_id(value.get<std::string>()))
          keys.push_back({std::string(f->target), value.get<std::string>()});
      }
    } catch (const json::exception&) {
      // Refused alone when its turn comes.
    }
  }
  tx.read_ahead(op_ids, keys);
}

}  // namespace

json apply_push(store::RecordTx& tx, const Actor& actor, const json& ops,
                std::optional<std::int64_t> company_epoch) {
  read_ahead(tx, ops);  // takes the company's lock, with the epoch, in the same round trip
  // A push that sends no epoch skips this check. An equal epoch passes; only an older one is
  // refused, before any op runs.
  if (company_epoch && *company_epoch < tx.epoch())
    throw http::HttpError(409, msg::kMadeBeforeRestore);
  PushContext context(tx, actor);
  json results = json::array();
  for (const json& op : ops) {
    const auto id = op_id_of(op);
    if (!id) {
      // Anything but short text is not echoed back: the answer names no op.
      results.push_back(result_of(json(), refused(Refusal::invalid(msg::kOpIdRule))));
      continue;
    }
    const json op_id = *id;
    // A repeated op_id answers with the stored result, ok or refused, and nothing is applied
    // again. Resending the same push therefore gives the same results without applying anything
    // twice.
    if (auto answered = tx.op_answer(*id)) {
      results.push_back(*answered);
      continue;
    }
    // Each op gets its own checkpoint, so a refusal undoes only this op's writes and earlier kept
    // ops stand.
    tx.checkpoint();
    const Outcome outcome = apply_alone(context, op);
    if (outcome.refusal)
      tx.undo();
    else
      tx.keep();
    const json result = result_of(op_id, outcome);
    // Refusals are stored too, so a resent op is not tried again even if the data has changed
    // since.
    tx.keep_op_answer(*id, result);
    results.push_back(result);
  }
  return results;
}

}  // namespace rezevo::sync
