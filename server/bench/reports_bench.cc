// The reports on a company of 480,000 records (350,000 carried-over ledger rows, 120,000 events
// and the customers and jobs they belong to): the aged-debt report beside the full balance
// aggregate over the same rows, timed in the same run, and the takings for a year. Fails when
// the aged-debt report takes more than 1.5 times the aggregate.
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

#include "money/reports.h"
#include "money_company.h"
#include "store/sqlite/connection.h"
#include "store/store.h"

namespace {

namespace store = rezevo::store;

constexpr std::int64_t kLedgerRows = 350'000;
constexpr int kEvents = 120'000;
constexpr int kRuns = 7;
constexpr double kTarget = 1.5;

double median_ms(const std::function<void()>& run) {
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::nth_element(ms.begin(), ms.begin() + kRuns / 2, ms.end());
  return ms[kRuns / 2];
}

}  // namespace

int main() {
  if (sodium_init() < 0) return 1;
  rezevo::bench::MoneyCompany c(
      {.customers = 5000, .ledger_rows = kLedgerRows, .events = kEvents, .payment_pence = -1400});
  store::sqlite::Connection db(c.database);
  std::size_t debtors = 0;
  std::size_t payments = 0;

  // What every customer owes, from every ledger row and every event: the full aggregate.
  const double aggregate = median_ms([&] {
    const auto tx = c.store->sync_records().read(c.company_id);
    std::unordered_map<std::string, std::int64_t> owed;
    auto q = db.prepare(
        "SELECT customer, sum(amount_pence) FROM ledger_entries WHERE company_id = ?1"
        " GROUP BY customer");
    q.bind_all(c.company_id);
    while (q.step()) owed[q.text(0)] += q.integer(1);
    for (const auto& e : tx->reports().event_amounts()) owed[e.customer] += e.pence;
    std::size_t n = 0;
    for (const auto& [customer, pence] : owed) n += pence > 0 ? 1 : 0;
    if (n == 0) std::abort();
  });
  const double aged = median_ms([&] {
    const auto tx = c.store->sync_records().read(c.company_id);
    debtors = rezevo::money::debts_report(*tx, "2026-06-01")["customers"].size();
  });
  const double takings = median_ms([&] {
    const auto tx = c.store->sync_records().read(c.company_id);
    const auto answer = rezevo::money::takings_report(*tx, "2025-06-01", "2026-05-31");
    payments = answer["payments"].size();
    if (answer.dump().empty()) std::abort();
  });

  const double ratio = aged / aggregate;
  std::printf("full balance aggregate      %8.1f ms\n", aggregate);
  std::printf("aged-debt report            %8.1f ms  (%zu debtors, %.2fx the aggregate)\n", aged,
              debtors, ratio);
  std::printf("takings for a year          %8.1f ms  (%zu rows)\n", takings, payments);
  if (ratio > kTarget) {
    std::printf("MISSED: the aged-debt report takes %.2fx the aggregate (target %.1fx)\n", ratio,
                kTarget);
    return 1;
  }
  std::printf("target met: aged-debt report within %.1fx the aggregate\n", kTarget);
  return 0;
}
