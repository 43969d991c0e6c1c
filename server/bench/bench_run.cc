/*
 * Holds the tiny-run flag and two process-wide counts, missed targets and wrong results, which
 * exit_status turns into the exit code; check counts only outside a tiny run, expect in every run.
 */
#include "bench_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

namespace rezevo::bench {
namespace {

int missed = 0;
int wrong = 0;

}  // namespace

bool tiny_run() {
  // Read once and cached; only the exact value "1" makes a tiny run.
  static const bool tiny = [] {
    const char* value = std::getenv("REZEVO_BENCH_TINY");
    return value && std::string_view(value) == "1";
  }();
  return tiny;
}

void check(bool met, const std::string& what) {
  if (met) return;
  std::printf("MISSED%s: %s\n", tiny_run() ? " (not counted in a tiny run)" : "", what.c_str());
  if (!tiny_run()) ++missed;
}

void expect(bool holds, const std::string& what) {
  if (holds) return;
  std::printf("WRONG: %s\n", what.c_str());
  ++wrong;
}

void print_machine_load() {
  std::ifstream file("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  // Nothing is printed when /proc/loadavg cannot be read or parsed.
  if (file >> one >> five >> fifteen)
    std::printf("machine load: %.2f, %.2f, %.2f (1, 5, 15 min) on %u processors\n", one, five,
                fifteen, std::thread::hardware_concurrency());
}

int exit_status() {
  return missed == 0 && wrong == 0 ? 0 : 1;
}

}  // namespace rezevo::bench
