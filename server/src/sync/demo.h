// A generator of realistic companies, for a first look and for benchmarks: areas, services,
// payment methods, customers with addresses, contacts and notes, recurring jobs in round order,
// a year of visits ticked, paid and signed off week by week, this week's worksheets given to
// staff, and a carried-over ledger of the years before. Everything is written through the same push
// and sign-off code as real changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/store.h"

namespace rezevo::sync {

struct DemoOptions {
  std::string company;
  std::string admin_email;
  int customers = 40;
  int staff = 2;
  unsigned seed = 1;
  // Carried-over ledger rows; none given: about three years of history for each customer.
  std::optional<std::int64_t> ledger_rows;
};

// Ledger rows for about three years of each customer's visits and payments.
constexpr std::int64_t kLedgerRowsPerCustomer = 75;

struct DemoLogin {
  std::string role;
  std::string email;
  std::string password;  // printed to the operator once; stored only as a hash
};

struct DemoCompany {
  std::string company_id;
  std::vector<DemoLogin> logins;
  std::int64_t records = 0;
};

// "admin@" and the company's name in lower-case letters and digits, then ".example".
std::string demo_admin_email(const std::string& company);

DemoCompany make_demo_company(store::Store& store, const DemoOptions& options);

// The first-look demo: made once; when it exists already its people get new passwords, as the
// old ones were never kept. Either way gives the sign-in details to print.
DemoCompany first_look_demo(store::Store& store);

}  // namespace rezevo::sync
