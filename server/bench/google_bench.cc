/*
 * Starts Google Benchmark and keeps each run's results for the ratio lines. KeptResults prints to
 * the console as usual and also records real time and items per second by key, marking runs that
 * errored; time and rate throw for keys that failed or never ran, so the benchmarks must have run
 * before they are asked.
 */
#include "google_bench.h"

#include <stdexcept>

#include "bench_run.h"

namespace rezevo::bench {
namespace {

std::string key_of(const benchmark::BenchmarkReporter::Run& run) {
  const auto& name = run.run_name;
  // A benchmark without arguments is keyed by its function name alone, e.g. "BM_Balances".
  return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

double found(const std::map<std::string, double>& results, const std::set<std::string>& failed,
             const std::string& name) {
  const auto it = results.find(name);
  if (it == results.end() || failed.contains(name))
    throw std::runtime_error("no result for " + name);
  return it->second;
}

}  // namespace

void start_google_benchmark(int argc, char** argv) {
  // Google Benchmark keeps pointers into its arguments, so they live as long as the program.
  static std::vector<std::string> args(argv, argv + argc);
  // Inserted at index 1, just after the program name in argv[0].
  if (tiny_run()) args.insert(args.begin() + 1, "--benchmark_min_time=0");
  static std::vector<char*> pointers;
  for (auto& a : args) pointers.push_back(a.data());
  int count = static_cast<int>(pointers.size());
  benchmark::Initialize(&count, pointers.data());
}

void KeptResults::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const auto& run : runs) {
    const auto key = key_of(run);
    if (run.error_occurred) {
      failed_.insert(key);
      continue;
    }
    // A failed run skips this line, but found refuses its key even when an earlier run stored a
    // time under it.
    times_[key] = run.GetAdjustedRealTime();
    if (const auto it = run.counters.find("items_per_second"); it != run.counters.end())
      rates_[key] = it->second.value;
  }
}

double KeptResults::time(const std::string& name) const {
  return found(times_, failed_, name);
}

double KeptResults::rate(const std::string& name) const {
  return found(rates_, failed_, name);
}

}  // namespace rezevo::bench
