/*
 * Pairs a generated company with the real server process that serves it. generated() writes the
 * company through a store it opens and closes itself. The constructor then starts the server on
 * the same directories and signs in as the first generated login. wait_for_job polls a restore job
 * until it stops running.
 */
#include "served_company.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "bench_company.h"
#include "store/store.h"

namespace rezevo::bench {
namespace {

sync::DemoCompany generated(const test::TempDir& dirs, std::int64_t size) {
  std::filesystem::create_directories(dirs.path() / "data");
  // The store is destroyed on return, closing the database before the server opens it.
  const auto s = store::open_store(dirs.database());
  // The customer count is size / 100; 250,000 gives 2,500.
  return make_company(*s, kServedCompanyName, size, static_cast<int>(size / 100));
}

}  // namespace

// Members initialize in declaration order, each using the one before.
ServedCompany::ServedCompany(std::int64_t size)
    : dirs_(std::nullopt),
      made_(generated(dirs_, size)),
      server_(dirs_, {}, false),
      api_(server_.port()),
      session_(test::sign_in(api_, made_.logins.front().email, made_.logins.front().password)) {}

void check_memory_flat(std::int64_t size, const Peak& small, const Peak& large, long allowed_kib) {
  std::printf("memory growth from %lld to %lld records: %.1f MiB (allowed %.1f MiB)\n",
              static_cast<long long>(size), static_cast<long long>(4 * size),
              static_cast<double>(large.kib - small.kib) / 1024,
              static_cast<double>(allowed_kib) / 1024);
  check(large.kib - small.kib <= allowed_kib, "the server's memory grows with the company");
}

long ServedCompany::peak_kib() const {
  return bench::peak_kib(server_.pid());
}

nlohmann::json ServedCompany::wait_for_job(const std::string& job) {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto answer = api_.get("/company/backup/restore/" + job, session_.token);
    // These statuses are retried after the next 100 ms sleep, with no limit.
    if (answer.status == 0 || answer.status == 429 || answer.status >= 502) continue;
    if (answer.status != 200)
      return {{"state", "unreadable (" + std::to_string(answer.status) + ")"}};
    if (answer.json.value("state", "") != "running") return answer.json;
  }
}

}  // namespace rezevo::bench
