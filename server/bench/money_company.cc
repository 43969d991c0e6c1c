/*
 * Builds a throwaway company for the money benchmarks. The constructor makes a temporary directory
 * named by process id, opens a SQLite store there, creates the company through signup, and fills
 * it inside one write transaction. fill() sends customers, jobs, payment methods and events
 * through RecordWriter into the transaction's company copy, then adds demo ledger rows. The random
 * generator has a fixed seed, so the same shape always gives the same company. The destructor
 * closes the store, then deletes the directory.
 */
#include "money_company.h"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "auth/signup.h"
#include "money/demo_ledger.h"

namespace rezevo::bench {
namespace {

constexpr std::size_t kBatch = 5000;

// The company's records, written a batch at a time as a restore writes them: one statement a
// record, without the version and change counting of a push.
class RecordWriter {
 public:
  // copy_ refers into the transaction, so a RecordWriter must not outlive tx.
  explicit RecordWriter(store::RecordTx& tx) : copy_(tx.company_copy()) {}

  void add(const char* entity, std::string uuid, const nlohmann::json& data) {
    batch_.push_back({entity, std::move(uuid), 1, 0, data.dump(), "bench", "2026-01-01T00:00:00Z"});
    // Writing as soon as the batch is full keeps batch_ at most kBatch records long.
    if (batch_.size() == kBatch) write();
  }
  // Writes what is left and moves the change counter past every record.
  void finish() {
    // The last, partly filled batch has to be written before copy_.finish(), or those records
    // would miss it.
    write();
    copy_.finish();
  }

 private:
  void write() {
    // When the record count is an exact multiple of kBatch, finish() finds batch_ empty and skips
    // the add.
    if (!batch_.empty()) copy_.add(batch_);
    batch_.clear();
  }

  store::CompanyCopy& copy_;
  std::vector<store::CopiedRecord> batch_;
};

void fill(store::RecordTx& tx, const MoneyCompanyShape& shape) {
  std::mt19937_64 random(42);
  RecordWriter records(tx);
  for (const char* m : {"pm-cash", "pm-cheque", "pm-card"})
    records.add("payment_method", m, {{"name", m}});
  std::vector<std::string> jobs;
  for (int c = 0; c < shape.customers; ++c) {
    const std::string customer = "c" + std::to_string(c);
    records.add("customer", customer, {{"name", "Customer " + std::to_string(c)}});
    // c % 3 / 2 is 1 only when c % 3 == 2, so every third customer gets two jobs; 5000 customers
    // give 6666 jobs.
    for (int j = 0; j < 1 + c % 3 / 2; ++j) {
      jobs.push_back(customer + "-j" + std::to_string(j));
      records.add("job", jobs.back(),
                  {{"customer", customer},
                   {"price_pence", 1000 + static_cast<int>(random() % 3000)},
                   {"frequency_weeks", 1 + static_cast<int>(random() % 8)}});
    }
  }
  for (int e = 0; e < shape.events; ++e) {
    // The customer id is the job id up to its first '-'; "c12-j1" gives "c12".
    const std::string& job = jobs[random() % jobs.size()];
    const std::string customer = job.substr(0, job.find('-'));
    const bool payment = e % 2 == 1;
    nlohmann::json data = {
        {"kind", payment ? "payment" : "complete"},
        {"customer", customer},
        {"job", job},
        {"entry_date", "2026-0" + std::to_string(1 + e % 9) + "-1" + std::to_string(e % 10)},
        {"amount_pence", payment ? shape.payment_pence : 1500}};
    // Events with e a multiple of 3 pay by card and the rest by cash, so no event uses pm-cheque.
    if (payment) data["payment_method"] = e % 3 ? "pm-cash" : "pm-card";
    records.add("event", "e" + std::to_string(e), data);
  }
  records.finish();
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
  // Nothing is committed until every record and ledger row is written; if fill throws, no commit
  // is made.
  tx->commit();
}

MoneyCompany::~MoneyCompany() {
  // The store is released first so the database is closed before its file is deleted.
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace rezevo::bench
