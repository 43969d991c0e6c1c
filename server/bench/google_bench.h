// The benchmarks written with Google Benchmark: their start, and the results kept for the
// ratio lines each prints at its end from its own measurements.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace rezevo::bench {

// Google Benchmark's own start; in a tiny run each benchmark is measured once, briefly.
void start_google_benchmark(int argc, char** argv);

// The console report, keeping each benchmark's real time and items per second by its
// function's name and its argument ("BM_Pull/0"), whatever else the run's name carries.
class KeptResults : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // The real time (in the benchmark's unit) or rate of a benchmark that ran; a missing or failed
  // one throws std::runtime_error rather than leave a ratio unprinted.
  double time(const std::string& name) const;
  double rate(const std::string& name) const;

 private:
  std::map<std::string, double> times_;
  std::map<std::string, double> rates_;
  std::set<std::string> failed_;
};

}  // namespace rezevo::bench
