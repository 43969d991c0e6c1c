// What every benchmark shares: its tiny run and its exit status.
//
// REZEVO_BENCH_TINY=1 runs a benchmark once on a tiny company, so a test can check in seconds
// that it still runs and prints its lines. Its timing targets then mean nothing and are not
// enforced; a wrong result fails every run.
#pragma once

#include <string>

namespace rezevo::bench {

bool tiny_run();

// `full` normally, `tiny` in a tiny run.
template <typename T>
T sized(T full, T tiny) {
  return tiny_run() ? tiny : full;
}

// A timing target: a missed one is reported and fails the benchmark, except in a tiny run.
void check(bool met, const std::string& what);
// A result that must hold in every run: a wrong one is reported and fails the benchmark.
void expect(bool holds, const std::string& what);

// The machine's load averages, as timings on a shared machine are read beside them.
void print_machine_load();

// 0 when every target counted was met and every result held, else 1.
int exit_status();

}  // namespace rezevo::bench
