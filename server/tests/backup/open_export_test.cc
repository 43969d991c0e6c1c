// The open export against the real server: a company exported and imported into a new one
// comes back record for record with the same balances; text that a spreadsheet would run is
// written escaped and read back unchanged; people go out without any secret; and hostile or
// broken archives are refused with a sentence naming what is wrong, changing nothing.
#include <gtest/gtest.h>

#include <map>

#include "backup/backup_fixture.h"
#include "import/zip_archive.h"
#include "support/accounts.h"

namespace rezevo::test {
namespace {

using nlohmann::json;
using Members = std::map<std::string, std::string>;

constexpr const char* kFormula = "=HYPERLINK(\"http://example.com\",\"Pay here\")";

Members unpacked(const std::string& zip) {
  const import::ZipArchive archive(zip);
  Members out;
  for (const auto& m : archive.members())
    archive.unpack(m, 64u << 20, [&](std::string_view bytes) { out[m.name] += bytes; });
  return out;
}

std::string zipped(const Members& members) {
  return zip_of({members.begin(), members.end()});
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find("\r\n"));
}

class OpenExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new BackupServer();
    source_ = new Admin(server_->seed("Export Source", 30, 400));
    push(*source_, "customer", "formula-customer", {{"name", kFormula}, {"reference", "'quoted"}});
    push(*source_, "customer", "plain-customer",
         {{"name", "Łódź Müller, \"Ltd\"\nsecond line"}, {"company_name", ""}});
    push(*source_, "note", "formula-note",
         {{"customer", "formula-customer"}, {"body", "@SUM(A1:A9) -1 +2"}});
    const auto started = api().send("POST", "/company/export", "", auth(*source_));
    const auto done = server_->wait_for_job(*source_, started.json.at("job"));
    if (done.at("state") != "done") throw std::runtime_error("export: " + done.dump());
    const auto file = api().get(
        "/company/export/" + started.json.at("job").get<std::string>() + "/file", source_->token);
    if (file.status != 200) throw std::runtime_error("download: " + file.body);
    export_ = new std::string(file.body);
  }
  static void TearDownTestSuite() {
    delete export_;
    delete source_;
    delete server_;
  }

  static Api& api() { return server_->api(); }
  static httplib::Headers auth(const Admin& admin) {
    return {{"Authorization", "Bearer " + admin.token},
            {"Content-Type", "application/octet-stream"}};
  }
  static void push(const Admin& admin, const std::string& entity, const std::string& uuid,
                   const json& patch) {
    static int ops = 0;
    const auto r =
        api().post("/sync/push",
                   {{"schema_version", 3},
                    {"ops", json::array({{{"op_id", "export-op-" + std::to_string(++ops)},
                                          {"entity", entity},
                                          {"uuid", uuid},
                                          {"op", "upsert"},
                                          {"patch", patch}}})}},
                   admin.token);
    if (r.status != 200 || r.json.at("results").at(0).at("status") != "ok")
      throw std::runtime_error("push: " + r.body);
  }

  Admin new_company() {
    const auto name = "Arriving " + std::to_string(++companies_);
    const auto s = sign_up(api(), name, "arriving" + std::to_string(companies_) + "@example.com");
    return {s.token, s.tenant_id, name};
  }

  Reply import(const Admin& admin, const std::string& zip) {
    return api().send("POST", "/company/export/import", zip, auth(admin));
  }

  static BackupServer* server_;
  static Admin* source_;
  static std::string* export_;
  static int companies_;
};

BackupServer* OpenExport::server_ = nullptr;
Admin* OpenExport::source_ = nullptr;
std::string* OpenExport::export_ = nullptr;
int OpenExport::companies_ = 0;

TEST_F(OpenExport, ImportsIntoANewCompanyWithEveryRecordAndBalanceTheSame) {
  const auto admin = new_company();
  const auto inspected = api().send("POST", "/company/export/inspect", *export_, auth(admin));
  ASSERT_EQ(inspected.status, 200) << inspected.body;
  EXPECT_EQ(inspected.json.at("customers"), 32);

  const auto started = import(admin, *export_);
  ASSERT_EQ(started.status, 202) << started.body;
  const auto job = server_->wait_for_job(admin, started.json.at("job"));
  ASSERT_EQ(job.at("state"), "done") << job.dump();

  auto before = server_->snapshot(source_->company_id);
  const auto after = server_->snapshot(admin.company_id);
  // Rights given to the source's people do not pass to a company they are not in.
  int rights = 0;
  for (auto it = before.records.begin(); it != before.records.end();) {
    const bool right =
        it.key().starts_with("worksheet_user|") || it.key().starts_with("worker_perm|");
    rights += right ? 1 : 0;
    it = right ? before.records.erase(it) : std::next(it);
  }
  EXPECT_GT(rights, 0);
  EXPECT_EQ(after.records.size(), before.records.size());
  for (const auto& [key, record] : before.records.items())
    EXPECT_EQ(after.records.value(key, json()), record) << key;
  EXPECT_EQ(after.ledger, before.ledger);
  EXPECT_EQ(after.totals, before.totals);
  // Every device of the new company starts again, so only its data epoch differs.
  auto balances = api().get("/balances", admin.token).json;
  auto source_balances = api().get("/balances", source_->token).json;
  EXPECT_GT(balances.at("epoch"), source_balances.at("epoch"));
  balances.erase("epoch");
  source_balances.erase("epoch");
  EXPECT_EQ(balances, source_balances);
  EXPECT_EQ(after.records.at("customer|formula-customer").at("data").at("name"), kFormula);
  EXPECT_EQ(after.records.at("customer|formula-customer").at("data").at("reference"), "'quoted");

  const auto again = import(admin, *export_);
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.json.at("detail"),
            "This company already has areas or customers, so an export can no longer be "
            "imported.");
}

TEST_F(OpenExport, WritesFormulasEscapedAndPeopleWithoutSecrets) {
  const auto files = unpacked(*export_);
  for (const auto* name : {"areas.csv", "customers.csv", "jobs.csv", "events.csv", "ledger.csv",
                           "people.csv", "README.txt", "orvella-rezevo-export.json"})
    EXPECT_TRUE(files.contains(name)) << name;
  const auto& customers = files.at("customers.csv");
  EXPECT_TRUE(
      customers.starts_with("\xEF\xBB\xBF"
                            "id,version,updated_by,updated_at,name,"));
  EXPECT_NE(customers.find(R"x("'=HYPERLINK(""http://example.com"",""Pay here"")")x"),
            std::string::npos);
  EXPECT_NE(customers.find("''quoted"), std::string::npos);
  EXPECT_NE(customers.find("\"Łódź Müller, \"\"Ltd\"\"\nsecond line\",\"\","), std::string::npos);
  EXPECT_NE(files.at("notes.csv").find("'@SUM(A1:A9) -1 +2"), std::string::npos);
  EXPECT_EQ(first_line(files.at("people.csv")),
            "\xEF\xBB\xBF"
            "id,name,email,role,active");
  EXPECT_EQ(first_line(files.at("jobs.csv")).find("_pence"), std::string::npos);
  const auto manifest = json::parse(files.at("orvella-rezevo-export.json"));
  EXPECT_EQ(manifest.at("format"), 1);
  EXPECT_EQ(manifest.at("rows").at("customers.csv"), 32);
  for (const auto& [name, text] : files)
    EXPECT_EQ(text.find("argon2"), std::string::npos) << name << " holds a password hash";
}

TEST_F(OpenExport, RefusesBrokenArchivesWithASentenceAndChangesNothing) {
  const auto files = unpacked(*export_);
  const auto changed = [&](const std::string& name, const std::string& from,
                           const std::string& to) {
    auto copy = files;
    auto& text = copy.at(name);
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no " + from + " in " + name);
    text.replace(at, from.size(), to);
    return zipped(copy);
  };
  // The row number a spreadsheet shows for the line holding `needle`.
  const auto row_of = [&](const std::string& name, const std::string& needle) {
    const auto& text = files.at(name);
    const auto at = static_cast<long>(text.find(needle));
    return std::to_string(std::count(text.begin(), text.begin() + at, '\n') + 1);
  };
  const auto without = [&](const std::string& name) {
    auto copy = files;
    copy.erase(name);
    return zipped(copy);
  };
  const auto first_job_row = files.at("jobs.csv").find("\r\n") + 2;
  const auto job_row =
      files.at("jobs.csv")
          .substr(first_job_row, files.at("jobs.csv").find("\r\n", first_job_row) - first_job_row);
  auto newer = json::parse(files.at("orvella-rezevo-export.json"));
  newer["format"] = 2;
  auto newer_files = files;
  newer_files["orvella-rezevo-export.json"] = newer.dump();

  struct Case {
    std::string what;
    std::string zip;
    std::string sentence;
  };
  const std::vector<Case> cases = {
      {"not a zip", "id,name\r\n1,x\r\n", "This is not an Orvella! Rezevo export."},
      {"no manifest", without("orvella-rezevo-export.json"),
       "This is not an Orvella! Rezevo export."},
      {"a newer format", zipped(newer_files),
       "This export was made by a newer version of Orvella! Rezevo. Update the server and try "
       "again."},
      {"a missing file", without("jobs.csv"), "The export has no file jobs.csv."},
      {"a renamed column", changed("customers.csv", ",name,", ",full_name,"),
       "The first row of customers.csv does not name the columns of an Orvella! Rezevo "
       "export."},
      {"a cell too many", changed("jobs.csv", job_row, job_row + ",2026-12-01"),
       "jobs.csv, row 2: this is not valid CSV (a quoted cell is not closed, or the row has "
       "the wrong number of cells)."},
      {"a note of no customer", changed("notes.csv", "formula-customer", "nobody-at-all"),
       "notes.csv, row " + row_of("notes.csv", "formula-note") +
           ": the column customer names a row that is not in the export."},
      {"a bad version", changed("customers.csv", "formula-customer,1,", "formula-customer,0,"),
       "customers.csv, row " + row_of("customers.csv", "formula-customer") +
           ": the value in the column version is not valid."},
      {"a text too long", changed("customers.csv", "''quoted", std::string(501, 'x')),
       "customers.csv, row " + row_of("customers.csv", "formula-customer") +
           ": the value in the column reference is not valid."},
      {"an unclosed quote", changed("areas.csv", "\r\n", "\r\n\"open"),
       "areas.csv, row 2: this is not valid CSV (a quoted cell is not closed, or the row has "
       "the wrong number of cells)."},
  };
  // One empty company refuses them all, and stays as it was.
  const auto admin = new_company();
  const auto before = server_->snapshot(admin.company_id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto inspected = api().send("POST", "/company/export/inspect", c.zip, auth(admin));
    EXPECT_EQ(inspected.status, 400);
    EXPECT_EQ(inspected.json.value("detail", ""), c.sentence);
    const auto started = import(admin, c.zip);
    ASSERT_EQ(started.status, 202) << started.body;
    const auto job = server_->wait_for_job(admin, started.json.at("job"));
    EXPECT_EQ(job.at("state"), "error");
    EXPECT_EQ(job.value("message", ""), c.sentence);
    EXPECT_EQ(server_->snapshot(admin.company_id), before);
  }
}

TEST_F(OpenExport, IsForAdminsAndOnlyTheirOwnCompanysFile) {
  const auto other = new_company();
  const auto started = api().send("POST", "/company/export", "", auth(other));
  ASSERT_EQ(started.status, 202);
  const auto id = started.json.at("job").get<std::string>();
  // Another company's admin cannot fetch it, and nobody can without signing in.
  EXPECT_EQ(api().get("/company/export/" + id + "/file", source_->token).status, 404);
  EXPECT_EQ(api().get("/company/export/" + id + "/file").status, 401);
  EXPECT_EQ(server_->wait_for_job(other, id).at("state"), "done");
  const auto file = api().get("/company/export/" + id + "/file", other.token);
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(
      unpacked(file.body).at("customers.csv"),
      "\xEF\xBB\xBF"
      "id,version,updated_by,updated_at,name,company_name,reference,notices_email,language\r\n");
}

}  // namespace
}  // namespace rezevo::test
