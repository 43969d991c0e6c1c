/*
 * Decides whether one change pushed by a worker is allowed, returning a Refusal with the reason,
 * or none when it passes. check_staff_change dispatches on the entity: events go to check_event,
 * hand-ins are checked against the worksheets in the WorkerScope, customers, addresses and
 * contacts go to check_customer_details, and any other entity is refused. The checks only read the
 * change and the scope.
 */
#include "sync/staff_rules.h"

#include <nlohmann/json.hpp>

#include "sync/json_fields.h"
#include "sync/messages.h"
#include "sync/ticks.h"

namespace rezevo::sync {
namespace {

// True only when data is present and its worksheet field names a worksheet the worker holds; null
// data or a missing field fails.
bool holds(const WorkerScope& scope, const nlohmann::json* data) {
  const auto ws = data ? text_field(*data, "worksheet") : std::nullopt;
  return ws && scope.worksheets.contains(*ws);
}

std::optional<Refusal> check_event(const StaffChange& c, const WorkerScope& scope,
                                   const std::string& user_id) {
  // For a delete, before must be set. A worker may delete only a tick they made themselves that
  // has no signoff yet.
  if (c.is_delete) {
    const bool own_open_tick = is_tick(*c.before) && text_field(*c.before, "actor") == user_id &&
                               !has_field(*c.before, "signoff");
    if (!own_open_tick) return Refusal::forbidden(msg::kOnlyAdminsDelete);
    return std::nullopt;
  }
  const std::string kind = text_field(*c.after, "kind").value_or("");
  // Any change to an existing event is refused; one touching a payment, before or after, gets its
  // own message.
  if (c.before) {
    if (kind == "payment" || text_field(*c.before, "kind") == "payment")
      return Refusal::forbidden(msg::kPaymentNotByChange);
    return Refusal::forbidden(msg::kStaffOnlyTicks);
  }
  // A new tick is allowed only on a worksheet the worker holds.
  if (is_tick_kind(kind)) {
    if (!holds(scope, c.after)) return Refusal::forbidden(msg::kNotYourWorksheet);
    return std::nullopt;
  }
  // A new payment needs the permission and a job from the worker's scope; with record_payments
  // false it falls through to the general refusal.
  if (kind == "payment" && scope.record_payments) {
    const auto job = text_field(*c.after, "job");
    if (!job || !scope.jobs.contains(*job)) return Refusal::forbidden(msg::kPaymentOnYourJobs);
    return std::nullopt;
  }
  return Refusal::forbidden(msg::kStaffOnlyTicks);
}

std::optional<Refusal> check_customer_details(const StaffChange& c, const WorkerScope& scope,
                                              const std::string& customer) {
  if (!scope.edit_customers) return Refusal::forbidden(msg::kStaffOnlyTicks);
  // Creating or deleting a customer and deleting an address or contact are refused; a new address
  // or contact still passes when its customer is in scope.
  const bool adds_or_removes_customer = c.entity == "customer" && (c.is_delete || !c.before);
  if (adds_or_removes_customer || c.is_delete) return Refusal::forbidden(msg::kStaffCorrectOnly);
  if (!scope.customers.contains(customer)) return Refusal::forbidden(msg::kCustomerNotYours);
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> check_staff_change(const StaffChange& c, const WorkerScope& scope,
                                          const std::string& user_id) {
  if (c.entity == "event") return check_event(c, scope, user_id);
  if (c.entity == "handin") {
    // The stored hand-in's worksheet must be held, and an update must also keep it on a held
    // worksheet, so it cannot be moved to one the worker does not hold.
    if (!holds(scope, c.before ? c.before : c.after) || (c.after && !holds(scope, c.after)))
      return Refusal::forbidden(msg::kNotYourWorksheet);
    return std::nullopt;
  }
  if (c.entity == "customer") return check_customer_details(c, scope, c.uuid);
  if (c.entity == "address" || c.entity == "contact") {
    // The customer is taken from the stored record when one exists, else from the new fields.
    const nlohmann::json* data = c.before ? c.before : c.after;
    return check_customer_details(c, scope, text_field(*data, "customer").value_or(""));
  }
  return Refusal::forbidden(msg::kStaffOnlyTicks);
}

}  // namespace rezevo::sync
