/*
 * Implements the sync test support. One server and one API client are started per suite and kept
 * in static pointers that its tests share. Before each test, SetUp creates a new company through a
 * server command and signs its admin in. Tests build ops with upsert and remove, send them as a
 * person with push, and read them back with pull or with copy, which replays pulls page by page as
 * a fresh device would. SetUpTestSuite must run before SetUp, because SetUp uses dirs_ and the
 * client.
 */
#include "sync/sync_fixture.h"

#include <atomic>

namespace rezevo::test {
namespace {

using nlohmann::json;

constexpr const char* kPassword = "correct horse battery";

// Ids combine the process id with an atomic counter, for example "op-4321-7", so every op built
// within one run has an id of its own, even across threads.
std::string next_op_id() {
  static std::atomic<int> n{0};
  return "op-" + std::to_string(::getpid()) + "-" + std::to_string(++n);
}

// Uses EXPECT, not ASSERT, so a failed login still returns a Person, with the empty defaults for
// id and token.
Person sign_in(Api& api, const std::string& email) {
  const auto r =
      api.post("/auth/login", {{"email", email}, {"password", kPassword}, {"device_name", "test"}});
  EXPECT_EQ(r.status, 200) << r.body;
  return {r.json.value("user_id", ""), r.json.value("token", "")};
}

}  // namespace

json upsert(const std::string& entity, const std::string& uuid, const json& patch) {
  return {{"op_id", next_op_id()},
          {"entity", entity},
          {"uuid", uuid},
          {"op", "upsert"},
          {"patch", patch}};
}

// A delete carries no patch.
json remove(const std::string& entity, const std::string& uuid) {
  return {{"op_id", next_op_id()}, {"entity", entity}, {"uuid", uuid}, {"op", "delete"}};
}

// Objects are built in dependency order: the server uses the temp dirs, and the client uses the
// server's port. Teardown resets them in reverse.
void SyncTest::SetUpTestSuite() {
  dirs_ = std::make_unique<TempDir>();
  server_ = std::make_unique<ServerProcess>(*dirs_);
  api_ = std::make_unique<Api>(server_->port());
}

void SyncTest::TearDownTestSuite() {
  api_.reset();
  server_.reset();
  dirs_.reset();
}

void SyncTest::SetUp() {
  // companies_ counts up across the suite, so each test gets its own company name and admin
  // e-mail. The password goes in on stdin, ended by a newline.
  const std::string n = std::to_string(++companies_);
  const std::string email = "admin" + n + "@example.com";
  const auto made = run_server_command(*dirs_,
                                       {"create-company", "--name", "Company " + n, "--admin-name",
                                        "Ann Admin", "--email", email, "--password-stdin"},
                                       std::string(kPassword) + "\n");
  ASSERT_EQ(made.exit_code, 0) << made.err;
  admin_ = sign_in(api(), email);
}

Person SyncTest::add_person(const std::string& role) {
  static int people = 0;
  // The static counter runs across all tests, so e-mails stay unique on the shared server,
  // whichever company they join.
  const std::string email = "person" + std::to_string(++people) + "@example.com";
  const auto r = api().post("/users",
                            {{"name", "Person " + std::to_string(people)},
                             {"email", email},
                             {"password", kPassword},
                             {"role", role}},
                            admin_.token);
  EXPECT_EQ(r.status, 201) << r.body;
  return sign_in(api(), email);
}

json SyncTest::push(const Person& who, const json& ops) {
  const auto r = api().post("/sync/push", {{"schema_version", 3}, {"ops", ops}}, who.token);
  EXPECT_EQ(r.status, 200) << r.body;
  // Results are matched to ops by position, one result per op.
  EXPECT_EQ(r.json["results"].size(), ops.size()) << r.body;
  return r.json["results"];
}

Reply SyncTest::pull(const Person& who, std::int64_t since, std::int64_t epoch, int limit,
                     const std::string& walk) {
  return api().get("/sync/pull?since=" + std::to_string(since) + "&epoch=" + std::to_string(epoch) +
                       "&limit=" + std::to_string(limit) +
                       "&schema_version=3&entities=customer,address,contact,job,note,round,"
                       "service,payment_method,tax_code,account,worksheet,worksheet_item,"
                       "worksheet_user,worker_perm,handin,event,signoff" +
                       walk,
                   who.token);
}

// Keys are "entity|uuid". A reset answer empties the copy before its changes are applied, and
// deletions erase their key.
json SyncTest::copy(const Person& who) {
  json records = json::object();
  std::int64_t since = 0;
  std::int64_t epoch = -1;
  // Ends when more is false, or after at most 100 pages of the default limit.
  for (int page = 0; page < 100; ++page) {
    const auto r = pull(who, since, epoch);
    EXPECT_EQ(r.status, 200) << r.body;
    if (r.json.value("reset", false)) records = json::object();
    for (const auto& c : r.json["changes"]) {
      const std::string key = c["entity"].get<std::string>() + "|" + c["uuid"].get<std::string>();
      if (c["deleted"].get<bool>())
        records.erase(key);
      else
        records[key] = c["data"];
    }
    since = r.json["next_since"];
    epoch = r.json["epoch"];
    if (!r.json["more"].get<bool>()) break;
  }
  return records;
}

}  // namespace rezevo::test
