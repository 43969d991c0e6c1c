// A device's waiting changes against a restore: a push made on the company's data from before
// the restore is refused whole and applies nothing; a push made on the restored data, and one
// from a device that does not say which data it was made on, apply as usual.
#include <gtest/gtest.h>

#include <optional>

#include "backup/backup_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

constexpr const char* kPassphrase = "amber meadow sixty kites";
constexpr const char* kMadeBeforeRestore =
    "These changes were made before the company was restored from a backup, so none of them "
    "were applied.";

json upsert(const std::string& op_id, const std::string& entity, const std::string& uuid,
            const json& patch) {
  return {{"op_id", op_id}, {"entity", entity}, {"uuid", uuid}, {"op", "upsert"}, {"patch", patch}};
}

class RestoreEpoch : public ::testing::Test {
 protected:
  void SetUp() override { admin_ = server_.seed("Epoch Rounds", 6, 20); }

  // The company's own epoch as a device's first pull reads it.
  std::int64_t company_epoch() {
    const auto r =
        server_.api().get("/sync/pull?schema_version=3&since=0&epoch=-1&limit=1", admin_.token);
    EXPECT_EQ(r.status, 200) << r.body;
    // An admin sees the whole company, so their copy's epoch is the company's.
    EXPECT_EQ(r.json.at("epoch"), r.json.at("company_epoch"));
    return r.json.at("company_epoch");
  }

  Reply push(const json& ops, const std::optional<json>& epoch) {
    json body = {{"schema_version", 3}, {"ops", ops}};
    if (epoch) body["company_epoch"] = *epoch;
    return server_.api().post("/sync/push", body, admin_.token);
  }

  void expect_applied(const Reply& r, std::size_t count) {
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.json.at("results").size(), count);
    for (const auto& result : r.json.at("results")) EXPECT_EQ(result.at("status"), "ok") << r.body;
  }

  void restore(const std::string& file) {
    const auto started = server_.restore(admin_, file, kPassphrase, admin_.company_name);
    ASSERT_EQ(started.status, 202) << started.body;
    ASSERT_EQ(server_.wait_for_job(admin_, started.json.at("job")).at("state"), "done");
  }

  std::string some_customer() {
    const auto records = server_.snapshot(admin_.company_id).records;
    for (const auto& [key, value] : records.items())
      if (key.starts_with("customer|")) return key.substr(9);
    return "";
  }

  BackupServer server_;
  Admin admin_;
};

TEST_F(RestoreEpoch, APushMadeBeforeARestoreIsRefusedWholeAndAppliesNothing) {
  const std::int64_t before = company_epoch();
  expect_applied(
      push(json::array({upsert("a-1", "round", "r-said", {{"name", "Said Epoch"}})}), json(before)),
      1);
  expect_applied(
      push(json::array({upsert("a-2", "round", "r-unsaid", {{"name", "No Epoch"}})}), std::nullopt),
      1);
  const auto file = server_.download(admin_, kPassphrase);
  ASSERT_EQ(file.status, 200) << file.body;
  restore(file.body);
  const std::int64_t restored = company_epoch();
  EXPECT_GT(restored, before);
  const auto after_restore = server_.snapshot(admin_.company_id);

  // Changes queued on the old data: a new customer, a rename, a carried-over ledger row.
  const std::string customer = some_customer();
  const json stale = json::array({
      upsert("old-1", "customer", "c-made-before", {{"name", "Made Before"}}),
      upsert("old-2", "round", "r-said", {{"name", "Renamed Before"}}),
      upsert("old-3", "ledger_entry", "l-made-before",
             {{"customer", customer},
              {"entry_date", "2026-01-05"},
              {"kind", "charge"},
              {"amount_pence", 1200}}),
  });
  const auto refused = push(stale, json(before));
  EXPECT_EQ(refused.status, 409) << refused.body;
  EXPECT_EQ(refused.json.at("detail"), kMadeBeforeRestore);
  EXPECT_EQ(server_.snapshot(admin_.company_id), after_restore);

  // Not even their op_ids were kept: made again on the restored data, they apply.
  expect_applied(push(stale, json(restored)), 3);
  const auto records = server_.snapshot(admin_.company_id).records;
  EXPECT_EQ(records.at("customer|c-made-before").at("data").at("name"), "Made Before");
  EXPECT_EQ(records.at("round|r-said").at("data").at("name"), "Renamed Before");

  // A device that does not say applies as before; one that says something else is told why.
  expect_applied(
      push(json::array({upsert("b-1", "round", "r-old-client", {{"name", "Old Client"}})}),
           std::nullopt),
      1);
  for (const json& unreadable : {json("1"), json(1.5), json::array()}) {
    const auto r =
        push(json::array({upsert("c-1", "round", "r-odd", {{"name", "Odd"}})}), unreadable);
    EXPECT_EQ(r.status, 422) << unreadable.dump() << r.body;
  }
  EXPECT_EQ(company_epoch(), restored);
}

}  // namespace
}  // namespace rezevo::test
