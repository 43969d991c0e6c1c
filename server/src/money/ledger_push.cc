/*
 * Applies one pushed ledger operation and returns refusals instead of throwing them. Non-admins,
 * deletes and uuids already in the ledger are refused first. Next the patch is checked against the
 * ledger_entry entity, applied to an empty object, and checked by the record rules and for
 * ownership. Only then is a LedgerEntry put into the ledger store. A refusal carries version 0;
 * success carries kRowVersion.
 */
#include "money/ledger_push.h"

#include <nlohmann/json.hpp>

#include "money/messages.h"
#include "sync/entities.h"
#include "sync/json_fields.h"
#include "sync/messages.h"
#include "sync/patch.h"
#include "sync/record_rules.h"

namespace rezevo::money {
namespace {

using nlohmann::json;
using sync::Refusal;
using sync::text_field;

// Rows have no versions of their own: devices never pull them, so any version will do.
constexpr std::int64_t kRowVersion = 1;

LedgerOpResult refused(Refusal r) {
  return {std::move(r), 0};
}

std::optional<Refusal> check_owner(store::RecordTx& tx, const json& row) {
  // The customer must be live. A job is optional, but a given job must be live and belong to that
  // same customer.
  const auto customer = tx.get("customer", row.at("customer").get<std::string>());
  if (!customer || customer->deleted) return Refusal::not_found(sync::msg::kNoSuchCustomer);
  const auto job_id = text_field(row, "job");
  if (!job_id) return std::nullopt;
  const auto job = tx.get("job", *job_id);
  if (!job || job->deleted) return Refusal::not_found(sync::msg::kNoSuchJob);
  if (text_field(job->data, "customer") != text_field(row, "customer"))
    return Refusal::invalid(sync::msg::kCustomerMismatch);
  return std::nullopt;
}

}  // namespace

LedgerOpResult apply_ledger_op(store::RecordTx& tx, const sync::Actor& actor,
                               const std::string& uuid, bool is_delete, const json& patch) {
  if (!actor.is_admin()) return refused(Refusal::forbidden(sync::msg::kStaffOnlyTicks));
  auto& ledger = tx.ledger();
  // Pushes only add visits: an entry that exists is changed or removed through the history
  // requests, which keep an audit and can undo.
  if (is_delete || ledger.get(uuid)) return refused(Refusal::forbidden(msg::kChangeThroughHistory));
  if (auto fault = sync::check_patch(*sync::find_entity("ledger_entry"), patch))
    return refused(Refusal::invalid(*fault));
  // Only new rows reach this point, so the patch is applied to an empty object.
  const json row = sync::apply_patch(json::object(), patch);
  if (auto r = sync::check_record("ledger_entry", uuid, row, nullptr)) return refused(*r);
  if (auto r = check_owner(tx, row)) return refused(*r);

  store::LedgerEntry entry;
  entry.uuid = uuid;
  entry.customer = row.at("customer").get<std::string>();
  entry.job = text_field(row, "job");
  // The row's entry_date becomes the entry's date. No method is read from the row, so a pushed row
  // has none.
  entry.date = row.at("entry_date").get<std::string>();
  entry.kind = row.at("kind").get<std::string>();
  entry.amount_pence = row.at("amount_pence").get<std::int64_t>();
  entry.details = text_field(row, "details").value_or("");
  ledger.put(entry);
  return {std::nullopt, kRowVersion};
}

}  // namespace rezevo::money
