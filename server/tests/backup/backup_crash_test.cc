// A server killed with SIGKILL while a restore replaces the company: after a restart the old
// data is whole and the job reads as failed, and a new restore may start.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backup/backup_fixture.h"

namespace rezevo::test {
namespace {

constexpr const char* kPassphrase = "green lantern river stone";

TEST(BackupCrash, KilledDuringReplaceLeavesTheOldDataWholeAndTheJobFailed) {
  BackupServer server;
  // Large enough that replacing it takes a while.
  const auto admin = server.seed("Long Round", 200, 150000);
  const auto file = server.download(admin, kPassphrase);
  ASSERT_EQ(file.status, 200);
  ASSERT_EQ(server.api()
                .post("/sync/push",
                      {{"schema_version", 3},
                       {"ops",
                        {{{"op_id", "after-1"},
                          {"entity", "round"},
                          {"uuid", "round-after"},
                          {"op", "upsert"},
                          {"patch", {{"name", "Added After"}}}}}}},
                      admin.token)
                .status,
            200);
  const auto before = server.snapshot(admin.company_id);

  const auto started = server.restore(admin, file.body, kPassphrase, "Long Round");
  ASSERT_EQ(started.status, 202) << started.body;
  const std::string job = started.json.at("job");
  for (;;) {
    const auto state = server.job(admin, job);
    ASSERT_EQ(state.json.at("state"), "running") << "the restore ended before it could be killed";
    if (state.json.at("stage") == "replace") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Into the replacement itself: past the second opening of the file.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  ASSERT_EQ(server.job(admin, job).json.at("state"), "running");
  server.kill_and_restart();

  EXPECT_TRUE(server.snapshot(admin.company_id) == before);
  const auto after = server.job(admin, job);
  ASSERT_EQ(after.status, 200) << after.body;
  EXPECT_EQ(after.json.at("state"), "error");
  // The dead job holds nothing: the restore can be run again.
  const auto again = server.restore(admin, file.body, kPassphrase, "Long Round");
  ASSERT_EQ(again.status, 202) << again.body;
  EXPECT_EQ(server.wait_for_job(admin, again.json.at("job")).at("state"), "done");
}

}  // namespace
}  // namespace rezevo::test
