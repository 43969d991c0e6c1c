// A generated company for the money benchmarks, in a SQLite file of its own that is removed
// with it: customers with one or two jobs, three payment methods, events (visits done and
// payments, half each, spread over 2026) and carried-over ledger rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "store/store.h"

namespace rezevo::bench {

struct MoneyCompanyShape {
  int customers = 5000;
  std::int64_t ledger_rows = 0;
  int events = 0;
  std::int64_t payment_pence = -1500;  // each payment event; a visit is always 15.00
};

struct MoneyCompany {
  explicit MoneyCompany(const MoneyCompanyShape& shape);
  ~MoneyCompany();
  MoneyCompany(const MoneyCompany&) = delete;
  MoneyCompany& operator=(const MoneyCompany&) = delete;

  std::filesystem::path dir;
  std::string database;
  std::string company_id;
  std::unique_ptr<store::Store> store;
};

}  // namespace rezevo::bench
