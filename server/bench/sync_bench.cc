// A device's sync on a generated company of at least 200,000 records (the demo generator's
// own code path): pulling a full page of 2,000 changes as an admin, written out as JSON text
// as the server sends it, and pushing a batch of 100 changes through the push checks. Each is
// beside the floor: reading or writing the same rows in the store with plain SQL, in the same
// run. The ratios are printed at the end.
//
// Companies share one store: a second, small company's single push is timed alone and while
// the big company pushes batches without pause, to show how long one company waits on
// another's writes.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "store/sqlite/connection.h"
#include "store/store.h"
#include "sync/demo.h"
#include "sync/pull.h"
#include "sync/push.h"

namespace {

using nlohmann::json;
namespace store = rezevo::store;
namespace sync = rezevo::sync;

constexpr int kCustomers = 4200;
constexpr std::int64_t kMinRecords = 200'000;
constexpr std::int64_t kPage = sync::kMaxPullLimit;
constexpr int kBatch = static_cast<int>(sync::kMaxOpsPerPush);

std::string admin_of(const std::string& database, const std::string& company_id) {
  store::sqlite::Connection db(database);
  auto q = db.prepare(
      "SELECT m.user_id FROM memberships m WHERE m.company_id = ?1 AND m.role = 'admin'");
  q.bind_all(company_id).step();
  return q.text(0);
}

struct Company {
  std::filesystem::path dir;
  std::string database;
  std::unique_ptr<store::Store> store;
  sync::Actor admin;
  std::int64_t records = 0;
  std::int64_t middle = 0;  // a cursor halfway through the changes

  Company() {
    dir =
        std::filesystem::temp_directory_path() / ("rezevo-sync-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    database = (dir / "bench.db").string();
    store = store::open_store("sqlite:" + database);
    sync::DemoOptions o;
    o.company = "Bench Windows";
    o.admin_email = "bench@example.com";
    o.customers = kCustomers;
    o.ledger_rows = 10'000;  // the ledger never travels with the sync
    const auto made = sync::make_demo_company(*store, o);
    records = made.records;
    if (records < kMinRecords)
      throw std::runtime_error("the generated company has only " + std::to_string(records) +
                               " records");
    middle = records / 2;
    admin = {made.company_id, admin_of(database, made.company_id), "admin"};
  }
  ~Company() {
    store.reset();
    std::filesystem::remove_all(dir);
  }
};

Company& company() {
  static Company c;
  return c;
}

// A small company in the same store as the big one.
const sync::Actor& small_company() {
  static const sync::Actor actor = [] {
    auto& c = company();
    sync::DemoOptions o;
    o.company = "Bench Glass";
    o.admin_email = "glass@example.com";
    o.customers = 20;
    o.ledger_rows = 0;
    const auto made = sync::make_demo_company(*c.store, o);
    return sync::Actor{made.company_id, admin_of(c.database, made.company_id), "admin"};
  }();
  return actor;
}

// One push of `count` customer renames as `who`, in its own write transaction.
bool push_renames(const sync::Actor& who, const std::string& tag, int count) {
  json ops = json::array();
  for (int i = 0; i < count; ++i)
    ops.push_back({{"op_id", tag + "-" + std::to_string(i)},
                   {"entity", "customer"},
                   {"uuid", "cust-" + std::to_string(i)},
                   {"op", "upsert"},
                   {"patch", {{"name", "Customer " + tag}}}});
  const auto tx = company().store->sync_records().write(who.company_id);
  const json results = sync::apply_push(*tx, who, ops);
  tx->commit();
  return results.at(0).at("status") == "ok";
}

void BM_Pull(benchmark::State& state) {
  auto& c = company();
  const std::int64_t epoch = c.store->sync_records().read(c.admin.company_id)->epoch();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sync::pull(c.store->sync_records(), c.admin, {c.middle, epoch, kPage, {}}));
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}

// The floor: the same page's rows read with one indexed query, every column copied out.
void BM_RawRead(benchmark::State& state) {
  auto& c = company();
  store::sqlite::Connection db(c.database);
  for (auto _ : state) {
    auto q = db.prepare(
        "SELECT entity, uuid, version, seq, data, deleted, updated_by, updated_at"
        " FROM sync_records WHERE company_id = ?1 AND seq > ?2 ORDER BY seq LIMIT ?3");
    q.bind_all(c.admin.company_id, c.middle, kPage);
    std::size_t bytes = 0;
    while (q.step())
      bytes += q.text(0).size() + q.text(1).size() + q.text(4).size() + q.text(6).size() +
               q.text(7).size() +
               static_cast<std::size_t>(q.integer(2) + q.integer(3) + q.integer(5));
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kPage);
}

// Renames `kBatch` customers; every round gets new op ids, so none is a repeat.
void BM_Push(benchmark::State& state) {
  auto& c = company();
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    json ops = json::array();
    for (int i = 0; i < kBatch; ++i)
      ops.push_back({{"op_id", "bench-" + std::to_string(round) + "-" + std::to_string(i)},
                     {"entity", "customer"},
                     {"uuid", "cust-" + std::to_string(i)},
                     {"op", "upsert"},
                     {"patch", {{"name", "Customer " + std::to_string(round)}}}});
    const auto tx = c.store->sync_records().write(c.admin.company_id);
    const json results = sync::apply_push(*tx, c.admin, ops);
    tx->commit();
    if (results.at(0).at("status") != "ok") state.SkipWithError("push refused");
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The floor: the same rows rewritten with plain updates in one transaction.
void BM_RawWrite(benchmark::State& state) {
  auto& c = company();
  store::sqlite::Connection db(c.database);
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    store::sqlite::Transaction tx(db);
    for (int i = 0; i < kBatch; ++i)
      db.prepare(
            "UPDATE sync_records SET data = ?1, version = version + 1 WHERE company_id = ?2"
            " AND entity = 'customer' AND uuid = ?3")
          .bind_all(json{{"name", "Raw " + std::to_string(round)}}.dump(), c.admin.company_id,
                    "cust-" + std::to_string(i))
          .run();
    tx.commit();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// A single change of the small company, with nothing else writing.
void BM_SmallPushAlone(benchmark::State& state) {
  const auto& small = small_company();
  std::int64_t round = 0;
  for (auto _ : state)
    if (!push_renames(small, "alone-" + std::to_string(++round), 1))
      state.SkipWithError("push refused");
}

// The same single change while the big company pushes full batches, one after another.
void BM_SmallPushBesideHeavy(benchmark::State& state) {
  const auto& small = small_company();
  std::atomic<bool> stop = false;
  std::thread heavy([&] {
    std::int64_t round = 0;
    while (!stop) push_renames(company().admin, "heavy-" + std::to_string(++round), kBatch);
  });
  std::int64_t round = 0;
  for (auto _ : state)
    if (!push_renames(small, "beside-" + std::to_string(++round), 1))
      state.SkipWithError("push refused");
  stop = true;
  heavy.join();
}

BENCHMARK(BM_Pull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Push)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
// Real time: the waiting is for another thread's lock, not this thread's work.
BENCHMARK(BM_SmallPushAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallPushBesideHeavy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, keeping each benchmark's records per second for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (const auto it = run.counters.find("items_per_second"); it != run.counters.end())
        rates[run.benchmark_name()] = it->second.value;
      seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> rates;
  std::map<std::string, double> seconds;  // real time per iteration, in the run's unit
};

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  benchmark::Initialize(&argc, argv);
  const auto& c = company();  // built once, outside every timing
  std::printf("generated company: %lld records\n", static_cast<long long>(c.records));
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [what, raw] : {std::pair{"BM_Pull", "BM_RawRead"}, {"BM_Push", "BM_RawWrite"}})
    if (reporter.rates.contains(what) && reporter.rates.contains(raw))
      std::printf("%s: %.0f records/s, raw %.0f records/s, raw is %.1fx faster\n", what,
                  reporter.rates[what], reporter.rates[raw],
                  reporter.rates[raw] / reporter.rates[what]);
  const auto& t = reporter.seconds;
  if (t.contains("BM_SmallPushAlone") && t.contains("BM_SmallPushBesideHeavy"))
    std::printf(
        "one company's single push: %.2f ms alone, %.2f ms beside another's heavy pushes"
        " (%.1fx)\n",
        t.at("BM_SmallPushAlone"), t.at("BM_SmallPushBesideHeavy"),
        t.at("BM_SmallPushBesideHeavy") / t.at("BM_SmallPushAlone"));
  benchmark::Shutdown();
  return 0;
}
