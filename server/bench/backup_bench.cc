// Backup and restore of a generated company of 60,000 records (synced records and carried-over
// ledger rows), each beside its floor in the same run: reading the same rows from the store
// page by page (for the backup), and writing the same rows in one transaction (for the
// restore). Target: at most 3 times the floor, key derivation (Argon2id, a fixed cost whatever
// the size) shown apart. Then the server's peak memory (VmHWM) over a download and a restore
// through HTTP, for companies of 60,000 and 240,000 records: it must not grow with the size
// beyond the file itself, which the HTTP layer holds (compressed, about a tenth of the data).
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "backup/backup_file.h"
#include "backup/restore.h"
#include "bench_company.h"
#include "served_company.h"
#include "store/store.h"
#include "sync/demo.h"

namespace {

using nlohmann::json;
namespace store = rezevo::store;
using namespace rezevo::bench;

constexpr const char* kPassphrase = "bench passphrase with words";
const std::int64_t kRecords = sized<std::int64_t>(60'000, 2'000);
const int kCustomers = sized(600, 20);
constexpr double kTarget = 3.0;

void timings() {
  const auto dir =
      std::filesystem::temp_directory_path() / ("rezevo-backup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto s = store::open_store("sqlite:" + (dir / "bench.db").string());
  const auto company = make_company(*s, "Bench Rounds", kRecords, kCustomers).company_id;

  std::int64_t rows = 0;
  std::vector<store::CopiedRecord> records;
  std::vector<store::LedgerEntry> ledger;
  const double read = best_of(3, [&] {
    records.clear();
    ledger.clear();
    const auto tx = s->sync_records().read(company);
    auto& copy = tx->company_copy();
    for (std::int64_t after = 0;;) {
      auto page = copy.records(after, 1000);
      if (page.empty()) break;
      after = page.back().seq;
      records.insert(records.end(), page.begin(), page.end());
    }
    for (std::optional<store::LedgerEntry> after;;) {
      auto page = copy.ledger_rows(after, 2000);
      if (page.empty()) break;
      after = page.back();
      ledger.insert(ledger.end(), page.begin(), page.end());
    }
  });
  rows = static_cast<std::int64_t>(records.size() + ledger.size());

  std::string file;
  const double backup = best_of(3, [&] {
    file.clear();
    rezevo::backup::write_backup(*s, company, kPassphrase,
                                 [&](std::string_view bytes) { file.append(bytes); });
  });
  const double derive = best_of(3, [] {
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt{};
    if (crypto_pwhash(key.data(), key.size(), kPassphrase, std::strlen(kPassphrase), salt.data(), 3,
                      64u << 20, crypto_pwhash_ALG_ARGON2ID13) != 0)
      throw std::runtime_error("key derivation failed");
  });

  const double write = best_of(3, [&] {
    const auto tx = s->sync_records().write(company);
    auto& copy = tx->company_copy();
    copy.clear();
    copy.add(records);
    tx->ledger().add_many(ledger);
    copy.finish();
    tx->commit();
  });
  const double restore = best_of(3, [&] {
    rezevo::backup::restore_company(*s, company, file, kPassphrase, [](const char*) {});
  });

  const auto ratio = [](double a, double b) { return a / b; };
  std::printf("company: %lld records and ledger rows; backup file %.1f MB\n",
              static_cast<long long>(rows), static_cast<double>(file.size()) / 1e6);
  std::printf("key derivation (Argon2id, once per backup, twice per restore): %.3f s\n", derive);
  std::printf(
      "backup  %.3f s (without key derivation %.3f s)  floor (read the rows) %.3f s  "
      "ratio %.2f (without key derivation %.2f)\n",
      backup, backup - derive, read, ratio(backup, read), ratio(backup - derive, read));
  std::printf(
      "restore %.3f s (without key derivation %.3f s)  floor (write the rows) %.3f s  "
      "ratio %.2f (without key derivation %.2f)\n",
      restore, restore - 2 * derive, write, ratio(restore, write),
      ratio(restore - 2 * derive, write));
  std::printf(
      "target: at most %.0fx the floor, judged without the key derivation (a fixed cost that "
      "makes guessing passphrases slow, the same for any size)\n",
      kTarget);
  expect(rows == kRecords, "the company read back has " + std::to_string(rows) + " rows");
  check(ratio(backup - derive, read) <= kTarget, "backup above the target");
  check(ratio(restore - 2 * derive, write) <= kTarget, "restore above the target");
  std::filesystem::remove_all(dir);
}

// The server's peak memory over one download and one restore of a company of `size`.
Peak peak_memory(std::int64_t size) {
  ServedCompany company(size);
  const auto bearer = "Bearer " + company.token();
  const long started = company.peak_kib();
  const auto file = company.api().send(
      "POST", "/company/backup/download", json{{"passphrase", kPassphrase}}.dump(),
      {{"Authorization", bearer}, {"Content-Type", "application/json"}});
  const long downloaded = company.peak_kib();
  const auto job = company.api().send("POST", "/company/backup/restore", file.body,
                                      {{"Authorization", bearer},
                                       {"Content-Type", "text/plain"},
                                       {"X-BL-Passphrase", "bench%20passphrase%20with%20words"},
                                       {"X-BL-Confirm", "Memory%20Rounds"}});
  expect(file.status == 200 && job.status == 202, "download and restore answered " +
                                                      std::to_string(file.status) + ", " +
                                                      std::to_string(job.status));
  const auto ended = company.wait_for_job(job.json.value("job", ""));
  const auto state = ended.value("state", "");
  expect(state == "done", "the restore of " + std::to_string(size) + " ended " + state + " " +
                              ended.value("message", ""));
  const long restored = company.peak_kib();
  std::printf(
      "%lld records: server peak memory %.0f MiB after start, %.0f MiB after the "
      "download, %.0f MiB after the restore (%s); the file %.1f MB\n",
      static_cast<long long>(size), static_cast<double>(started) / 1024,
      static_cast<double>(downloaded) / 1024, static_cast<double>(restored) / 1024, state.c_str(),
      static_cast<double>(file.body.size()) / 1e6);
  return {restored, file.body.size()};
}

}  // namespace

int main() {
  if (sodium_init() < 0) return 1;
  timings();
  const auto small = peak_memory(kRecords);
  const auto large = peak_memory(4 * kRecords);
  // Beyond the file the HTTP layer holds (and may copy once while reading it), nothing grows.
  const long allowed_kib =
      static_cast<long>(2 * (large.file_bytes - std::min(large.file_bytes, small.file_bytes)) /
                        1024) +
      16 * 1024;
  check_memory_flat(kRecords, small, large, allowed_kib);
  return exit_status();
}
