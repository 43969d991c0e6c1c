/*
 * Builds a worksheet's money view for one date. For each live job on the worksheet it sums the
 * job's events with its carried-over ledger balance, notes whether a payment was made that day,
 * and collects the job's customer. It then finds each of those customers' most recent payment
 * method across the carried-over ledger and the synced events. require_worksheet runs first with
 * the actor, and staff get no balance for jobs marked hide_price.
 */
#include "sync/owed.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "sync/json_fields.h"
#include "sync/worker_scope.h"
#include "sync/worksheet_people.h"

namespace rezevo::sync {
namespace {

// A candidate for a customer's latest payment method, ranked by its date text first and then by
// seq.
struct LastMethod {
  std::string date;
  std::int64_t seq = 0;
  std::string method;
};

}  // namespace

nlohmann::json worksheet_owed(store::RecordTx& tx, const std::string& worksheet_id,
                              const std::string& date, const Actor& actor) {
  require_worksheet(tx, worksheet_id, actor);
  nlohmann::json jobs = nlohmann::json::object();
  nlohmann::json paid = nlohmann::json::object();
  nlohmann::json methods = nlohmann::json::object();
  std::set<std::string> customers;
  std::map<std::string, std::int64_t> carried;  // the carried-over ledger's job balances
  for (const auto& t : tx.ledger().job_totals()) carried[t.job] = t.balance_pence;
  for (const auto& item : tx.find("worksheet_item", store::RefField::worksheet, worksheet_id)) {
    const auto job_id = text_field(item.data, "job");
    const auto job = job_id ? tx.get("job", *job_id) : std::nullopt;
    // Items whose job is missing or deleted are skipped, so their customers are not collected
    // either.
    if (!job || job->deleted) continue;
    std::int64_t balance = 0;
    for (const auto& e : tx.find("event", store::RefField::job, *job_id)) {
      balance += int_field(e.data, "amount_pence").value_or(0);
      if (text_field(e.data, "kind") == "payment" && text_field(e.data, "entry_date") == date)
        paid[*job_id] = true;
    }
    if (const auto it = carried.find(*job_id); it != carried.end()) balance += it->second;
    // A hidden-price job is left out of jobs for staff, but its entry in paid is still set.
    if (actor.is_admin() || !bool_field(job->data, "hide_price")) jobs[*job_id] = balance;
    if (const auto customer = text_field(job->data, "customer")) customers.insert(*customer);
  }
  // The carried-over ledger's newest payment with a method, as /balances gives it; a
  // synced payment of the same day or later is newer.
  std::map<std::string, store::DatedMethod> carried_methods;
  for (const auto& c : tx.ledger().customer_totals())
    if (c.last_method && customers.contains(c.customer))
      carried_methods.emplace(c.customer, *c.last_method);
  for (const auto& customer : customers) {
    std::optional<LastMethod> last;
    if (const auto it = carried_methods.find(customer); it != carried_methods.end())
      last = LastMethod{it->second.date, -1, it->second.method};
    for (const auto& e : tx.find("event", store::RefField::customer, customer)) {
      const auto method = text_field(e.data, "payment_method");
      if (text_field(e.data, "kind") != "payment" || !method) continue;
      const std::string d = text_field(e.data, "entry_date").value_or("");
      // Dates compare as YYYY-MM-DD text, so text order is date order; on equal dates the higher
      // seq wins, and a carried-over method's -1 ranks below any synced seq of zero or more.
      if (!last || d > last->date || (d == last->date && e.seq > last->seq))
        last = LastMethod{d, e.seq, *method};
    }
    if (last) methods[customer] = last->method;
  }
  return {{"jobs", jobs}, {"methods", methods}, {"paid", paid}};
}

// A method counts as in use when any event names it or the carried-over ledger uses it.
bool payment_method_in_use(store::RecordTx& tx, const std::string& method_id) {
  return tx.any_with("event", "payment_method", method_id) || tx.ledger().method_in_use(method_id);
}

}  // namespace rezevo::sync
