/*
 * Builds the JSON answers devices read from the ledger store's carried-over totals and rows.
 * balances walks customer_totals and then job_totals once each, filling six objects keyed by id.
 * An optional that is absent adds no key, so an id with no payment is missing from last_payment
 * rather than null. entry_json writes a row's absent method or job as JSON null, and ledger_page
 * wraps the store's page of rows with its total.
 */
#include "money/balances.h"

#include <nlohmann/json.hpp>

namespace rezevo::money {
namespace {

using nlohmann::json;

// A (date, method) pair is written as a two-item list with the date first.
json pair_of(const store::DatedMethod& m) {
  return json::array({m.date, m.method});
}

json text_or_null(const std::optional<std::string>& v) {
  return v ? json(*v) : json();
}

}  // namespace

json balances(store::LedgerTx& ledger) {
  json customers = json::object();
  json last_payment = json::object();
  json last_method = json::object();
  for (const auto& c : ledger.customer_totals()) {
    customers[c.customer] = c.balance_pence;
    // Only customers with a last payment or last method get a key in those objects; the others are
    // left out.
    if (c.last_payment) last_payment[c.customer] = *c.last_payment;
    if (c.last_method) last_method[c.customer] = pair_of(*c.last_method);
  }
  json jobs = json::object();
  json last_payment_job = json::object();
  json last_clean_job = json::object();
  for (const auto& j : ledger.job_totals()) {
    jobs[j.job] = j.balance_pence;
    if (j.last_payment) last_payment_job[j.job] = pair_of(*j.last_payment);
    if (j.last_visit) last_clean_job[j.job] = *j.last_visit;
  }
  return {
      {"customers", std::move(customers)},       {"jobs", std::move(jobs)},
      {"last_payment", std::move(last_payment)}, {"last_payment_job", std::move(last_payment_job)},
      {"last_method", std::move(last_method)},   {"last_clean_job", std::move(last_clean_job)}};
}

json entry_json(const store::LedgerEntry& e) {
  return {{"uuid", e.uuid},
          {"date", e.date},
          {"kind", e.kind},
          {"amount_pence", e.amount_pence},
          {"method", text_or_null(e.method)},
          {"details", e.details},
          {"job", text_or_null(e.job)}};
}

json ledger_page(store::LedgerTx& ledger, const std::string& customer,
                 const std::optional<std::string>& job, std::int64_t limit) {
  const auto page = ledger.page(customer, job, limit);
  json entries = json::array();
  // Rows keep the order the store's page gives them.
  for (const auto& e : page.entries) entries.push_back(entry_json(e));
  return {{"total", page.total}, {"entries", std::move(entries)}};
}

}  // namespace rezevo::money
