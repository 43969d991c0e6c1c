// A device's sync on a generated company of at least 200,000 records (the demo generator's
// own code path): pulling a full page of 2,000 changes as an admin, written out as JSON text
// as the server sends it, and pushing a batch of 100 changes through the push checks. Each is
// beside the floor: reading or writing the same rows in the store with plain SQL, in the same
// run. The ratios are printed at the end.
//
// Compression: the same page compressed as a browser's request gets it (brotli at the answer
// setting) must cost at most twice the uncompressed page; the program fails when it does not.
// And a full page over real HTTP from the real server, with a browser's Accept-Encoding.
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "http/compression.h"
#include "store/sqlite/connection.h"
#include "store/store.h"
#include "support/server_process.h"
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
    store::sqlite::Connection db(database);
    auto q = db.prepare(
        "SELECT m.user_id FROM memberships m WHERE m.company_id = ?1 AND m.role = 'admin'");
    q.bind_all(made.company_id).step();
    admin = {made.company_id, q.text(0), "admin"};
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

// The page as a browser gets it: made, then compressed at the answer setting.
void BM_PullCompressed(benchmark::State& state) {
  auto& c = company();
  const std::int64_t epoch = c.store->sync_records().read(c.admin.company_id)->epoch();
  std::size_t plain = 0;
  std::size_t sent = 0;
  for (auto _ : state) {
    const std::string page =
        sync::pull(c.store->sync_records(), c.admin, {c.middle, epoch, kPage, {}});
    const std::string body = rezevo::http::compress(page, rezevo::http::Coding::brotli,
                                                    rezevo::http::kAnswerBrotliQuality);
    plain = page.size();
    sent = body.size();
    benchmark::DoNotOptimize(body);
  }
  state.counters["page_kb"] = static_cast<double>(plain) / 1024;
  state.counters["sent_kb"] = static_cast<double>(sent) / 1024;
  state.SetItemsProcessed(state.iterations() * kPage);
}

// A running server with a generated company, and its admin signed in.
struct HttpCompany {
  rezevo::test::TempDir dirs;
  std::optional<rezevo::test::ServerProcess> server;
  std::string token;

  HttpCompany() {
    const auto made = rezevo::test::run_server_command(
        dirs, {"seed-demo", "--company", "Bench Http", "--customers", "1000"});
    const auto at = made.out.find("admin: ");
    if (made.exit_code != 0 || at == std::string::npos)
      throw std::runtime_error("seed-demo failed: " + made.err);
    std::string email;
    std::string password;
    std::istringstream(made.out.substr(at + 7)) >> email >> password;
    server.emplace(dirs);
    httplib::Client client("127.0.0.1", server->port());
    const auto res = client.Post(
        "/auth/login", json{{"email", email}, {"password", password}}.dump(), "application/json");
    if (!res || res->status != 200) throw std::runtime_error("sign-in failed");
    token = json::parse(res->body).at("token").get<std::string>();
  }
};

// The first page a new device asks for, over HTTP with a browser's Accept-Encoding; the
// answer is read as it arrives, not decompressed, as the server's cost is what is measured.
void BM_PullHttp(benchmark::State& state) {
  static HttpCompany c;
  httplib::Client client("127.0.0.1", c.server->port());
  client.set_decompress(false);
  client.set_keep_alive(true);
  const httplib::Headers headers = {{"Authorization", "Bearer " + c.token},
                                    {"Accept-Encoding", "gzip, deflate, br, zstd"}};
  const std::string path =
      "/sync/pull?since=0&epoch=-1&limit=2000&schema_version=3&entities=customer,address,"
      "contact,job,note,round,service,payment_method,tax_code,account,worksheet,worksheet_item,"
      "worksheet_user,worker_perm,handin,event,signoff";
  std::size_t sent = 0;
  std::string coding;
  for (auto _ : state) {
    const auto res = client.Get(path, headers);
    if (!res || res->status != 200) {
      state.SkipWithError("pull failed");
      break;
    }
    sent = res->body.size();
    coding = res->get_header_value("Content-Encoding");
  }
  state.SetLabel("Content-Encoding: " + (coding.empty() ? std::string("none") : coding));
  state.counters["sent_kb"] = static_cast<double>(sent) / 1024;
  state.SetItemsProcessed(state.iterations() * kPage);
}

BENCHMARK(BM_Pull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullHttp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Push)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

// The console report, keeping each benchmark's records per second for the ratios.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (const auto it = run.counters.find("items_per_second"); it != run.counters.end())
        rates[run.benchmark_name()] = it->second.value;
  }
  std::map<std::string, double> rates;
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
  benchmark::Shutdown();
  constexpr double kMaxCompressionCost = 2.0;
  if (reporter.rates.contains("BM_Pull") && reporter.rates.contains("BM_PullCompressed")) {
    const double cost = reporter.rates["BM_Pull"] / reporter.rates["BM_PullCompressed"];
    std::printf("a compressed page costs %.2fx the uncompressed page (at most %.1fx)\n", cost,
                kMaxCompressionCost);
    if (cost > kMaxCompressionCost) return 1;
  }
  return 0;
}
