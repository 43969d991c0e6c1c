// The balances answer and a customer's ledger page on a company with 500,000 carried-over
// ledger rows and 150,000 events, each beside the raw aggregate query over the same rows in
// the same run. The answers are built and written out as JSON text, as the server sends them.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "auth/signup.h"
#include "money/balances.h"
#include "money/demo_ledger.h"
#include "store/sqlite/connection.h"
#include "store/store.h"

namespace {

using nlohmann::json;
namespace store = rezevo::store;

constexpr int kCustomers = 5000;
constexpr std::int64_t kLedgerRows = 500'000;
constexpr int kEvents = 150'000;

struct Company {
  std::filesystem::path dir;
  std::string database;
  std::string company_id;
  std::unique_ptr<store::Store> store;
  std::string busiest_customer;

  Company() {
    dir = std::filesystem::temp_directory_path() / ("rezevo-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    database = (dir / "bench.db").string();
    store = store::open_store("sqlite:" + database);
    company_id = rezevo::auth::create_company(
                     store->accounts(),
                     {"Bench Windows", "Bench Admin", "bench@example.com", "a long bench secret"},
                     std::nullopt)
                     .company_id;
    fill();
  }
  ~Company() {
    store.reset();
    std::filesystem::remove_all(dir);
  }

  void fill() {
    const auto tx = store->sync_records().write(company_id);
    std::mt19937_64 random(42);
    for (const char* m : {"pm-cash", "pm-cheque", "pm-gocardless"})
      tx->put("payment_method", m, {{"name", m}}, "bench");
    std::vector<std::string> jobs;
    for (int c = 0; c < kCustomers; ++c) {
      const std::string customer = "c" + std::to_string(c);
      tx->put("customer", customer, {{"name", "Customer " + std::to_string(c)}}, "bench");
      for (int j = 0; j < 1 + c % 3 / 2; ++j) {
        jobs.push_back(customer + "-j" + std::to_string(j));
        tx->put("job", jobs.back(),
                {{"customer", customer},
                 {"price_pence", 1000 + static_cast<int>(random() % 3000)},
                 {"frequency_weeks", 1 + static_cast<int>(random() % 8)}},
                "bench");
      }
    }
    for (int e = 0; e < kEvents; ++e) {
      const std::string& job = jobs[random() % jobs.size()];
      const std::string customer = job.substr(0, job.find('-'));
      const bool payment = e % 2 == 1;
      tx->put("event", "e" + std::to_string(e),
              {{"kind", payment ? "payment" : "complete"},
               {"customer", customer},
               {"job", job},
               {"entry_date", "2026-0" + std::to_string(1 + e % 9) + "-1" + std::to_string(e % 10)},
               {"amount_pence", payment ? -1500 : 1500}},
              "bench");
    }
    rezevo::money::add_demo_ledger(*tx, kLedgerRows, 7, "2026-01-01");
    tx->commit();

    store::sqlite::Connection db(database);
    auto q = db.prepare(
        "SELECT customer FROM ledger_entries WHERE company_id = ?1 GROUP BY customer"
        " ORDER BY count(*) DESC LIMIT 1");
    q.bind_all(company_id).step();
    busiest_customer = q.text(0);
  }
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
  benchmark::Initialize(&argc, argv);
  company();  // built once, outside every timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
