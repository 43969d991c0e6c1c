// The open export of a generated company of 60,000 records (synced records and carried-over
// ledger rows) beside its floor in the same run: a plain read of the same rows from the store,
// page by page, entity by entity. Target: at most 2 times the floor. Then the server's peak
// memory (VmHWM) over an export job and its download through HTTP, for companies of 60,000 and
// 240,000 records: the archive is written to a file and sent from it, so nothing may grow with
// the company.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "bench_company.h"
#include "export/export_writer.h"
#include "export/layout.h"
#include "served_company.h"

namespace {

using nlohmann::json;
namespace store = rezevo::store;
using namespace rezevo::bench;

const std::int64_t kRecords = sized<std::int64_t>(60'000, 2'000);
const int kCustomers = sized(600, 20);
constexpr double kTarget = 2.0;
constexpr long kAllowedGrowthKib = 16 * 1024;

// Every row an export holds, read as the export reads it, and nothing done with it.
std::int64_t plain_read(store::Store& s, const std::string& company) {
  std::int64_t rows = 0;
  const auto tx = s.sync_records().read(company);
  auto& copy = tx->company_copy();
  for (const auto& file : rezevo::open_export::record_files()) {
    for (std::int64_t after = 0;;) {
      const auto page = copy.records_of(std::string(file.entity), after, 1000);
      rows += static_cast<std::int64_t>(page.size());
      if (page.size() < 1000) break;
      after = page.back().seq;
    }
  }
  for (std::optional<store::LedgerEntry> after;;) {
    const auto page = copy.ledger_rows(after, 2000);
    rows += static_cast<std::int64_t>(page.size());
    if (page.size() < 2000) break;
    after = page.back();
  }
  return rows;
}

void timings() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("rezevo-export-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto s = store::open_store("sqlite:" + (dir / "bench.db").string());
  const auto company = make_company(*s, "Bench Rounds", kRecords, kCustomers).company_id;

  std::int64_t rows = 0;
  const double read = best_of(3, [&] { rows = plain_read(*s, company); });
  std::size_t bytes = 0;
  const double exported = best_of(3, [&] {
    bytes = 0;
    rezevo::open_export::write_export(*s, company, [&](std::string_view b) { bytes += b.size(); });
  });
  std::printf("company: %lld records and ledger rows; export %.1f MB\n",
              static_cast<long long>(rows), static_cast<double>(bytes) / 1e6);
  std::printf(
      "export %.3f s  floor (read the same rows) %.3f s  ratio %.2f (target at most %.0fx)\n",
      exported, read, exported / read, kTarget);
  expect(rows == kRecords, "the company read back has " + std::to_string(rows) + " rows");
  check(exported / read <= kTarget, "the export above the target");
  std::filesystem::remove_all(dir);
}

// The server's peak memory over one export and its download for a company of `size`.
Peak peak_memory(std::int64_t size) {
  ServedCompany company(size);
  const long started = company.peak_kib();
  const auto job = company.api().send("POST", "/company/export", "",
                                      {{"Authorization", "Bearer " + company.token()}});
  expect(job.status == 202, "the export answered " + std::to_string(job.status));
  const auto id = job.json.value("job", "");
  const auto state = company.wait_for_job(id).value("state", "");
  expect(state == "done", "the export of " + std::to_string(size) + " ended " + state);
  const long exported = company.peak_kib();
  const auto file = company.api().get("/company/export/" + id + "/file", company.token());
  expect(file.status == 200, "the download answered " + std::to_string(file.status));
  const long downloaded = company.peak_kib();
  std::printf(
      "%lld records: server peak memory %.0f MiB after start, %.0f MiB after the export, "
      "%.0f MiB after the download; the archive %.1f MB\n",
      static_cast<long long>(size), static_cast<double>(started) / 1024,
      static_cast<double>(exported) / 1024, static_cast<double>(downloaded) / 1024,
      static_cast<double>(file.body.size()) / 1e6);
  return {downloaded, file.body.size()};
}

}  // namespace

int main() {
  timings();
  const auto small = peak_memory(kRecords);
  const auto large = peak_memory(4 * kRecords);
  check_memory_flat(kRecords, small, large, kAllowedGrowthKib);
  return exit_status();
}
