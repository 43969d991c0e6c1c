// The sync protocol as a device meets it: first pulls, paging, one answer per change,
// repeated op ids, outdated devices and resets.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>

#include "sync/sync_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

class Protocol : public SyncTest {
 protected:
  // 120 customers, every one but each fourth deleted again; answers the live ones.
  std::map<std::string, json> store_and_delete_most() {
    json ops = json::array();
    std::map<std::string, json> live;
    for (int i = 0; i < 120; ++i) {
      const std::string id = "c" + std::to_string(i);
      ops.push_back(upsert("customer", id, {{"name", id}}));
      if (i % 4 != 0)
        ops.push_back(remove("customer", id));
      else
        live["customer|" + id] = {{"name", id}};
      if (ops.size() >= 90) {
        push(admin_, ops);
        ops = json::array();
      }
    }
    push(admin_, ops);
    return live;
  }
};

TEST_F(Protocol, FirstPullThenPagesInChangeOrder) {
  json ops = json::array();
  for (int i = 1; i <= 5; ++i)
    ops.push_back(
        upsert("round", "r" + std::to_string(i), {{"name", "Area " + std::to_string(i)}}));
  ops.push_back(upsert("customer", "c1", {{"name", "Ann"}}));
  ops.push_back(upsert("ledger_entry", "l1",
                       {{"customer", "c1"},
                        {"entry_date", "2026-01-02"},
                        {"kind", "charge"},
                        {"amount_pence", 1500}}));
  ops.push_back(remove("round", "r2"));
  for (const auto& r : push(admin_, ops)) EXPECT_EQ(r["status"], "ok") << r.dump();

  // A new device: cursor 0, epoch -1.
  const auto first = pull(admin_, 0, -1, 2);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(first.json["reset"].get<bool>());
  EXPECT_TRUE(first.json["more"].get<bool>());
  ASSERT_EQ(first.json["changes"].size(), 2u);
  const std::int64_t epoch = first.json["epoch"];

  std::vector<json> all(first.json["changes"].begin(), first.json["changes"].end());
  std::int64_t since = first.json["next_since"];
  EXPECT_EQ(since, all.back()["seq"]);
  for (int page = 0; page < 10; ++page) {
    const auto r = pull(admin_, since, epoch, 2);
    ASSERT_EQ(r.status, 200);
    EXPECT_FALSE(r.json["reset"].get<bool>());
    for (const auto& c : r.json["changes"]) all.push_back(c);
    since = r.json["next_since"];
    if (!r.json["more"].get<bool>()) break;
  }
  // Five rounds (one of them deleted) and the customer; the carried-over ledger never travels.
  ASSERT_EQ(all.size(), 6u);
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]["seq"], all[i]["seq"]);
  for (const auto& c : all) {
    EXPECT_NE(c["entity"], "ledger_entry");
    for (const char* field :
         {"entity", "uuid", "version", "seq", "data", "updated_by", "updated_at", "deleted"})
      EXPECT_TRUE(c.contains(field)) << field;
    EXPECT_EQ(c["updated_by"], admin_.id);
    if (c["uuid"] == "r2") {
      EXPECT_TRUE(c["deleted"].get<bool>());
      EXPECT_EQ(c["version"], 2);
    }
  }

  // Nothing new: the same cursor and epoch come back, nothing else.
  const auto idle = pull(admin_, since, epoch);
  EXPECT_EQ(idle.json["changes"].size(), 0u);
  EXPECT_EQ(idle.json["next_since"], since);
  EXPECT_FALSE(idle.json["more"].get<bool>());
  // Where the company's changes end, for a device to tell how far its download has come.
  EXPECT_EQ(idle.json["last_seq"], since);

  // A cursor from a fresh device with epoch 0 and a cursor past the company's end both reset.
  EXPECT_TRUE(pull(admin_, 0, 0).json["reset"].get<bool>());
  // A reset starts the copy afresh: live records only, the deleted round left out.
  const auto ahead = pull(admin_, since + 1000, epoch);
  EXPECT_TRUE(ahead.json["reset"].get<bool>());
  EXPECT_EQ(ahead.json["changes"].size(), 5u);
}

// A device's copy as it applies pull pages, counting the tombstones it was sent.
struct Device {
  std::map<std::string, json> records;
  std::int64_t since = 0;
  std::int64_t epoch = -1;
  int tombstones = 0;
  // The walk (one round's pages) as a current client tells the server of it.
  std::int64_t walk_since = 0;
  std::optional<std::int64_t> walk_seq;

  void begin_walk() {
    walk_since = since;
    walk_seq.reset();
  }
  std::string walk() const {
    if (!walk_seq) return "";
    return "&walk_since=" + std::to_string(walk_since) + "&walk_seq=" + std::to_string(*walk_seq);
  }

  // Applies one page; whether another follows.
  bool apply(const json& page) {
    if (page["reset"].get<bool>()) {
      records.clear();
      walk_since = 0;
    }
    walk_seq = page["walk_seq"].get<std::int64_t>();
    for (const auto& c : page["changes"]) {
      const std::string key = c["entity"].get<std::string>() + "|" + c["uuid"].get<std::string>();
      if (c["deleted"].get<bool>()) {
        ++tombstones;
        records.erase(key);
      } else {
        records[key] = c["data"];
      }
    }
    since = page["next_since"];
    epoch = page["epoch"];
    return page["more"].get<bool>();
  }
};

TEST_F(Protocol, ADeviceStartingAfterManyDeletionsGetsOnlyLiveRecordsAndMissesNothingLater) {
  std::map<std::string, json> live = store_and_delete_most();

  // From nothing in one page: the 30 live records, no tombstone.
  Device whole;
  EXPECT_FALSE(whole.apply(pull(admin_, 0, -1).json));
  EXPECT_EQ(whole.tombstones, 0);
  EXPECT_EQ(whole.records, live);

  // From nothing in small pages, while records are deleted, changed and added behind and ahead
  // of the device's cursor; its copy ends exactly as the server's live records.
  Device paged;
  int page = 0;
  for (bool more = true; more; ++page) {
    ASSERT_LT(page, 100);
    const auto r = pull(admin_, paged.since, paged.epoch, 4);
    ASSERT_EQ(r.status, 200) << r.body;
    more = paged.apply(r.json);
    if (page == 2) {
      push(admin_, {remove("customer", "c0"), remove("customer", "c100"),
                    upsert("customer", "c4", {{"name", "Renamed"}}),
                    upsert("customer", "new", {{"name", "New"}})});
      live.erase("customer|c0");
      live.erase("customer|c100");
      live["customer|c4"] = {{"name", "Renamed"}};
      live["customer|new"] = {{"name", "New"}};
      more = true;
    }
  }
  EXPECT_EQ(paged.records, live);
  EXPECT_LE(paged.tombstones, 4) << "tombstones of records the device never held";

  // Later pulls carry on from the cursor: a deletion reaches the device.
  push1(admin_, remove("customer", "c8"));
  live.erase("customer|c8");
  paged.apply(pull(admin_, paged.since, paged.epoch).json);
  EXPECT_EQ(paged.records, live);
}

TEST_F(Protocol, AWalkIsSentNoDeletionOfARecordItNeverHeldButLosesWhatItDeliveredMidWalk) {
  // A walk from nothing in small pages meets each tombstone after its cursor has passed where
  // the record was first stored.
  std::map<std::string, json> live = store_and_delete_most();

  Device quiet;
  quiet.begin_walk();
  for (int page = 0; quiet.apply(pull(admin_, quiet.since, quiet.epoch, 4, quiet.walk()).json);
       ++page)
    ASSERT_LT(page, 100);
  EXPECT_EQ(quiet.tombstones, 0);
  EXPECT_EQ(quiet.records, live);

  // Mid-walk: a record the walk delivered is deleted, and one created during the walk is
  // deleted once delivered. Both must go; nothing else is sent as a deletion.
  Device busy;
  busy.begin_walk();
  bool created = false;
  bool deleted_new = false;
  for (int page = 0, more = 1; more; ++page) {
    ASSERT_LT(page, 100);
    const auto r = pull(admin_, busy.since, busy.epoch, 4, busy.walk());
    ASSERT_EQ(r.status, 200) << r.body;
    more = busy.apply(r.json);
    if (page == 2) {
      ASSERT_TRUE(busy.records.contains("customer|c0"));
      push(admin_, {remove("customer", "c0"), upsert("customer", "new", {{"name", "New"}})});
      created = true;
      more = 1;
    } else if (created && !deleted_new && busy.records.contains("customer|new")) {
      push1(admin_, remove("customer", "new"));
      deleted_new = true;
      more = 1;
    }
  }
  live.erase("customer|c0");
  EXPECT_TRUE(deleted_new);
  EXPECT_EQ(busy.records, live);
  EXPECT_EQ(busy.tombstones, 2);

  // The next walk starts at the cursor: a deletion of a record the device holds reaches it, one
  // of a record created and deleted since does not.
  push(admin_, {remove("customer", "c8"), upsert("customer", "brief", {{"name", "Brief"}}),
                remove("customer", "brief")});
  live.erase("customer|c8");
  busy.begin_walk();
  busy.tombstones = 0;
  while (busy.apply(pull(admin_, busy.since, busy.epoch, 2000, busy.walk()).json)) {
  }
  EXPECT_EQ(busy.records, live);
  EXPECT_EQ(busy.tombstones, 1);
}

// A generated company, as a first sign-in pulls it: no deletion at all.
TEST(FirstSync, AGeneratedCompanyCarriesNoDeletions) {
  TempDir dirs;
  const auto made = run_server_command(
      dirs, {"seed-demo", "--company", "First Walk", "--customers", "500", "--ledger-rows", "100"});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(made.out, m, std::regex(R"(admin: (\S+)\s+(\S+))"))) << made.out;
  ServerProcess server(dirs);
  Api api(server.port());
  const auto login = api.post("/auth/login", {{"email", m[1]}, {"password", m[2]}});
  ASSERT_EQ(login.status, 200) << login.body;
  const std::string token = login.json["token"];

  Device device;
  device.begin_walk();
  int changes = 0;
  for (int page = 0, more = 1; more; ++page) {
    ASSERT_LT(page, 1000);
    const auto r = api.get("/sync/pull?since=" + std::to_string(device.since) +
                               "&epoch=" + std::to_string(device.epoch) +
                               "&limit=2000&schema_version=3" + device.walk(),
                           token);
    ASSERT_EQ(r.status, 200) << r.body;
    changes += static_cast<int>(r.json["changes"].size());
    more = device.apply(r.json);
  }
  EXPECT_GT(changes, 10000);
  EXPECT_EQ(device.tombstones, 0);
}

TEST_F(Protocol, OneAnswerPerChangeInOrderAndEachOpAppliedOnce) {
  const json create = upsert("customer", "c1", {{"name", "Ann"}, {"company_name", "Ann Ltd"}});
  const json bad = upsert("note", "n1", {{"body", "gate code"}});
  const json change = upsert("customer", "c1", {{"company_name", nullptr}, {"name", "Anne"}});
  const auto results = push(admin_, {create, bad, change, create});
  EXPECT_EQ(results[0], (json{{"op_id", create["op_id"]}, {"status", "ok"}, {"version", 1}}));
  EXPECT_EQ(results[1]["op_id"], bad["op_id"]);
  EXPECT_EQ(results[1]["status"], "invalid");
  EXPECT_EQ(results[1]["code"], "invalid");
  EXPECT_EQ(results[1]["message"], "a note needs a customer or a job");
  EXPECT_EQ(results[2]["version"], 2);
  // The same op again in the same batch, and in a later push, answers as the first time.
  EXPECT_EQ(results[3], results[0]);
  EXPECT_EQ(push1(admin_, change), results[2]);
  EXPECT_EQ(push1(admin_, bad), results[1]);

  const auto records = copy(admin_);
  EXPECT_EQ(records["customer|c1"], (json{{"name", "Anne"}}));
  EXPECT_FALSE(records.contains("note|n1"));
  const auto page = pull(admin_, 0, -1);
  ASSERT_EQ(page.json["changes"].size(), 1u);
  EXPECT_EQ(page.json["changes"][0]["version"], 2);

  // Deleting what is already gone is accepted and changes nothing.
  EXPECT_EQ(push1(admin_, remove("customer", "never"))["status"], "ok");
}

TEST_F(Protocol, OutdatedDevicesAndOversizedPushesAreRefused) {
  const std::string too_old = "this app version is too old; please update (needs data schema >= 3)";
  const auto old_push =
      api().post("/sync/push", {{"schema_version", 2}, {"ops", json::array()}}, admin_.token);
  EXPECT_EQ(old_push.status, 426);
  EXPECT_EQ(old_push.detail(), too_old);
  const auto old_pull =
      api().get("/sync/pull?since=0&epoch=-1&limit=2000&schema_version=2", admin_.token);
  EXPECT_EQ(old_pull.status, 426);
  EXPECT_EQ(old_pull.detail(), too_old);

  json ops = json::array();
  for (int i = 0; i < 101; ++i)
    ops.push_back(upsert("round", "r" + std::to_string(i), {{"name", "x"}}));
  const auto big = api().post("/sync/push", {{"schema_version", 3}, {"ops", ops}}, admin_.token);
  EXPECT_EQ(big.status, 422);
  EXPECT_EQ(copy(admin_).size(), 0u);

  EXPECT_EQ(api().get("/sync/pull?since=0&epoch=-1&schema_version=3").status, 401);
  EXPECT_EQ(api().get("/sync/pull?since=zero&epoch=-1&schema_version=3", admin_.token).status, 422);
}

TEST_F(Protocol, CompaniesNeverSeeEachOthersRecords) {
  push1(admin_, upsert("customer", "shared-id", {{"name", "Mine"}}));
  const Person mine = admin_;
  SetUp();  // a second company with its own admin
  EXPECT_EQ(push1(admin_, upsert("customer", "shared-id", {{"reference", "Theirs"}}))["version"],
            1);
  EXPECT_EQ(copy(admin_)["customer|shared-id"], (json{{"reference", "Theirs"}}));
  EXPECT_EQ(copy(mine)["customer|shared-id"], (json{{"name", "Mine"}}));
}

}  // namespace
}  // namespace rezevo::test
