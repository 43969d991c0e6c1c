// A device's sync on a generated company of at least 200,000 records (the demo generator's
// own code path): pulling a full page of 2,000 changes as an admin, written out as JSON text
// as the server sends it, and pushing a batch of 100 changes through the push checks. Each is
// beside the floor: reading or writing the same rows in the store with plain SQL, in the same
// run. The ratios are printed at the end. With REZEVO_BENCH_POSTGRES naming a PostgreSQL server
// (a URL without a database; ./dev bench starts one), the pull and the push also run on a
// PostgreSQL copy of the company, side by side.
//
// Compression: the same page compressed as a browser's request gets it (brotli at the answer
// setting) must cost at most twice the uncompressed page; the program fails when it does not.
// And a full page over real HTTP from the real server, with a browser's Accept-Encoding.
#include <libpq-fe.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "bench_run.h"
#include "google_bench.h"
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

using rezevo::bench::sized;

// A tiny run keeps the customers that a push batch renames.
const int kCustomers = sized(4200, 100);
const std::int64_t kMinRecords = sized<std::int64_t>(200'000, 1'000);
constexpr std::int64_t kPage = sync::kMaxPullLimit;
constexpr int kBatch = static_cast<int>(sync::kMaxOpsPerPush);

// Runs one statement on a PostgreSQL server's maintenance database.
void on_postgres_server(const std::string& server, const std::string& sql) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb((server + "/postgres").c_str()),
                                                    PQfinish);
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.c_str()), PQclear);
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
    throw std::runtime_error("PostgreSQL: " + std::string(PQerrorMessage(conn.get())));
}

std::optional<std::string> postgres_server() {
  const char* url = std::getenv("REZEVO_BENCH_POSTGRES");
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

struct Company {
  std::filesystem::path dir;
  std::string database;  // the SQLite file
  std::optional<std::string> postgres;
  std::string pg_name;
  std::unique_ptr<store::Store> store;
  sync::Actor admin;
  std::int64_t records = 0;
  std::int64_t middle = 0;  // a cursor halfway through the changes

  // On SQLite, or on a new database of the PostgreSQL server when one is given.
  explicit Company(std::optional<std::string> on_postgres) : postgres(std::move(on_postgres)) {
    const std::string tag = std::to_string(getpid());
    dir = std::filesystem::temp_directory_path() / ("rezevo-sync-bench-" + tag);
    std::filesystem::create_directories(dir);
    database = (dir / "bench.db").string();
    if (postgres) {
      pg_name = "rezevo_sync_bench_" + tag;
      on_postgres_server(*postgres, "CREATE DATABASE " + pg_name);
      store = store::open_store(*postgres + "/" + pg_name);
    } else {
      store = store::open_store("sqlite:" + database);
    }
    sync::DemoOptions o;
    o.company = "Bench Windows";
    o.admin_email = "bench@example.com";
    o.customers = kCustomers;
    o.ledger_rows = sized(10'000, 100);  // the ledger never travels with the sync
    const auto made = sync::make_demo_company(*store, o);
    records = made.records;
    if (records < kMinRecords)
      throw std::runtime_error("the generated company has only " + std::to_string(records) +
                               " records");
    middle = records / 2;
    admin = {made.company_id, store->accounts().find_login(o.admin_email)->id, "admin"};
  }
  ~Company() {
    store.reset();
    if (postgres) on_postgres_server(*postgres, "DROP DATABASE " + pg_name + " WITH (FORCE)");
    std::filesystem::remove_all(dir);
  }
};

Company& company() {
  static Company c(std::nullopt);
  return c;
}

Company& pg_company() {
  static Company c(postgres_server());
  return c;
}

Company& company_of(const benchmark::State& state) {
  return state.range(0) ? pg_company() : company();
}

// One page of the pull from `since`, as a device asks for it.
sync::PullRequest page_request(std::int64_t since, std::int64_t epoch) {
  sync::PullRequest request;
  request.since = since;
  request.epoch = epoch;
  request.limit = kPage;
  return request;
}

void BM_Pull(benchmark::State& state) {
  auto& c = company_of(state);
  const std::int64_t epoch = c.store->sync_records().read(c.admin.company_id)->epoch();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        sync::pull(c.store->sync_records(), c.admin, page_request(c.middle, epoch)));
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
  auto& c = company_of(state);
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
        sync::pull(c.store->sync_records(), c.admin, page_request(c.middle, epoch));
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
        dirs,
        {"seed-demo", "--company", "Bench Http", "--customers", sized<std::string>("1000", "20")});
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

// The store is the argument: 0 SQLite, 1 PostgreSQL.
// Records per second by the clock, not by this process's processor time: on PostgreSQL, and
// over HTTP, much of the work is done in another process.
BENCHMARK(BM_Pull)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullCompressed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullHttp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Push)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (sodium_init() < 0) return 1;
  rezevo::bench::start_google_benchmark(argc, argv);
  const auto& c = company();  // built once, outside every timing
  std::printf("generated company: %lld records\n", static_cast<long long>(c.records));
  if (postgres_server()) {
    std::printf("generated company on PostgreSQL: %lld records\n",
                static_cast<long long>(pg_company().records));
    benchmark::RegisterBenchmark("BM_Pull", BM_Pull)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_Push", BM_Push)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  rezevo::bench::KeptResults reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  constexpr double kMaxCompressionCost = 2.0;
  try {
    for (const auto& [what, raw] :
         {std::pair{"BM_Pull/0", "BM_RawRead"}, {"BM_Push/0", "BM_RawWrite"}})
      std::printf("%s: %.0f records/s, raw %.0f records/s, raw is %.1fx faster\n", what,
                  reporter.rate(what), reporter.rate(raw),
                  reporter.rate(raw) / reporter.rate(what));
    if (postgres_server())
      for (const std::string what : {"BM_Pull", "BM_Push"}) {
        const double sqlite = reporter.rate(what + "/0"), pg = reporter.rate(what + "/1");
        std::printf(
            "%s: PostgreSQL %.0f records/s, SQLite %.0f records/s, PostgreSQL/SQLite %.2fx\n",
            what.c_str(), pg, sqlite, pg / sqlite);
      }
    const double cost = reporter.rate("BM_Pull/0") / reporter.rate("BM_PullCompressed");
    std::printf("a compressed page costs %.2fx the uncompressed page (at most %.1fx)\n", cost,
                kMaxCompressionCost);
    rezevo::bench::check(cost <= kMaxCompressionCost, "compression");
  } catch (const std::runtime_error& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return rezevo::bench::exit_status();
}
