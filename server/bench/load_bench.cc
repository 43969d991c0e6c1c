// Load test: a generated company of about 60,000 records and 50 simulated devices, each pushing
// batches of changes and pulling what everyone changed, for a fixed time, against real server
// processes: one on SQLite, one on PostgreSQL and two on one PostgreSQL database (when
// REZEVO_BENCH_POSTGRES names a PostgreSQL server; ./dev bench starts one). Meanwhile a second,
// quiet company pushes one change at a time. Reported: pushes per second, pull latency p50/p99,
// the quiet company's push latency, and the end check: every accepted change counted exactly
// once in the server's versions, and every device's copy equal to the server's. Exits non-zero
// when the end check fails or the quiet company's push p99 on SQLite misses its target.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench_run.h"
#include "support/api_client.h"
#include "support/server_process.h"

namespace {

using nlohmann::json;
using rezevo::test::Api;
using rezevo::test::ServerProcess;
using rezevo::test::TempDir;
using Clock = std::chrono::steady_clock;

using rezevo::bench::sized;

const int kDevices = sized(50, 4);
const int kCustomers =
    sized(1250, 20);  // about 60,000 records with their jobs, visits and worksheets
constexpr int kOpsPerPush = 20;
const auto kFlood = sized(std::chrono::seconds(30), std::chrono::seconds(2));
constexpr auto kQuietPause = std::chrono::milliseconds(200);
// The quiet company's push at p99 on SQLite, whose writers take turns by company.
constexpr double kQuietP99TargetMs = 250;
constexpr const char* kQuietPassword = "quiet company password";
constexpr const char* kEntities =
    "customer,address,contact,job,note,round,service,payment_method,tax_code,account,worksheet,"
    "worksheet_item,worksheet_user,worker_perm,handin,event,signoff";

// "entity|uuid" -> version; -1 for a deleted record.
using Versions = std::unordered_map<std::string, std::int64_t>;

struct Setup {
  std::string name;
  std::optional<std::string> postgres;
  int processes = 1;
};

struct Latencies {
  std::vector<double> ms;
  void add(Clock::time_point since) {
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - since).count());
  }
  double at(double q) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))];
  }
};

struct Result {
  std::int64_t records = 0;
  double pushes_per_s = 0;
  double ops_per_s = 0;
  Latencies pull;
  Latencies quiet;
  double busy = 0;  // the machine's processors, share of time busy during the flood
  // Processor time the whole machine spent per push (devices, servers and database together).
  double cpu_ms_per_push() const {
    return pushes_per_s > 0
               ? busy * static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN)) * 1000 / pushes_per_s
               : 0;
  }
  std::vector<std::string> faults;   // of the end check
  std::map<int, int> failed_pushes;  // status (0: no answer) -> pushes sent again
};

// The machine's processor time so far, busy and in all, from /proc/stat (in clock ticks).
struct CpuTime {
  double busy = 0;
  double all = 0;
  static CpuTime now() {
    CpuTime t;
    if (std::FILE* f = std::fopen("/proc/stat", "r")) {
      double v[8] = {};
      if (std::fscanf(f, "cpu %lf %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5], &v[6], &v[7]) == 8) {
        for (double x : v) t.all += x;
        t.busy = t.all - v[3] - v[4];  // idle and waiting for input/output
      }
      std::fclose(f);
    }
    return t;
  }
};

std::string uuid(int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, "00000000-0000-4000-9000-%06d%06d", a % 1000000, b % 1000000);
  return text;
}

std::string sign_in(Api& api, const std::string& email, const std::string& password) {
  const auto r = api.post("/auth/login", {{"email", email}, {"password", password}});
  if (r.status != 200) throw std::runtime_error("sign-in refused: " + r.body);
  return r.json.at("token");
}

// Pulls from `since` to the end, folding the changes into `copy`; false on a failed request.
bool pull_all(Api& api, const std::string& token, std::int64_t& since, std::int64_t& epoch,
              Versions& copy, Latencies* latencies) {
  for (;;) {
    const auto started = Clock::now();
    const auto r =
        api.get("/sync/pull?schema_version=3&limit=2000&entities=" + std::string(kEntities) +
                    "&since=" + std::to_string(since) + "&epoch=" + std::to_string(epoch),
                token);
    if (latencies) latencies->add(started);
    if (r.status != 200) return false;
    for (const auto& c : r.json["changes"])
      copy[c["entity"].get<std::string>() + "|" + c["uuid"].get<std::string>()] =
          c["deleted"].get<bool>() ? -1 : c["version"].get<std::int64_t>();
    since = r.json["next_since"];
    epoch = r.json["epoch"];
    if (!r.json["more"].get<bool>()) return true;
  }
}

// The generated company and the quiet one, made once per store: on PostgreSQL the demo
// generator's many round trips take minutes, and both PostgreSQL setups share the database.
struct Companies {
  TempDir dirs;
  std::string email, password;

  explicit Companies(const std::optional<std::string>& postgres) : dirs(postgres) {
    const auto seeded = rezevo::test::run_server_command(
        dirs, {"seed-demo", "--company", "Load Windows", "--customers", std::to_string(kCustomers),
               "--ledger-rows", sized<std::string>("20000", "200")});
    std::smatch m;
    if (seeded.exit_code != 0 ||
        !std::regex_search(seeded.out, m, std::regex(R"(admin: (\S+)\s+(\S+))")))
      throw std::runtime_error("seed-demo failed: " + seeded.err);
    email = m[1];
    password = m[2];
    const auto quiet_made = rezevo::test::run_server_command(
        dirs,
        {"create-company", "--name", "Quiet Panes", "--admin-name", "Quinn", "--email",
         "quinn@example.com", "--password-stdin"},
        std::string(kQuietPassword) + "\n");
    if (quiet_made.exit_code != 0) throw std::runtime_error("create-company: " + quiet_made.err);
  }
};

Result run(const Setup& setup, const Companies& companies) {
  Result result;
  const TempDir& dirs = companies.dirs;
  const std::string& email = companies.email;
  const std::string& password = companies.password;
  // Op ids unique to this run: a second run on the same company must not meet the first's.
  static int runs = 0;
  const std::string run_tag = std::to_string(++runs) + "-";

  std::vector<std::unique_ptr<ServerProcess>> servers;
  for (int i = 0; i < setup.processes; ++i)
    // Every simulated device connects from this one address.
    servers.push_back(std::make_unique<ServerProcess>(
        dirs, std::vector<std::string>{"--connections-per-client", std::to_string(kDevices + 8)},
        false));
  const auto port_of = [&](int i) { return servers[i % servers.size()]->port(); };

  // Where every device starts: the company as the server has it now.
  Api first(port_of(0));
  const auto admin = sign_in(first, email, password);
  Versions baseline;
  std::int64_t start_since = 0, start_epoch = -1;
  if (!pull_all(first, admin, start_since, start_epoch, baseline, nullptr))
    throw std::runtime_error("the first full pull failed");
  result.records = static_cast<std::int64_t>(baseline.size());
  std::vector<std::string> customers;
  for (const auto& [key, version] : baseline)
    if (key.starts_with("customer|") && version > 0) customers.push_back(key.substr(9));

  std::vector<std::string> tokens;
  for (int d = 0; d < kDevices; ++d) {
    Api api(port_of(d));
    tokens.push_back(sign_in(api, email, password));
  }
  Api quiet_api(port_of(1));
  const auto quiet_token = sign_in(quiet_api, "quinn@example.com", kQuietPassword);

  std::mutex mutex;
  std::map<std::string, std::int64_t> accepted;  // "customer|uuid" -> accepted changes
  std::int64_t pushes = 0, ops = 0;
  std::vector<Versions> copies(kDevices);
  std::vector<std::int64_t> sinces(kDevices, start_since), epochs(kDevices, start_epoch);
  std::vector<std::thread> devices;
  const auto until = Clock::now() + kFlood;
  const auto flood_started = Clock::now();
  const auto cpu_started = CpuTime::now();
  for (int d = 0; d < kDevices; ++d)
    devices.emplace_back([&, d] {
      Api api(port_of(d));
      std::mt19937 random(static_cast<unsigned>(d));
      auto& since = sinces[d];
      auto& epoch = epochs[d];
      Latencies pulls;
      std::map<std::string, std::int64_t> mine;
      std::int64_t my_pushes = 0, my_ops = 0;
      std::set<std::string> counted;
      json previous;
      for (int n = 0; Clock::now() < until; ++n) {
        json batch = json::array();
        for (int i = 0; i < kOpsPerPush; ++i) {
          // Mostly renames of existing customers, some new ones.
          const bool fresh = i % 5 == 0;
          const auto id =
              fresh ? uuid(d + 1, n * kOpsPerPush + i) : customers[random() % customers.size()];
          batch.push_back({{"op_id", "load-" + run_tag + std::to_string(d) + "-" +
                                         std::to_string(n) + "-" + std::to_string(i)},
                           {"entity", "customer"},
                           {"uuid", id},
                           {"op", "upsert"},
                           {"patch",
                            {{"name", "Load " + run_tag + std::to_string(d) + "/" +
                                          std::to_string(n) + "/" + std::to_string(i)}}}});
        }
        // An op counts once, from the first answer that says it was applied: a push without an
        // answer is sent again, as a device's outbox does, and now and then the last push is
        // repeated, as by a device that lost the answer. Neither may apply anything twice.
        const auto count_answer = [&](const json& sent, const rezevo::test::Reply& r) {
          for (std::size_t i = 0; i < sent.size(); ++i)
            if (r.json["results"][i]["status"] == "ok" &&
                counted.insert(sent[i]["op_id"].get<std::string>()).second) {
              ++mine["customer|" + sent[i]["uuid"].get<std::string>()];
              ++my_ops;
            }
        };
        auto r = api.post("/sync/push", {{"schema_version", 3}, {"ops", batch}}, tokens[d]);
        for (int again = 0; r.status != 200 && again < 5; ++again) {
          {
            std::lock_guard lock(mutex);
            ++result.failed_pushes[r.status];
          }
          r = api.post("/sync/push", {{"schema_version", 3}, {"ops", batch}}, tokens[d]);
        }
        if (r.status == 200) {
          ++my_pushes;
          count_answer(batch, r);
        }
        if (n % 10 == 9 && previous.is_array()) {
          const auto repeat =
              api.post("/sync/push", {{"schema_version", 3}, {"ops", previous}}, tokens[d]);
          if (repeat.status == 200) count_answer(previous, repeat);
        }
        previous = batch;
        pull_all(api, tokens[d], since, epoch, copies[d], &pulls);
      }
      std::lock_guard lock(mutex);
      for (const auto& [key, count] : mine) accepted[key] += count;
      pushes += my_pushes;
      ops += my_ops;
      result.pull.ms.insert(result.pull.ms.end(), pulls.ms.begin(), pulls.ms.end());
    });
  std::thread quiet([&] {
    const auto id = uuid(999, 1);
    for (int n = 0; Clock::now() < until; ++n) {
      const auto started = Clock::now();
      const auto r = quiet_api.post(
          "/sync/push",
          {{"schema_version", 3},
           {"ops", json::array({{{"op_id", "quiet-" + run_tag + std::to_string(n)},
                                 {"entity", "customer"},
                                 {"uuid", id},
                                 {"op", "upsert"},
                                 {"patch", {{"name", "Quiet " + std::to_string(n)}}}}})}},
          quiet_token);
      if (r.status == 200) result.quiet.add(started);
      std::this_thread::sleep_for(kQuietPause);
    }
  });
  for (auto& t : devices) t.join();
  quiet.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - flood_started).count();
  const auto cpu = CpuTime::now();
  if (cpu.all > cpu_started.all)
    result.busy = (cpu.busy - cpu_started.busy) / (cpu.all - cpu_started.all);
  result.pushes_per_s = static_cast<double>(pushes) / seconds;
  result.ops_per_s = static_cast<double>(ops) / seconds;

  // Every device catches up once the flood is over: its last pull in the flood can precede
  // other devices' last pushes.
  for (int d = 0; d < kDevices; ++d) {
    Api api(port_of(d));
    if (!pull_all(api, tokens[d], sinces[d], epochs[d], copies[d], nullptr))
      result.faults.push_back("device " + std::to_string(d) + "'s last pull failed");
  }

  // The end check against a fresh full pull.
  Versions server;
  std::int64_t since = 0, epoch = -1;
  if (!pull_all(first, admin, since, epoch, server, nullptr))
    result.faults.push_back("the final full pull failed");
  // Copies are compared by their live records: a full pull sends tombstones only to a device
  // that could have held the record, so whether one arrives depends on who asks.
  const auto live = [](Versions& v) {
    std::erase_if(v, [](const auto& e) { return e.second < 0; });
  };
  live(server);
  for (const auto& [key, count] : accepted) {
    const auto base = baseline.contains(key) ? baseline.at(key) : 0;
    if (!server.contains(key) || server.at(key) != base + count)
      result.faults.push_back(key + ": " + std::to_string(count) + " changes accepted on version " +
                              std::to_string(base) + ", server has version " +
                              (server.contains(key) ? std::to_string(server.at(key)) : "none"));
  }
  for (int d = 0; d < kDevices; ++d) {
    Versions copy = baseline;
    for (const auto& [key, version] : copies[d]) copy[key] = version;
    live(copy);
    if (copy == server) continue;
    std::string example;
    std::size_t differing = 0;
    for (const auto& [key, version] : server)
      if (!copy.contains(key) || copy.at(key) != version) {
        if (differing++ == 0)
          example = key + " at version " + std::to_string(version) + ", device has " +
                    (copy.contains(key) ? std::to_string(copy.at(key)) : "none");
      }
    for (const auto& [key, version] : copy)
      if (!server.contains(key) && differing++ == 0)
        example = key + " at version " + std::to_string(version) + " is not on the server";
    result.faults.push_back("device " + std::to_string(d) +
                            "'s copy differs from the server's in " + std::to_string(differing) +
                            " records, e.g. " + example);
  }
  return result;
}

}  // namespace

int main() {
  // A connection the server has closed must fail the request, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<Setup> setups{{"SQLite, 1 process", std::nullopt, 1}};
  if (const char* pg = std::getenv("REZEVO_BENCH_POSTGRES"); pg && *pg) {
    setups.push_back({"PostgreSQL, 1 process", std::string(pg), 1});
    setups.push_back({"PostgreSQL, 2 processes", std::string(pg), 2});
  } else {
    std::printf("REZEVO_BENCH_POSTGRES is not set: PostgreSQL is left out\n");
  }
  std::printf(
      "%d devices, %d changes per push, %lld s each; quiet company: 1 change every %lld ms\n",
      kDevices, kOpsPerPush, static_cast<long long>(kFlood.count()),
      static_cast<long long>(kQuietPause.count()));
  std::vector<Result> results;
  std::map<std::optional<std::string>, std::unique_ptr<Companies>> made;
  for (const auto& s : setups) {
    std::printf("running: %s ...\n", s.name.c_str());
    std::fflush(stdout);
    auto& companies = made[s.postgres];
    if (!companies) companies = std::make_unique<Companies>(s.postgres);
    results.push_back(run(s, *companies));
    auto& r = results.back();
    std::printf(
        "%-24s %6lld records  %7.1f pushes/s (%7.0f changes/s)  pull p50 %7.1f ms p99 %7.1f ms"
        "  quiet push p50 %7.1f ms p99 %7.1f ms  processors busy %3.0f%% (%.1f ms a push)"
        "  end check: %s\n",
        s.name.c_str(), static_cast<long long>(r.records), r.pushes_per_s, r.ops_per_s,
        r.pull.at(0.5), r.pull.at(0.99), r.quiet.at(0.5), r.quiet.at(0.99), r.busy * 100,
        r.cpu_ms_per_push(), r.faults.empty() ? "ok" : "FAILED");
    for (const auto& [status, count] : r.failed_pushes)
      std::printf("  %d pushes answered %d, sent again\n", count, status);
    for (std::size_t i = 0; i < r.faults.size() && i < 10; ++i)
      std::printf("  %s\n", r.faults[i].c_str());
    rezevo::bench::expect(r.faults.empty(), s.name + ": the end check");
    if (!s.postgres) {
      const double quiet_p99 = r.quiet.at(0.99);
      const bool met = !r.quiet.ms.empty() && quiet_p99 < kQuietP99TargetMs;
      std::printf("quiet push p99 on SQLite during the flood: %.1f ms (target under %.0f ms): %s\n",
                  quiet_p99, kQuietP99TargetMs, met ? "met" : "MISSED");
      rezevo::bench::check(met, "the quiet company's push p99 on SQLite");
    }
    std::fflush(stdout);
  }
  if (results.size() == 3) {
    std::printf("pushes/s, PostgreSQL 1 process / SQLite 1 process: %.2fx\n",
                results[1].pushes_per_s / results[0].pushes_per_s);
    std::printf("pushes/s, PostgreSQL 2 processes / SQLite 1 process: %.2fx (target 1.5x)\n",
                results[2].pushes_per_s / results[0].pushes_per_s);
    // On a machine whose processors are all busy, pushes/s is bounded by the processor time a
    // push costs, whatever the number of server processes.
    std::printf("processor time a push, PostgreSQL 1 process / SQLite: %.2fx, 2 processes: %.2fx\n",
                results[1].cpu_ms_per_push() / results[0].cpu_ms_per_push(),
                results[2].cpu_ms_per_push() / results[0].cpu_ms_per_push());
  }
  return rezevo::bench::exit_status();
}
