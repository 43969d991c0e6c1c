// What the whole-company benchmarks share: a generated company of an exact size, the fastest of
// a few runs and a process's peak memory.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "bench_run.h"
#include "store/store.h"
#include "sync/demo.h"

namespace rezevo::bench {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start);

// The fastest of a few runs, so another process's burst does not decide the result; one in a
// tiny run.
template <typename Work>
double best_of(int runs, Work&& work) {
  double best = 1e9;
  for (int i = 0; i < sized(runs, 1); ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, seconds_since(start));
  }
  return best;
}

// Live records and ledger rows of a company: what a backup or an export holds.
std::int64_t company_size(store::Store& s, const std::string& company);

// A generated company of exactly `size` records and ledger rows (the ledger makes up what the
// records leave; the demo's change count is no measure, as records change more than once).
sync::DemoCompany make_company(store::Store& s, const std::string& name, std::int64_t size,
                               int customers);

// The process's peak resident memory (VmHWM) in KiB.
long peak_kib(pid_t pid);

}  // namespace rezevo::bench
