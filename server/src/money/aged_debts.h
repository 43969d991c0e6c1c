// What a customer owes, split by how long it has been owed. Payments and credits settle the
// oldest debts first, so what is still owed is the newest debits, as far as they reach.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/report_reads.h"

namespace rezevo::money {

// 0-30, 31-60, 61-90 and over 90 days.
using AgeBands = std::array<std::int64_t, 4>;

struct AgedDebt {
  AgeBands bands{};
  std::string oldest;  // the date of the oldest debit still owed
};

// `debits` newest first (date, then entry order); `balance` above 0; `on` YYYY-MM-DD.
// A balance the debits cannot explain (none left) lies in the newest band.
AgedDebt age_debt(std::int64_t balance, const std::vector<store::DatedAmount>& debits,
                  const std::string& on);

}  // namespace rezevo::money
