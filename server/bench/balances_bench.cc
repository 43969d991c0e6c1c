// The balances answer and a customer's ledger page on a company with 500,000 carried-over
// ledger rows and 150,000 events, each beside the raw aggregate query over the same rows in
// the same run. The answers are built and written out as JSON text, as the server sends them.
// The ratios are printed at the end.
#include <sodium.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "bench_run.h"
#include "google_bench.h"
#include "money/balances.h"
#include "money_company.h"
#include "store/sqlite/connection.h"
#include "store/store.h"

namespace {

using nlohmann::json;
namespace store = rezevo::store;
using rezevo::bench::sized;

const std::int64_t kLedgerRows = sized<std::int64_t>(500'000, 3'000);
const int kEvents = sized(150'000, 1'000);

// The company, and the customer with the most ledger rows (for the ledger page).
struct Company : rezevo::bench::MoneyCompany {
  Company()
      : MoneyCompany(
            {.customers = sized(5000, 40), .ledger_rows = kLedgerRows, .events = kEvents}) {
    store::sqlite::Connection db(database);
    auto q = db.prepare(
        "SELECT customer FROM ledger_entries WHERE company_id = ?1 GROUP BY customer"
        " ORDER BY count(*) DESC LIMIT 1");
    q.bind_all(company_id).step();
    busiest_customer = q.text(0);
  }
  std::string busiest_customer;
};

Company& company() {
  static Company c;
  return c;
}

void BM_Balances(benchmark::State& state) {
  auto& c = company();
  for (auto _ : state) {
    const auto tx = c.store->sync_records().read(c.company_id);
    benchmark::DoNotOptimize(rezevo::money::balances(tx->ledger()).dump());
  }
}

// The floor: summing every row per customer and per job, with nothing built from it.
void BM_RawBalanceAggregate(benchmark::State& state) {
  auto& c = company();
  store::sqlite::Connection db(c.database);
  for (auto _ : state) {
    std::int64_t total = 0;
    for (const char* by : {"customer", "job"}) {
      auto q = db.prepare(std::string("SELECT ") + by +
                          ", sum(amount_pence) FROM ledger_entries"
                          " WHERE company_id = ?1 GROUP BY " +
                          by);
      q.bind_all(c.company_id);
      while (q.step()) total += q.integer(1);
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_CustomerLedgerPage(benchmark::State& state) {
  auto& c = company();
  for (auto _ : state) {
    const auto tx = c.store->sync_records().read(c.company_id);
    benchmark::DoNotOptimize(
        rezevo::money::ledger_page(tx->ledger(), c.busiest_customer, std::nullopt, 500).dump());
  }
}

// The floor for the page: the customer's rows counted and summed.
void BM_RawCustomerAggregate(benchmark::State& state) {
  auto& c = company();
  store::sqlite::Connection db(c.database);
  for (auto _ : state) {
    auto q = db.prepare(
        "SELECT count(*), sum(amount_pence) FROM ledger_entries"
        " WHERE company_id = ?1 AND customer = ?2");
    q.bind_all(c.company_id, c.busiest_customer).step();
    benchmark::DoNotOptimize(q.integer(1));
  }
}

BENCHMARK(BM_Balances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBalanceAggregate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerLedgerPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawCustomerAggregate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  rezevo::bench::start_google_benchmark(argc, argv);
  company();  // built once, outside every timing
  rezevo::bench::KeptResults results;
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();
  try {
    for (const auto& [what, floor] : {std::pair{"BM_Balances", "BM_RawBalanceAggregate"},
                                      {"BM_CustomerLedgerPage", "BM_RawCustomerAggregate"}})
      std::printf("%s is %.2fx %s\n", what, results.time(what) / results.time(floor), floor);
  } catch (const std::runtime_error& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
