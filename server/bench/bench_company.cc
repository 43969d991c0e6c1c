/*
 * Builds a company of an exact size for the whole-company benchmarks, times work and reads a
 * process's peak memory from /proc. make_company makes the demo company with no ledger rows, then
 * tops it up with ledger rows to the size asked.
 */
#include "bench_company.h"

#include <fstream>
#include <stdexcept>

#include "money/demo_ledger.h"

namespace rezevo::bench {

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::int64_t company_size(store::Store& s, const std::string& company) {
  const auto tx = s.sync_records().read(company);
  return tx->company_copy().live_records() + tx->company_copy().ledger_row_count();
}

sync::DemoCompany make_company(store::Store& s, const std::string& name, std::int64_t size,
                               int customers) {
  sync::DemoOptions o;
  o.company = name;
  o.admin_email = sync::demo_admin_email(name);
  o.customers = customers;
  o.ledger_rows = 0;
  const auto made = sync::make_demo_company(s, o);
  const auto tx = s.sync_records().write(made.company_id);
  // The ledger fills the gap between the size and the live records: for 60,000 asked and 14,000
  // records, 46,000 rows are added.
  money::add_demo_ledger(*tx, size - company_size(s, made.company_id), 7, "2026-01-01");
  tx->commit();
  if (company_size(s, made.company_id) != size)
    throw std::runtime_error("the generated company is not of the size asked for");
  return made;
}

long peak_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace rezevo::bench
