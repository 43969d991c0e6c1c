// Two server processes on one database, as behind a load balancer: devices push to either at
// once while others pull from either. Nothing accepted may be lost or applied twice, a repeated
// op changes nothing whichever process gets it, and a pull never skips a change that another
// process commits later with a lower sequence number: each puller's copy, built only from its
// incremental pages, must end equal to the server's.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "support/accounts.h"
#include "support/api_client.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

constexpr int kPushers = 8;
constexpr int kPushesEach = 12;
constexpr int kOpsPerPush = 20;
constexpr int kShared = 10;  // customers every pusher renames, to count versions on
constexpr int kPullers = 4;
constexpr const char* kEntities = "customer";

std::string uuid_of(int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%06d%06d", a, b);
  return text;
}

struct Copy {
  std::map<std::string, std::int64_t> versions;  // uuid -> version
  std::vector<std::string> faults;
};

// Pulls `kEntities` page by page (small pages, so a round spans many requests) until `done`,
// then once more to the end; checks that seq only ever grows.
Copy follow(std::vector<Api*> servers, const std::string& token, const std::atomic<bool>& done) {
  Copy copy;
  std::int64_t since = 0;
  std::int64_t epoch = -1;
  std::size_t turn = 0;
  auto drain = [&] {
    for (;;) {
      auto& api = *servers[turn++ % servers.size()];
      const auto r =
          api.get("/sync/pull?schema_version=3&limit=25&entities=" + std::string(kEntities) +
                      "&since=" + std::to_string(since) + "&epoch=" + std::to_string(epoch),
                  token);
      if (r.status != 200) {
        copy.faults.push_back("pull answered " + std::to_string(r.status) + ": " + r.body);
        return;
      }
      for (const auto& c : r.json["changes"]) {
        const std::int64_t seq = c["seq"];
        if (seq <= since) copy.faults.push_back("seq went back to " + std::to_string(seq));
        since = seq;
        copy.versions[c["uuid"]] = c["version"];
      }
      since = r.json["next_since"];
      epoch = r.json["epoch"];
      if (!r.json["more"].get<bool>()) return;
    }
  };
  while (!done) drain();
  drain();
  return copy;
}

TEST(TwoProcesses, ConcurrentPushesAreKeptOnceAndPullsNeverSkip) {
  TempDir dirs;
  // Without e-mail, sign-up signs the admin in at once. The devices stand in for phones on
  // many addresses; here they share one, so its connection share is raised.
  const std::vector<std::string> devices{"--connections-per-client", "256"};
  ServerProcess first(dirs, devices, /*with_mail=*/false);
  ServerProcess second(dirs, devices, /*with_mail=*/false);
  Api api_first(first.port());
  Api api_second(second.port());
  const auto admin = sign_up(api_first, "Acme Windows", "ann@example.com");
  ASSERT_FALSE(admin.token.empty());
  std::vector<Api*> both{&api_first, &api_second};

  std::atomic<bool> pushing_done{false};
  std::vector<Copy> copies(kPullers);
  std::vector<std::thread> pullers;
  for (int p = 0; p < kPullers; ++p)
    pullers.emplace_back([&, p] {
      Api a(first.port()), b(second.port());
      // Half the pullers start on the other process.
      copies[p] = follow(p % 2 ? std::vector<Api*>{&b, &a} : std::vector<Api*>{&a, &b}, admin.token,
                         pushing_done);
    });

  std::mutex mutex;
  std::vector<std::string> faults;
  std::map<std::string, int> renames;  // shared uuid -> accepted renames
  std::vector<std::thread> pushers;
  for (int d = 0; d < kPushers; ++d)
    pushers.emplace_back([&, d] {
      Api a(first.port()), b(second.port());
      for (int n = 0; n < kPushesEach; ++n) {
        json ops = json::array();
        std::vector<std::string> renamed;
        for (int i = 0; i < kOpsPerPush; ++i) {
          const bool shared = i % 4 == 0;
          const auto uuid =
              shared ? uuid_of(0, (d + n + i) % kShared) : uuid_of(d + 1, n * kOpsPerPush + i);
          if (shared) renamed.push_back(uuid);
          ops.push_back({{"op_id", "op-" + std::to_string(d) + "-" + std::to_string(n) + "-" +
                                       std::to_string(i)},
                         {"entity", "customer"},
                         {"uuid", uuid},
                         {"op", "upsert"},
                         {"patch",
                          {{"name", "Customer " + std::to_string(d) + "/" + std::to_string(n) +
                                        "/" + std::to_string(i)}}}});
        }
        const json body = {{"schema_version", 3}, {"ops", ops}};
        // Each push goes to one process; its exact repeat (a device that lost the answer) to
        // the other, which must answer the same and change nothing.
        auto& to = n % 2 ? b : a;
        auto& again = n % 2 ? a : b;
        const auto r = to.post("/sync/push", body, admin.token);
        const auto repeat = again.post("/sync/push", body, admin.token);
        std::lock_guard lock(mutex);
        if (r.status != 200 || repeat.status != 200) {
          faults.push_back("push answered " + std::to_string(r.status) + "/" +
                           std::to_string(repeat.status) + ": " + r.body + repeat.body);
          continue;
        }
        for (std::size_t i = 0; i < ops.size(); ++i)
          if (r.json["results"][i]["status"] != "ok")
            faults.push_back("refused: " + r.json["results"][i].dump());
        if (repeat.json["results"] != r.json["results"])
          faults.push_back("a repeated push was answered differently");
        for (const auto& uuid : renamed) ++renames[uuid];
      }
    });
  for (auto& t : pushers) t.join();
  pushing_done = true;
  for (auto& t : pullers) t.join();
  for (const auto& f : faults) ADD_FAILURE() << f;

  // The server's copy, pulled fresh from the first process.
  std::atomic<bool> done{true};
  const auto server = follow({&api_first}, admin.token, done);
  const std::size_t created = kPushers * kPushesEach * kOpsPerPush * 3 / 4;
  EXPECT_EQ(server.versions.size(), created + kShared);
  for (const auto& [uuid, count] : renames)
    EXPECT_EQ(server.versions.at(uuid), count) << "renames of " << uuid;
  for (const auto& [uuid, version] : server.versions) {
    if (!renames.contains(uuid)) {
      EXPECT_EQ(version, 1) << uuid;
    }
  }
  for (const auto& copy : copies) {
    for (const auto& f : copy.faults) ADD_FAILURE() << f;
    EXPECT_EQ(copy.versions, server.versions) << "a puller's copy differs from the server's";
  }
}

// One process answers pulls of what it committed itself from memory, the other from the
// database: at every cursor, page size and round, both must send the same page.
TEST(TwoProcesses, EitherProcessAnswersAPullAlike) {
  TempDir dirs;
  ServerProcess first(dirs, {}, /*with_mail=*/false);
  ServerProcess second(dirs, {}, /*with_mail=*/false);
  Api api_first(first.port());
  Api api_second(second.port());
  const auto admin = sign_up(api_first, "Acme Windows", "ann@example.com");
  ASSERT_FALSE(admin.token.empty());

  // Through the first process only: records created, renamed, changed twice in one push,
  // deleted (some in the push that created them), and a note on a customer.
  auto op = [n = 0](const std::string& uuid, const char* what, json patch = {}) mutable {
    json o = {{"op_id", "alike-" + std::to_string(n++)},
              {"entity", "customer"},
              {"uuid", uuid},
              {"op", what}};
    if (what == std::string("upsert")) o["patch"] = std::move(patch);
    return o;
  };
  const std::vector<json> pushes{
      {op(uuid_of(1, 1), "upsert", {{"name", "One"}}),
       op(uuid_of(1, 2), "upsert", {{"name", "Two"}}),
       op(uuid_of(1, 3), "upsert", {{"name", "Three"}})},
      {op(uuid_of(1, 2), "upsert", {{"name", "Two again"}}),
       op(uuid_of(1, 2), "upsert", {{"name", "Two thrice"}}), op(uuid_of(1, 1), "delete"),
       op(uuid_of(1, 4), "upsert", {{"name", "Four"}}), op(uuid_of(1, 4), "delete")},
      {op(uuid_of(1, 3), "upsert", {{"name", "Three again"}}),
       op(uuid_of(1, 5), "upsert", {{"name", "Five"}}), op(uuid_of(1, 3), "delete")},
  };
  for (const auto& ops : pushes) {
    const auto r = api_first.post("/sync/push", {{"schema_version", 3}, {"ops", ops}}, admin.token);
    ASSERT_EQ(r.status, 200) << r.body;
  }

  const auto latest = api_second.get("/sync/pull?schema_version=3&since=0&epoch=-1", admin.token);
  ASSERT_EQ(latest.status, 200) << latest.body;
  const std::int64_t last_seq = latest.json["last_seq"];
  const std::int64_t epoch = latest.json["epoch"];
  ASSERT_GT(last_seq, 10);
  for (std::int64_t since = 0; since <= last_seq; ++since)
    for (const int limit : {1, 3, 1000})
      // A round that began at 0 or at the cursor, with its first page answered at 3 or now.
      for (const auto& walk : std::vector<std::string>{
               "", "&walk_since=0&walk_seq=3",
               "&walk_since=" + std::to_string(since) + "&walk_seq=" + std::to_string(last_seq)}) {
        const auto query = "/sync/pull?schema_version=3&since=" + std::to_string(since) +
                           "&epoch=" + std::to_string(epoch) + "&limit=" + std::to_string(limit) +
                           walk;
        const auto a = api_first.get(query, admin.token);
        const auto b = api_second.get(query, admin.token);
        ASSERT_EQ(a.status, 200) << a.body;
        EXPECT_EQ(a.body, b.body) << query;
      }
}

}  // namespace
}  // namespace rezevo::test
