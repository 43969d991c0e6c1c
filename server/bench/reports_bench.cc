// The reports on a company of 480,000 records (350,000 carried-over ledger rows, 120,000 events
// and the customers and jobs they belong to): the aged-debt report beside the server's full
// balance aggregate over the same rows (the balances answer, with every event added), timed in
// the same run, and the takings for a year. Fails when the aged-debt report takes more than 1.5
// times the aggregate, or when either report disagrees with the sums it is checked against.
// A tiny run (REZEVO_BENCH_TINY=1) uses a company of a few thousand records.
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_run.h"
#include "money/balances.h"
#include "money/reports.h"
#include "money_company.h"
#include "store/sqlite/connection.h"
#include "store/store.h"

namespace {

namespace store = rezevo::store;
using rezevo::bench::sized;

const std::int64_t kLedgerRows = sized<std::int64_t>(350'000, 3'000);
const int kEvents = sized(120'000, 1'000);
const int kCustomers = sized(5'000, 40);
const int kRuns = sized(7, 1);
constexpr double kTarget = 1.5;
constexpr const char* kYearFrom = "2025-06-01";
constexpr const char* kYearTo = "2026-05-31";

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

// A plain sum over the year's rows of the company.
std::int64_t sum(store::sqlite::Connection& db, const std::string& sql,
                 const std::string& company) {
  auto q = db.prepare(sql);
  q.bind_all(company, kYearFrom, kYearTo);
  return q.step() && !q.is_null(0) ? q.integer(0) : 0;
}

}  // namespace

int main() {
  if (sodium_init() < 0) return 1;
  const auto making = std::chrono::steady_clock::now();
  rezevo::bench::MoneyCompany c({.customers = kCustomers,
                                 .ledger_rows = kLedgerRows,
                                 .events = kEvents,
                                 .payment_pence = -1400});
  std::printf("company of %lld ledger rows and %d events made in %.1f s\n",
              static_cast<long long>(kLedgerRows), kEvents,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - making).count());
  store::sqlite::Connection db(c.database);
  std::size_t debtors = 0;
  std::size_t payments = 0;

  // What every customer owes: the server's balances answer, with every event added.
  std::size_t owing = 0;
  const double aggregate = median_ms([&] {
    const auto tx = c.store->sync_records().read(c.company_id);
    const auto answer = rezevo::money::balances(tx->ledger());
    std::unordered_map<std::string, std::int64_t> owed;
    for (const auto& [customer, pence] : answer["customers"].items())
      owed[customer] = pence.get<std::int64_t>();
    for (const auto& e : tx->reports().event_amounts()) owed[e.customer] += e.pence;
    owing = 0;
    for (const auto& [customer, pence] : owed) owing += pence > 0 ? 1 : 0;
  });
  const double aged = median_ms([&] {
    const auto tx = c.store->sync_records().read(c.company_id);
    debtors = rezevo::money::debts_report(*tx, "2026-06-01")["customers"].size();
  });
  std::int64_t taken = 0;
  const double takings = median_ms([&] {
    const auto tx = c.store->sync_records().read(c.company_id);
    const auto answer = rezevo::money::takings_report(*tx, kYearFrom, kYearTo);
    payments = answer["payments"].size();
    taken = 0;
    for (const auto& row : answer["payments"]) taken += row[5].get<std::int64_t>();
  });
  const std::int64_t plain =
      -sum(db,
           "SELECT sum(amount_pence) FROM ledger_entries WHERE company_id = ?1"
           " AND kind = 'payment' AND entry_date BETWEEN ?2 AND ?3",
           c.company_id) -
      sum(db,
          "SELECT sum(json_extract(data, '$.amount_pence')) FROM sync_records"
          " WHERE company_id = ?1 AND entity = 'event' AND NOT deleted AND"
          " json_extract(data, '$.kind') = 'payment' AND"
          " json_extract(data, '$.entry_date') BETWEEN ?2 AND ?3",
          c.company_id);

  const double ratio = aged / aggregate;
  std::printf("full balance aggregate      %8.1f ms\n", aggregate);
  std::printf(
      "aged-debt report            %8.1f ms  (%zu debtors, %.2fx the aggregate; target %.1fx)\n",
      aged, debtors, ratio, kTarget);
  std::printf("takings for a year          %8.1f ms  (%zu rows, %.2fx the aggregate)\n", takings,
              payments, takings / aggregate);
  rezevo::bench::expect(debtors == owing && debtors > 0,
                        std::to_string(debtors) + " debtors in the aged-debt report, " +
                            std::to_string(owing) + " owe by the balances");
  rezevo::bench::expect(taken == plain && taken > 0,
                        "the takings add up to " + std::to_string(taken) + ", a plain sum to " +
                            std::to_string(plain));
  rezevo::bench::check(ratio <= kTarget, "the aged-debt report above its target");
  rezevo::bench::print_machine_load();
  return rezevo::bench::exit_status();
}
