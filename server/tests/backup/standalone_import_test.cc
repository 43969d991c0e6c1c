// The standalone edition's file imported into a new company, raw or zipped; hostile files are
// refused with nothing changed and the server still serving.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backup/backup_fixture.h"
#include "support/accounts.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Builds standalone-edition SQLite files with sqlite_file from kLayout's tables and kRows' sample
// data. Their bytes, raw or zipped, go to the standalone inspect and import endpoints through the
// StandaloneImport fixture. Inspect answers with counts at once, while import starts a job whose
// final state is read with wait_for_job. A company accepts the import only while available() is
// true, so each successful import needs a company of its own. Hostile variants add one bad row,
// trigger or view to an otherwise valid file, or wrap files in a zip. kLayout holds the tables an
// accepted file is expected to have.
constexpr const char* kLayout = R"sql(
CREATE TABLE areas (id TEXT PRIMARY KEY, name TEXT, sort_order INTEGER);
CREATE TABLE services (id TEXT PRIMARY KEY, name TEXT, is_default INTEGER);
CREATE TABLE payment_methods (id TEXT PRIMARY KEY, name TEXT, sort_order INTEGER);
CREATE TABLE customers (id TEXT PRIMARY KEY, name TEXT, company_name TEXT, reference TEXT);
CREATE TABLE addresses (id TEXT PRIMARY KEY, customer_id TEXT, house_no TEXT, line1 TEXT,
  line2 TEXT, town TEXT, county TEXT, postcode TEXT, is_billing INTEGER);
CREATE TABLE contacts (id TEXT PRIMARY KEY, customer_id TEXT, first_name TEXT, last_name TEXT,
  phone TEXT, mobile TEXT, email TEXT, is_primary INTEGER);
CREATE TABLE jobs (id INTEGER PRIMARY KEY, customer_id TEXT, address_id TEXT, service_id TEXT,
  area_id TEXT, round_order INTEGER, price_pence INTEGER, frequency_weeks INTEGER,
  is_oneoff INTEGER, next_due TEXT, last_cleaned TEXT, status TEXT, description TEXT);
CREATE TABLE notes (id TEXT PRIMARY KEY, customer_id TEXT, job_id INTEGER, body TEXT,
  note_date TEXT, print_on_list INTEGER);
CREATE TABLE ledger (id INTEGER PRIMARY KEY, customer_id TEXT, job_id INTEGER, entry_date TEXT,
  kind TEXT, amount_pence INTEGER, payment_method_id TEXT, details TEXT);
)sql";

// Sample data: 2 areas, 1 service, 2 payment methods, 3 customers, 1 address, 1 contact, 3 jobs, 1
// note and 4 ledger rows, 18 records in all. Ledger totals per customer: c1 is 1500 − 1000 = 500,
// c2 is 900 and c3 is 250. NULLs, empty strings and a non-ASCII name appear among the values.
constexpr const char* kRows = R"sql(
INSERT INTO areas VALUES ('north', 'North', 1), ('south', 'South', 2);
INSERT INTO services VALUES ('windows', 'Windows', 1);
INSERT INTO payment_methods VALUES ('cash', 'Cash', 1), ('bank', 'Bank transfer', 2);
INSERT INTO customers VALUES ('c1', 'Ann Jones', '', 'A1'), ('c2', 'Bob Smith', NULL, NULL),
  ('c3', 'Cy Łukasz', 'Cy Ltd', NULL);
INSERT INTO addresses VALUES ('a1', 'c1', '4', 'High Street', '', 'Leeds', '', 'LS1 1AA', 1);
INSERT INTO contacts VALUES ('k1', 'c1', 'Ann', 'Jones', '0113 000', NULL, 'ann@example.com', 1);
INSERT INTO jobs VALUES (1, 'c1', 'a1', 'windows', 'north', 1, 1500, 4, 0, '2026-12-20', NULL,
  'Active', 'Front and back'), (2, 'c2', NULL, 'windows', 'south', 1, 900, 8, 0, NULL, NULL,
  'Active', ''), (3, 'c3', NULL, NULL, 'south', 2, 2000, 1, 1, NULL, NULL, 'Quote', NULL);
INSERT INTO notes VALUES ('n1', 'c1', 1, 'Dog in garden', '2026-11-01', 1);
INSERT INTO ledger VALUES (1, 'c1', 1, '2026-10-01', 'charge', 1500, NULL, ''),
  (2, 'c1', 1, '2026-10-02', 'payment', -1000, 'cash', 'part'),
  (3, 'c2', 2, '2026-10-03', 'charge', 900, NULL, ''),
  (4, 'c3', NULL, '2026-10-04', 'adjustment', 250, NULL, 'old debt');
)sql";

// An SQLite file made by running `sql`, as its bytes.
std::string sqlite_file(const std::filesystem::path& dir, const std::string& sql) {
  // Each call writes a new file named with a std::rand number inside dir; the files are not
  // removed afterwards.
  const auto path = dir / ("standalone-" + std::to_string(std::rand()) + ".sqlite");
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* error = nullptr;
  // sql may hold several statements. sqlite3_exec runs them in turn and stops at the first error,
  // whose message is copied before it is freed.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  // The database is closed before its bytes are read back, and a failed statement throws instead
  // of returning a partial file.
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("making the test file: " + message);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Shares one server across the suite; TearDownTestSuite also resets the pointer after deleting it.
class StandaloneImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new BackupServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  // A new company, as made by signing up: no area and no customer yet.
  Admin new_company() {
    // Counter-based names and e-mails keep sign-ups distinct across the suite's tests.
    const auto name = "Fresh Start " + std::to_string(++companies_);
    const auto s =
        sign_up(server_->api(), name, "admin" + std::to_string(companies_) + "@example.com");
    return {s.token, s.tenant_id, name};
  }

  // Posts raw bytes to /company/backup/standalone/<what>, where what is inspect or import here.
  Reply send(const Admin& admin, const std::string& what, const std::string& bytes) {
    return server_->api().send(
        "POST", "/company/backup/standalone/" + what, bytes,
        {{"Authorization", "Bearer " + admin.token}, {"Content-Type", "application/octet-stream"}});
  }

  // Reports whether the company may still take a standalone import: true for a new company, false
  // once an import has succeeded.
  bool available(const Admin& admin) {
    return server_->api()
        .get("/company/backup/standalone/available", admin.token)
        .json.at("available")
        .get<bool>();
  }

  // The server's own working directory, where the test files are written.
  std::filesystem::path dir() const { return server_->dirs().path(); }

  static BackupServer* server_;
  static int companies_;
};

BackupServer* StandaloneImport::server_ = nullptr;
int StandaloneImport::companies_ = 0;

// The same file is sent both ways: as raw SQLite bytes, and as a zip holding them under
// backup.sqlite. Each form gets a new company because a second import into one company is refused
// with 409.
TEST_F(StandaloneImport, ImportsTheFileRawOrZippedIntoANewCompany) {
  const auto file = sqlite_file(dir(), std::string(kLayout) + kRows);
  for (const auto& [form, bytes] : {std::pair<std::string, std::string>{"raw", file},
                                    {"zipped", zip_of({{"backup.sqlite", file}})}}) {
    SCOPED_TRACE(form);
    const auto admin = new_company();
    ASSERT_TRUE(available(admin));
    const auto inspected = send(admin, "inspect", bytes);
    ASSERT_EQ(inspected.status, 200) << inspected.body;
    // Inspect counts customers, jobs and areas, reported as rounds, without importing anything.
    EXPECT_EQ(inspected.json, json({{"customers", 3}, {"jobs", 3}, {"rounds", 2}}));

    const auto started = send(admin, "import", bytes);
    ASSERT_EQ(started.status, 202) << started.body;
    const auto job = server_->wait_for_job(admin, started.json.at("job"));
    ASSERT_EQ(job.at("state"), "done") << job.dump();
    // The 18 records are 3 customers, 2 areas, 1 service, 2 payment methods, 3 jobs, 1 address, 1
    // contact, 1 note and 4 ledger rows.
    EXPECT_EQ(job.at("result").at("records"), 3 + 2 + 1 + 2 + 3 + 1 + 1 + 1 + 4);

    const auto after = server_->snapshot(admin.company_id);
    EXPECT_EQ(after.records.at("customer|c3").at("data").at("name"), "Cy Łukasz");
    // Job 1 as stored: the _id columns lose their suffix, area_id becomes round and is_oneoff 0
    // becomes false. The NULL last_cleaned is left out, and the row id is the key rather than part
    // of the data.
    EXPECT_EQ(after.records.at("job|1").at("data"), json({{"customer", "c1"},
                                                          {"address", "a1"},
                                                          {"service", "windows"},
                                                          {"round", "north"},
                                                          {"round_order", 1},
                                                          {"price_pence", 1500},
                                                          {"frequency_weeks", 4},
                                                          {"is_oneoff", false},
                                                          {"next_due", "2026-12-20"},
                                                          {"status", "Active"},
                                                          {"description", "Front and back"}}));
    EXPECT_EQ(after.records.at("address|a1").at("data").at("is_billing"), true);
    EXPECT_EQ(after.ledger.size(), 4u);
    // The starting services and payment methods gave way to the file's.
    std::set<std::string> methods;
    // rfind at position 0 tests for the prefix, so both payment methods and services are gathered.
    for (const auto& [key, value] : after.records.items())
      if (key.rfind("payment_method|", 0) == 0 || key.rfind("service|", 0) == 0)
        methods.insert(key);
    // Only the file's methods and service remain, under their ids from the file.
    EXPECT_EQ(methods, (std::set<std::string>{"payment_method|bank", "payment_method|cash",
                                              "service|windows"}));
    const auto balances = server_->api().get("/balances", admin.token);
    ASSERT_EQ(balances.status, 200) << balances.body;
    // c1's balance is 1500 charged less 1000 paid, which is 500; only that text is looked for in
    // the body.
    EXPECT_NE(balances.body.find("500"), std::string::npos) << balances.body;
    // Once imported, the company is no longer empty: no second import.
    EXPECT_FALSE(available(admin));
    EXPECT_EQ(send(admin, "import", bytes).status, 409);
  }
}

// Every case must fail both ways. Inspect must answer 400 with the case's sentence. Import must
// either be refused at once with 400, or start and end in error with the same sentence. /healthz
// after each case shows the server still answers.
TEST_F(StandaloneImport, HostileFilesAreRefusedAndTheServerKeepsServing) {
  const std::string layout(kLayout);
  const std::string rows(kRows);
  const std::string not_ours = "This is not an Orvella! Rezevo backup file.";
  const std::string damaged = "This is not an Orvella! Rezevo backup file, or it is damaged.";
  const std::string too_large = "That file is too large to be an Orvella! Rezevo backup.";
  // 520 MiB of zeros (520 << 20 bytes) compress into a small zip. The buffer is released right
  // after zipping, so it is not held while the cases run.
  std::string zeros(520u << 20, '\0');
  const auto bomb = zip_of({{"backup.sqlite", zeros}});
  zeros.clear();
  zeros.shrink_to_fit();
  // A valid file, used twice in the two-entry zip.
  const auto good = sqlite_file(dir(), layout + rows);
  struct Case {
    const char* name;
    std::string bytes;
    std::string sentence;
  };
  // not_ours covers bytes that are not SQLite or lack the layout, and too_large covers the
  // 52,428,800-character note (50 × 1,048,576) and the zip bomb. damaged covers the rest: a blob
  // X'00ff' as a name, text as a price or amount, a job whose customer is absent, an added
  // trigger, a view, or a zip of two files. In the view case, notes becomes a view over a
  // recursive query with no stop, after replacing the 18 characters "CREATE TABLE notes" renames
  // the real table to notes_.
  const std::vector<Case> cases = {
      {"not SQLite at all", "just some text, not a database", not_ours},
      {"SQLite without the layout", sqlite_file(dir(), "CREATE TABLE t (x);"), not_ours},
      {"bytes where a name goes",
       sqlite_file(dir(), layout + rows + "INSERT INTO customers VALUES ('c9', X'00ff', '', '');"),
       damaged},
      {"text where a price goes",
       sqlite_file(dir(), layout + rows +
                              "INSERT INTO jobs (id, customer_id, price_pence) VALUES (9, 'c1',"
                              " 'lots');"),
       damaged},
      {"text where an amount goes",
       sqlite_file(dir(), layout + rows +
                              "INSERT INTO ledger VALUES (9, 'c1', NULL, '2026-01-01', 'charge',"
                              " 'lots', NULL, '');"),
       damaged},
      {"a job of a customer not in the file",
       sqlite_file(dir(), layout + rows +
                              "INSERT INTO jobs (id, customer_id, status) VALUES (9, 'nobody',"
                              " 'Active');"),
       damaged},
      {"a 50 MB text",
       sqlite_file(dir(), layout + rows +
                              "INSERT INTO notes VALUES ('n9', 'c1', NULL,"
                              " printf('%.*c', 52428800, 'x'), NULL, 0);"),
       too_large},
      {"a trigger",
       sqlite_file(dir(), layout + rows +
                              "CREATE TRIGGER t AFTER INSERT ON areas BEGIN"
                              " DELETE FROM customers; END;"),
       damaged},
      {"a view in place of a table",
       sqlite_file(dir(), std::string(layout).replace(layout.find("CREATE TABLE notes"), 18,
                                                      "CREATE TABLE notes_") +
                              "CREATE VIEW notes AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL"
                              " SELECT n + 1 FROM r) SELECT n AS id FROM r;"),
       damaged},
      {"a zip bomb", bomb, too_large},
      {"a zip of two files", zip_of({{"a.sqlite", good}, {"b.sqlite", good}}), damaged},
  };
  // One company serves every case. Its unchanged snapshot and availability at the end show that no
  // case wrote anything or used up the import.
  const auto admin = new_company();
  const auto before = server_->snapshot(admin.company_id);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto inspected = send(admin, "inspect", c.bytes);
    EXPECT_EQ(inspected.status, 400) << inspected.body.substr(0, 300);
    EXPECT_EQ(inspected.detail(), c.sentence);
    const auto started = send(admin, "import", c.bytes);
    if (started.status == 202) {
      const auto job = server_->wait_for_job(admin, started.json.at("job"));
      EXPECT_EQ(job.at("state"), "error");
      EXPECT_EQ(job.value("message", ""), c.sentence);
    } else {
      EXPECT_EQ(started.status, 400);
      EXPECT_EQ(started.detail(), c.sentence);
    }
    EXPECT_EQ(server_->api().get("/healthz").status, 200);
  }
  EXPECT_TRUE(server_->snapshot(admin.company_id) == before);
  EXPECT_TRUE(available(admin));
}

}  // namespace
}  // namespace rezevo::test
