/*
 * Judges one record after a change by its entity name, using only that record and the stored
 * fields it replaces. It checks required fields, owners that may not change, and what each event
 * kind must carry. Each check returns the first refusal it meets, and an entity with no rule
 * passes.
 */
#include "sync/record_rules.h"

#include <nlohmann/json.hpp>
#include <string>

#include "sync/json_fields.h"
#include "sync/messages.h"
#include "sync/ticks.h"
#include "util/text.h"

namespace rezevo::sync {
namespace {

std::optional<Refusal> require(std::string_view entity, const nlohmann::json& data,
                               std::initializer_list<std::string_view> fields) {
  // Fields are checked in the listed order, so the refusal names the first one missing.
  for (const auto f : fields)
    if (!has_field(data, f))
      return Refusal::invalid(
          util::fill_holes(msg::kRecordNeedsField, {{"entity", entity}, {"field", f}}));
  return std::nullopt;
}

std::optional<Refusal> check_event(const nlohmann::json& e) {
  if (auto r = require("event", e, {"kind", "entry_date"})) return r;
  const std::string kind = text_field(e, "kind").value_or("");
  // A tick needs a worksheet and a job, and the worksheet gets its own message. The customer and
  // amount rules below are never reached for a tick.
  if (is_tick_kind(kind)) {
    if (!has_field(e, "worksheet")) return Refusal::invalid(msg::kTickNeedsWorksheet);
    return require("event", e, {"job"});
  }
  if (!has_field(e, "customer") && !has_field(e, "job"))
    return Refusal::invalid(util::fill_holes(msg::kEventNeedsOwner, {{"kind", kind}}));
  const auto amount = int_field(e, "amount_pence");
  // A payment is stored as a negative amount: -2500 passes, while 0 or 2500 is refused. A payment
  // with no whole-number amount is refused too.
  if (kind == "payment" && (!amount || *amount >= 0))
    return Refusal::invalid(msg::kPaymentBelowZero);
  // An adjustment may be positive or negative, but not zero or missing.
  if (kind == "adjustment" && (!amount || *amount == 0))
    return Refusal::invalid(msg::kAdjustmentNotZero);
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> check_record(std::string_view entity, std::string_view id,
                                    const nlohmann::json& after, const nlohmann::json* before) {
  if (entity == "address" || entity == "contact") {
    // A stored customer can never change or be removed. A record stored without a customer may be
    // given one, and the require below then insists on it.
    if (before && has_field(*before, "customer") &&
        text_field(*before, "customer") != text_field(after, "customer"))
      return Refusal::invalid(msg::kCannotMoveAddress);
    return require(entity, after, {"customer"});
  }
  if (entity == "job") return require(entity, after, {"customer"});
  if (entity == "note") {
    if (!has_field(after, "customer") && !has_field(after, "job"))
      return Refusal::invalid(msg::kNoteNeedsOwner);
    return std::nullopt;
  }
  if (entity == "worksheet_item") {
    if (auto r = require(entity, after, {"worksheet", "job"})) return r;
    // A stored item keeps its worksheet and job. A field missing from the stored record compares
    // as null, so any value in after differs from it.
    if (before && (before->value("worksheet", nlohmann::json()) != after.at("worksheet") ||
                   before->value("job", nlohmann::json()) != after.at("job")))
      return Refusal::invalid(msg::kJobNotOnWorksheet);
    return std::nullopt;
  }
  if (entity == "worksheet_user") return require(entity, after, {"worksheet", "user"});
  if (entity == "worker_perm") {
    if (auto r = require(entity, after, {"user"})) return r;
    const auto& user = after.at("user");
    // A worker_perm's id must equal its user. A numeric user compares by its JSON text, so user 42
    // matches id "42".
    const std::string user_text = user.is_string() ? user.get<std::string>() : user.dump();
    if (user_text != id) return Refusal::invalid(msg::kWorkerPermId);
    return std::nullopt;
  }
  if (entity == "handin") return require(entity, after, {"worksheet", "entry_date"});
  if (entity == "event") return check_event(after);
  if (entity == "ledger_entry")
    return require(entity, after, {"customer", "entry_date", "kind", "amount_pence"});
  return std::nullopt;
}

}  // namespace rezevo::sync
