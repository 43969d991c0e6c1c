// The carried-over ledger of a generated demo company: years of visits charged at each job's
// price and rhythm, payments after most visits (with a payment method, now and then none, now
// and then for the customer rather than the job), and the odd adjustment, so that benchmarks
// and a first look see realistic balances. The same seed gives the same rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/ledger.h"
#include "store/sync_records.h"

namespace rezevo::money {

struct DemoJob {
  std::string id;
  std::string customer;
  std::int64_t price_pence = 0;
  std::int64_t weeks = 4;
};

// `rows` rows over `jobs` (at least one), ending before `until` (YYYY-MM-DD).
std::vector<store::LedgerEntry> demo_ledger(const std::vector<DemoJob>& jobs,
                                            const std::vector<std::string>& methods,
                                            std::int64_t rows, std::uint64_t seed,
                                            const std::string& until);

// Adds `rows` rows over the company's jobs and payment methods (the ledger step of the demo
// generator); nothing when the company has no job. The caller commits.
void add_demo_ledger(store::RecordTx& tx, std::int64_t rows, std::uint64_t seed,
                     const std::string& until);

}  // namespace rezevo::money
