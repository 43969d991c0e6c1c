// Several devices push while the server is killed with SIGKILL and restarted: every change
// answered "ok" survives exactly once, and sending any change again applies nothing twice.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "sync/sync_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

class Crash : public SyncTest {};

TEST_F(Crash, KilledServerLosesNothingAnsweredAndAppliesNothingTwice) {
  constexpr int kDevices = 3;
  constexpr int kBatches = 40;  // per device, 10 changes each
  std::mutex mutex;
  std::vector<json> sent;    // every op any device sent
  std::set<std::string> ok;  // op_ids answered "ok"
  std::atomic<int> port{server_->port()};

  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d) {
    devices.emplace_back([&, d] {
      for (int b = 0; b < kBatches; ++b) {
        json ops = json::array();
        for (int i = 0; i < 10; ++i) {
          const std::string id =
              "r-" + std::to_string(d) + "-" + std::to_string(b) + "-" + std::to_string(i);
          ops.push_back(upsert("round", id, {{"name", id}}));
        }
        {
          std::lock_guard lock(mutex);
          sent.insert(sent.end(), ops.begin(), ops.end());
        }
        // A device retries its batch until some server answers it, as the outbox does.
        for (int attempt = 0; attempt < 200; ++attempt) {
          Api api(port.load());
          const auto r =
              api.post("/sync/push", {{"schema_version", 3}, {"ops", ops}}, admin_.token);
          if (r.status == 200) {
            std::lock_guard lock(mutex);
            for (const auto& result : r.json["results"])
              if (result["status"] == "ok") ok.insert(result["op_id"].get<std::string>());
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    });
  }

  for (int kill = 0; kill < 3; ++kill) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    server_->kill_hard();
    server_ = std::make_unique<ServerProcess>(*dirs_);
    port = server_->port();
  }
  for (auto& t : devices) t.join();
  api_ = std::make_unique<Api>(server_->port());

  ASSERT_EQ(ok.size(), static_cast<std::size_t>(kDevices * kBatches * 10));
  // Sending everything again changes nothing: each op answers as it did the first time.
  for (std::size_t i = 0; i < sent.size(); i += 100) {
    json batch = json::array();
    for (std::size_t k = i; k < std::min(sent.size(), i + 100); ++k) batch.push_back(sent[k]);
    for (const auto& r : push(admin_, batch))
      EXPECT_EQ(r, (json{{"op_id", r["op_id"]}, {"status", "ok"}, {"version", 1}}));
  }
  std::size_t rounds = 0;
  std::int64_t since = 0;
  std::int64_t epoch = -1;
  for (int page = 0; page < 20; ++page) {
    const auto r = pull(admin_, since, epoch);
    for (const auto& c : r.json["changes"]) {
      EXPECT_EQ(c["version"], 1) << c.dump();
      ++rounds;
    }
    since = r.json["next_since"];
    epoch = r.json["epoch"];
    if (!r.json["more"].get<bool>()) break;
  }
  EXPECT_EQ(rounds, sent.size());
}

}  // namespace
}  // namespace rezevo::test
