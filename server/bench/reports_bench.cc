// The reports on a company of 480,000 records (350,000 carried-over ledger rows, 120,000 events
// and the customers and jobs they belong to): the aged-debt report beside the full balance
// aggregate over the same rows, timed in the same run, and the takings for a year. Fails when
// the aged-debt report takes more than 1.5 times the aggregate.
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <unordered_map>
#include <vector>

#include "auth/signup.h"
#include "money/demo_ledger.h"
#include "money/reports.h"
#include "store/sqlite/connection.h"
#include "store/store.h"

namespace {

namespace store = rezevo::store;

constexpr int kCustomers = 5000;
constexpr std::int64_t kLedgerRows = 350'000;
constexpr int kEvents = 120'000;
constexpr int kRuns = 7;
constexpr double kTarget = 1.5;

struct Company {
  std::filesystem::path dir;
  std::string database;
  std::string company_id;
  std::unique_ptr<store::Store> store;

  Company() {
    dir = std::filesystem::temp_directory_path() / ("rezevo-reports-" + std::to_string(getpid()));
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
    for (const char* m : {"pm-cash", "pm-cheque", "pm-card"})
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
      nlohmann::json data = {
          {"kind", payment ? "payment" : "complete"},
          {"customer", customer},
          {"job", job},
          {"entry_date", "2026-0" + std::to_string(1 + e % 9) + "-1" + std::to_string(e % 10)},
          {"amount_pence", payment ? -1400 : 1500}};
      if (payment) data["payment_method"] = e % 3 ? "pm-cash" : "pm-card";
      tx->put("event", "e" + std::to_string(e), data, "bench");
    }
    rezevo::money::add_demo_ledger(*tx, kLedgerRows, 7, "2026-01-01");
    tx->commit();
  }
};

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
  Company c;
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
