// Encrypted backups against the real server: the round trip puts back every record, ledger row
// and total; every refused file, passphrase or confirmation leaves the company as it was.
#include <gtest/gtest.h>

#include <thread>

#include "backup/backup_fixture.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

constexpr const char* kPassphrase = "green lantern river stone";
constexpr const char* kDamaged = "The backup file is damaged.";
constexpr const char* kCutShort = "The backup file is incomplete or damaged (it was cut short).";
constexpr const char* kNotBackupOrDamaged =
    "This is not an Orvella! Rezevo backup file, or it is damaged.";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = std::min(text.find('\n', at), text.size());
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// One character of a line changed for another that is still base64.
std::string flip_in_line(const std::string& file, std::size_t line) {
  auto lines = lines_of(file);
  auto& l = lines.at(line);
  auto& c = l[l.size() / 2];
  c = c == 'A' ? 'B' : 'A';
  return joined(lines);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("not in the file: " + from);
  return text.replace(at, from.size(), to);
}

class Backup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new BackupServer();
    admin_ = server_->seed("Clear View", 40, 3000);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  std::string download() {
    const auto r = server_->download(admin_, kPassphrase);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body;
  }

  std::string add_person(const std::string& name, const std::string& email) {
    const auto r = server_->api().post(
        "/users",
        {{"name", name}, {"email", email}, {"password", "a temporary secret"}, {"role", "worker"}},
        admin_.token);
    EXPECT_EQ(r.status, 201) << r.body;
    for (const auto& u : people())
      if (u.at("email") == email) return u.at("id").get<std::string>();
    return "";
  }

  json people() { return server_->api().get("/users", admin_.token).json; }

  json person(const std::string& id) {
    for (const auto& u : people())
      if (u.at("id") == id) return u;
    return json();
  }

  void push(const json& op) {
    const auto r = server_->api().post(
        "/sync/push", {{"schema_version", 3}, {"ops", json::array({op})}}, admin_.token);
    ASSERT_EQ(r.status, 200) << r.body;
    ASSERT_EQ(r.json.at("results").at(0).at("status"), "ok") << r.body;
  }

  static BackupServer* server_;
  static Admin admin_;
};

BackupServer* Backup::server_ = nullptr;
Admin Backup::admin_;

TEST_F(Backup, RoundTripPutsBackEveryRecordLedgerRowAndTotalButNotPeople) {
  const auto removed_later = add_person("Pat Removed", "pat@example.com");
  const auto file = download();
  ASSERT_EQ(file.rfind("ORVELLA-REZEVO-BACKUP\n", 0), 0u);
  const auto before = server_->snapshot(admin_.company_id);
  ASSERT_GT(before.records.size(), 200u);
  ASSERT_EQ(before.ledger.size(), 3000u);

  const auto inspected = server_->inspect(admin_, file, kPassphrase);
  ASSERT_EQ(inspected.status, 200) << inspected.body;
  EXPECT_EQ(inspected.json.at("same_company"), true);
  EXPECT_EQ(inspected.json.at("company_name"), "Clear View");
  EXPECT_EQ(inspected.json.at("records"), before.records.size() + before.ledger.size());
  EXPECT_EQ(inspected.json.at("people"), people().size());
  EXPECT_FALSE(inspected.json.at("made_at").get<std::string>().empty());

  // Changes after the backup: a customer renamed, a new area, a person removed, one added.
  std::string customer;
  for (const auto& [key, value] : before.records.items())
    if (key.rfind("customer|", 0) == 0) customer = key.substr(9);
  push({{"op_id", "after-1"},
        {"entity", "customer"},
        {"uuid", customer},
        {"op", "upsert"},
        {"patch", {{"name", "Someone Else"}}}});
  push({{"op_id", "after-2"},
        {"entity", "round"},
        {"uuid", "round-after"},
        {"op", "upsert"},
        {"patch", {{"name", "New Area"}}}});
  ASSERT_EQ(
      server_->api().patch("/users/" + removed_later, {{"active", false}}, admin_.token).status,
      200);
  const auto added_later = add_person("Newt Added", "newt@example.com");
  ASSERT_FALSE(server_->snapshot(admin_.company_id) == before);

  // The typed name is compared after trimming.
  const auto started = server_->restore(admin_, file, kPassphrase, "  Clear View ");
  ASSERT_EQ(started.status, 202) << started.body;
  const auto job = server_->wait_for_job(admin_, started.json.at("job"));
  ASSERT_EQ(job.at("state"), "done") << job.dump();
  EXPECT_EQ(job.at("result").at("records"), before.records.size() + before.ledger.size());

  const auto after = server_->snapshot(admin_.company_id);
  EXPECT_EQ(after.records, before.records);
  EXPECT_EQ(after.ledger, before.ledger);
  EXPECT_EQ(after.totals, before.totals);
  EXPECT_GT(after.epoch, before.epoch);
  EXPECT_EQ(person(removed_later).at("active"), false);
  EXPECT_EQ(person(added_later).at("active"), true);
  // The restoring admin's session is untouched, and a device's next pull starts again.
  EXPECT_EQ(server_->api().get("/me", admin_.token).status, 200);
  const auto pull = server_->api().get(
      "/sync/pull?schema_version=3&since=1&limit=10&epoch=" + std::to_string(before.epoch),
      admin_.token);
  ASSERT_EQ(pull.status, 200) << pull.body;
  EXPECT_EQ(pull.json.at("reset"), true);
}

TEST_F(Backup, RefusedFilesAreRefusedWithTheirSentenceAndChangeNothing) {
  const auto file = download();
  const auto lines = lines_of(file);
  ASSERT_GE(lines.size(), 4u) << "the file should have at least two chunks";
  const auto last_line = lines.size() - 1;
  const auto before = server_->snapshot(admin_.company_id);

  struct Case {
    const char* name;
    std::string file;
    std::string passphrase;
    const char* sentence;
  };
  const std::vector<Case> cases = {
      {"a byte changed in the first chunk", flip_in_line(file, 2), kPassphrase,
       kNotBackupOrDamaged},
      {"a byte changed in the last chunk", flip_in_line(file, last_line), kPassphrase, kDamaged},
      {"a chunk left out", replaced(file, "\n" + lines.at(3) + "\n", "\n"), kPassphrase, kDamaged},
      {"cut inside a line", file.substr(0, file.size() / 2), kPassphrase, kCutShort},
      {"the last chunk missing", joined({lines.begin(), lines.end() - 1}), kPassphrase, kCutShort},
      {"the wrong passphrase", file, "green lantern river stones", kNotBackupOrDamaged},
      {"not a backup", "Dear diary,\ntoday I made no backup.\n", kPassphrase,
       "This is not an Orvella! Rezevo backup file."},
      {"a newer format", replaced(file, R"("format":1)", R"("format":2)"), kPassphrase,
       "This backup was made by a newer version of Orvella! Rezevo. Update the server and try "
       "again."},
      {"a key setting no server should follow",
       replaced(file, R"("memlimit":67108864)", R"("memlimit":68719476736)"), kPassphrase,
       "This backup file's settings are not valid."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto inspected = server_->inspect(admin_, c.file, c.passphrase);
    EXPECT_EQ(inspected.status, 400) << inspected.body;
    EXPECT_EQ(inspected.detail(), c.sentence);
    const auto started = server_->restore(admin_, c.file, c.passphrase, "Clear View");
    ASSERT_EQ(started.status, 202) << started.body;
    const auto job = server_->wait_for_job(admin_, started.json.at("job"));
    EXPECT_EQ(job.at("state"), "error");
    EXPECT_EQ(job.value("message", ""), c.sentence);
  }

  const auto sent = [&](const std::string& body, const std::string& passphrase,
                        const std::string& confirm) {
    return server_->restore(admin_, body, passphrase, confirm);
  };
  EXPECT_EQ(sent(file, kPassphrase, "clear view").detail(),
            "The name does not match. Type the company name exactly as shown at the top of the "
            "page.");
  EXPECT_EQ(sent("", kPassphrase, "Clear View").detail(), "No file was received.");
  EXPECT_EQ(server_->inspect(admin_, file, "").detail(), "Enter the passphrase.");

  EXPECT_TRUE(server_->snapshot(admin_.company_id) == before);
}

TEST_F(Backup, AnotherCompanysFileIsShownAsSuchAndNeverRestored) {
  const auto other = server_->seed("Far Hills", 5, 50);
  const auto theirs = server_->download(other, kPassphrase);
  ASSERT_EQ(theirs.status, 200);
  const auto before = server_->snapshot(admin_.company_id);

  const auto inspected = server_->inspect(admin_, theirs.body, kPassphrase);
  ASSERT_EQ(inspected.status, 200) << inspected.body;
  EXPECT_EQ(inspected.json.at("same_company"), false);
  EXPECT_EQ(inspected.json.at("company_name"), "Far Hills");
  const auto started = server_->restore(admin_, theirs.body, kPassphrase, "Clear View");
  ASSERT_EQ(started.status, 202);
  const auto job = server_->wait_for_job(admin_, started.json.at("job"));
  EXPECT_EQ(job.at("state"), "error");
  EXPECT_EQ(job.at("message"),
            "This backup belongs to a different company, so it cannot be restored here.");
  EXPECT_TRUE(server_->snapshot(admin_.company_id) == before);
  // Nor can one company follow another's job.
  EXPECT_EQ(server_->job(other, started.json.at("job")).detail(), "no such restore");
  EXPECT_EQ(server_->job(admin_, "not-a-job").detail(), "no such restore");
}

TEST_F(Backup, SecondRestoreWhileOneRunsIsRefused) {
  const auto file = download();
  const auto first = server_->restore(admin_, file, kPassphrase, "Clear View");
  ASSERT_EQ(first.status, 202) << first.body;
  const auto second = server_->restore(admin_, file, kPassphrase, "Clear View");
  EXPECT_EQ(second.status, 409);
  EXPECT_EQ(second.detail(), "A restore is already running for this company.");
  EXPECT_EQ(server_->wait_for_job(admin_, first.json.at("job")).at("state"), "done");
  // Once it has ended, the next may start.
  const auto third = server_->restore(admin_, file, kPassphrase, "Clear View");
  ASSERT_EQ(third.status, 202) << third.body;
  EXPECT_EQ(server_->wait_for_job(admin_, third.json.at("job")).at("state"), "done");
}

TEST_F(Backup, PassphraseRulesForANewBackup) {
  const struct {
    std::string passphrase;
    const char* sentence;
  } refused[] = {
      {"", "Enter a passphrase."},
      {"eleven char",
       "The passphrase must be at least 12 characters. A few words in a row is fine."},
      {"aaaaaaaaaaaa", "That passphrase is too easy to guess. Use a few different words."},
      {"123456789012", "That passphrase is too easy to guess. Use a few different words."},
      {"Password1234", "That passphrase is too easy to guess. Use a few different words."},
      {"abcabcabcabcabc", "That passphrase is too easy to guess. Use a few different words."},
      {std::string(1025, 'x') + "yz!",
       "The passphrase is too long (the limit is 1024 characters)."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.passphrase.substr(0, 20));
    const auto answer = server_->download(admin_, r.passphrase);
    EXPECT_EQ(answer.status, 422);
    EXPECT_EQ(answer.detail(), r.sentence);
  }
  // Twelve characters are enough, and spaces and letters beyond ASCII arrive intact.
  const std::string passphrase = "grüne Wiese über Łódź";
  const auto file = server_->download(admin_, passphrase);
  ASSERT_EQ(file.status, 200) << file.body;
  EXPECT_EQ(server_->inspect(admin_, file.body, passphrase).status, 200);
  EXPECT_EQ(server_->download(admin_, "twelve chars").status, 200);
}

TEST_F(Backup, OnlyAnAdminMayBackUpOrRestore) {
  const auto worker_email = "wendy@example.com";
  add_person("Wendy Worker", worker_email);
  const auto login = server_->api().post(
      "/auth/login", {{"email", worker_email}, {"password", "a temporary secret"}});
  ASSERT_EQ(login.status, 200) << login.body;
  const Admin worker{login.json.at("token"), admin_.company_id, admin_.company_name};
  EXPECT_EQ(server_->download(worker, kPassphrase).status, 403);
  EXPECT_EQ(server_->inspect(worker, "x", kPassphrase).status, 403);
  EXPECT_EQ(server_->restore(worker, "x", kPassphrase, "Clear View").status, 403);
}

}  // namespace
}  // namespace rezevo::test
