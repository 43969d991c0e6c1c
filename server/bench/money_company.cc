#include "money_company.h"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "auth/signup.h"
#include "money/demo_ledger.h"

namespace rezevo::bench {
namespace {

void fill(store::RecordTx& tx, const MoneyCompanyShape& shape) {
  std::mt19937_64 random(42);
  for (const char* m : {"pm-cash", "pm-cheque", "pm-card"})
    tx.put("payment_method", m, {{"name", m}}, "bench");
  std::vector<std::string> jobs;
  for (int c = 0; c < shape.customers; ++c) {
    const std::string customer = "c" + std::to_string(c);
    tx.put("customer", customer, {{"name", "Customer " + std::to_string(c)}}, "bench");
    for (int j = 0; j < 1 + c % 3 / 2; ++j) {
      jobs.push_back(customer + "-j" + std::to_string(j));
      tx.put("job", jobs.back(),
             {{"customer", customer},
              {"price_pence", 1000 + static_cast<int>(random() % 3000)},
              {"frequency_weeks", 1 + static_cast<int>(random() % 8)}},
             "bench");
    }
  }
  for (int e = 0; e < shape.events; ++e) {
    const std::string& job = jobs[random() % jobs.size()];
    const std::string customer = job.substr(0, job.find('-'));
    const bool payment = e % 2 == 1;
    nlohmann::json data = {
        {"kind", payment ? "payment" : "complete"},
        {"customer", customer},
        {"job", job},
        {"entry_date", "2026-0" + std::to_string(1 + e % 9) + "-1" + std::to_string(e % 10)},
        {"amount_pence", payment ? shape.payment_pence : 1500}};
    if (payment) data["payment_method"] = e % 3 ? "pm-cash" : "pm-card";
    tx.put("event", "e" + std::to_string(e), data, "bench");
  }
  money::add_demo_ledger(tx, shape.ledger_rows, 7, "2026-01-01");
}

}  // namespace

MoneyCompany::MoneyCompany(const MoneyCompanyShape& shape) {
  dir = std::filesystem::temp_directory_path() / ("rezevo-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  database = (dir / "bench.db").string();
  store = store::open_store("sqlite:" + database);
  company_id = auth::create_company(
                   store->accounts(),
                   {"Bench Windows", "Bench Admin", "bench@example.com", "a long bench secret"},
                   std::nullopt)
                   .company_id;
  const auto tx = store->sync_records().write(company_id);
  fill(*tx, shape);
  tx->commit();
}

MoneyCompany::~MoneyCompany() {
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace rezevo::bench
