// A generator of realistic companies, for a first look and for benchmarks: areas, services,
// payment methods, customers with addresses, contacts and notes, recurring jobs in round order,
// a year of visits ticked, paid and signed off week by week, and this week's worksheets given
// to staff. Everything is written through the same push and sign-off code as real changes.
#pragma once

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
};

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
