// The spreadsheet import against the real server: a file's rows are checked and every bad one
// is listed with its reason while nothing changes; the import then makes the good rows with
// their areas, services and opening balances; Windows-1252 and UTF-8 files arrive intact;
// formula-looking cells stay text and go out escaped; a server killed mid-import leaves the
// company as it was; and hostile requests are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "backup/backup_fixture.h"
#include "import/zip_archive.h"
#include "support/accounts.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Drives the import's endpoints (preview, check, and import with the job it starts) against one
// shared BackupServer, each test working in a company of its own so counts start at zero. Files
// are built in memory from kHeader, good_row and bad_rows. headers() carries the session and the
// column mapping, which preview proposes and check and import take back. Check must report the
// same refusals and totals that the import later writes. Snapshots taken before and after prove
// that check, refused requests and a killed import leave stored records untouched. kHeader names
// the sixteen semicolon-separated columns in the order good_row fills them.
constexpr const char* kHeader =
    "Customer;Company;House;Street;Town;Postcode;Phone;Mobile;Email;"
    "Round;Service;Price;Weeks;Next due;Notes;Balance";

// Builds a valid 16-cell row numbered i with predictable values: area "Round i%3", a January day
// of 1 + i%28, and a 20.00 balance only when i is a multiple of ten. For i = 1 that is Round 1,
// due 2/01/2027, with no balance. For i = 10 it is Round 1, due 11/01/2027, with balance 20.00.
// Over 1,980 rows this gives 198 balances.
std::string good_row(int i) {
  return "Customer " + std::to_string(i) + ";;" + std::to_string(i) +
         ";High Street;Leeds;LS1 4AB;0113 496 0000;07700 900000;c" + std::to_string(i) +
         "@example.com;Round " + std::to_string(i % 3) + ";Windows;£12.50;4;" +
         std::to_string(1 + i % 28) + "/01/2027;;" + (i % 10 == 0 ? "20.00" : "");
}

// Each bad row, and the sentence that refuses it ({row} filled in by the test).
struct BadRow {
  // The row as written in the file, without its line ending; it is appended verbatim between good
  // rows.
  std::string cells;
  // The expected refusal, holding one {row} placeholder that fill_row replaces with the row's
  // number in the file.
  std::string sentence;
};

// Twenty rows, each broken in one way only, so each refusal names one column. The test asserts the
// count is 20 because its spacing of one bad row per hundred places exactly that many. The limits
// probed sit just past the edge: a 21-character postcode, a 501-character name, a 201-character
// round, a 5,001-character note, and weeks 0 and 261 around the 1–260 range.
std::vector<BadRow> bad_rows() {
  // Fourteen separators. With the one appended after the 501-character name, that name is followed
  // by 15 empty cells, making 16 cells as in the header.
  const std::string tail = ";;;;;;;;;;;;;;";
  return {
      {";;1;High Street;Leeds" + std::string(";;;;;;;;;;;"),
       "Row {row}: the customer has no name."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;twelve;4;;;",
       "Row {row}: the value in the column Price is not an amount of money."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;-5;4;;;",
       "Row {row}: the value in the column Price is not an amount of money."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;0;;;",
       "Row {row}: the value in the column Weeks is not a whole number of weeks from 1 to 260."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;261;;;",
       "Row {row}: the value in the column Weeks is not a whole number of weeks from 1 to 260."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;4.5;;;",
       "Row {row}: the value in the column Weeks is not a whole number of weeks from 1 to 260."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;;;;",
       "Row {row}: the row describes a job but gives no frequency in weeks."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;4;31/02/2027;;",
       "Row {row}: the value in the column Next due is not a date (write 31/12/2026 or "
       "2026-12-31)."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;4;tomorrow;;",
       "Row {row}: the value in the column Next due is not a date (write 31/12/2026 or "
       "2026-12-31)."},
      {"A;;1;St;Leeds;LS1;;;;R;Windows;12;4;2027-13-01;;",
       "Row {row}: the value in the column Next due is not a date (write 31/12/2026 or "
       "2026-12-31)."},
      {"A;;1;St;Leeds;LS1;;;not an address;;;;;;;",
       "Row {row}: the value in the column Email is not an e-mail address."},
      {"A;;1;St;Leeds;" + std::string(21, 'X') + ";;;;;;;;;;",
       "Row {row}: the value in the column Postcode is too long."},
      {std::string(501, 'N') + tail + ";",
       "Row {row}: the value in the column Customer is too long."},
      {"A;;1;St;Leeds;LS1;;;;" + std::string(201, 'R') + ";;;4;;;",
       "Row {row}: the value in the column Round is too long."},
      {"A;;1;St;Leeds;LS1;;;;;;;;;" + std::string(5001, 'n') + ";",
       "Row {row}: the value in the column Notes is too long."},
      {"A;;1;St;Leeds;LS1;;;;;;;;;;lots",
       "Row {row}: the value in the column Balance is not an amount of money."},
      {"A;;1;St;Leeds;LS1;;;;;;;;;;12.345",
       "Row {row}: the value in the column Balance is not an amount of money."},
      {"A;;1;St;Leeds;LS1;;;;;;;;;;99999999999999",
       "Row {row}: the value in the column Balance is not an amount of money."},
      {"A;;1;St;Leeds;LS1;;;;;;;;;;;extra",
       "Row {row}: the row has more cells than the first row."},
      {"A\x01;;1;St;Leeds;LS1;;;;;;;;;;",
       "Row {row}: the value in the column Customer holds characters that cannot be kept."},
  };
}

// Request headers for the spreadsheet endpoints: the admin's bearer token, text/csv and, when a
// mapping is given, its JSON in X-BL-Mapping. A null mapping, as preview uses, leaves that header
// out.
httplib::Headers headers(const Admin& admin, const json& mapping = nullptr) {
  httplib::Headers out = {{"Authorization", "Bearer " + admin.token}, {"Content-Type", "text/csv"}};
  if (!mapping.is_null()) out.emplace("X-BL-Mapping", mapping.dump());
  return out;
}

// Replaces the first {row} with the number, so row 52 turns "Row {row}: ..." into "Row 52: ...".
// The sentence must contain {row}; otherwise find gives npos and replace throws std::out_of_range.
std::string fill_row(std::string sentence, int row) {
  sentence.replace(sentence.find("{row}"), 5, std::to_string(row));
  return sentence;
}

// One BackupServer serves the whole suite and is created and destroyed once. Tests stay
// independent by each working in companies obtained from new_company.
class SpreadsheetImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new BackupServer(); }
  static void TearDownTestSuite() { delete server_; }

  static Api& api() { return server_->api(); }

  Admin new_company() {
    const auto name = "Moving In " + std::to_string(++companies_);
    const auto s = sign_up(api(), name, "moving" + std::to_string(companies_) + "@example.com");
    return {s.token, s.tenant_id, name};
  }

  // Asks the server to read the file and propose a mapping; no mapping header is sent.
  Reply preview(const Admin& admin, const std::string& file) {
    return api().send("POST", "/company/spreadsheet/preview", file, headers(admin));
  }
  // Validates the file under the given mapping and reports refusals and totals; the tests compare
  // snapshots to show nothing was stored.
  Reply check(const Admin& admin, const std::string& file, const json& mapping) {
    return api().send("POST", "/company/spreadsheet/check", file, headers(admin, mapping));
  }
  // Starts the import; a successful start answers 202 with a job id rather than the result.
  Reply start(const Admin& admin, const std::string& file, const json& mapping) {
    return api().send("POST", "/company/spreadsheet/import", file, headers(admin, mapping));
  }
  // Starts an import and blocks until its job ends, returning the job's final JSON with its state.
  // A start other than 202 is recorded as a failure without stopping the test at that point.
  json import(const Admin& admin, const std::string& file, const json& mapping) {
    const auto started = start(admin, file, mapping);
    EXPECT_EQ(started.status, 202) << started.body;
    return server_->wait_for_job(admin, started.json.at("job"));
  }

  // The company's live records of one entity, by id.
  static std::map<std::string, json> records(const Admin& admin, const std::string& entity) {
    // Snapshot keys have the form entity|id. Only keys with the given prefix are kept, re-keyed by
    // the id with just their data object, so "customer|abc" becomes out["abc"]. Areas are read
    // under the entity name "round".
    std::map<std::string, json> out;
    const auto snapshot = server_->snapshot(admin.company_id);
    for (const auto& [key, r] : snapshot.records.items())
      if (key.starts_with(entity + "|")) out[key.substr(entity.size() + 1)] = r.at("data");
    return out;
  }

  // Created in SetUpTestSuite and shared by every test of the suite.
  static BackupServer* server_;
  // Counts the companies made so far across the suite; it is never reset, so names stay unique
  // between tests.
  static int companies_;
};

BackupServer* SpreadsheetImport::server_ = nullptr;
int SpreadsheetImport::companies_ = 0;

TEST_F(SpreadsheetImport, ListsEveryBadRowWithItsReasonAndImportsOnlyWhenConfirmed) {
  const auto admin = new_company();
  const auto bad = bad_rows();
  ASSERT_EQ(bad.size(), 20u);
  // The header line comes first, then 2,000 data rows with CRLF endings, numbered 2 to 2001 as a
  // spreadsheet numbers them.
  std::string file = std::string(kHeader) + "\r\n";
  std::map<int, std::string> expected;  // row number → sentence
  int good = 0;
  // Row numbers count the header as row 1. Bad row k goes at row 52 + 100k (rows 52, 152, …,
  // 1952), so 20 of the 2,000 rows are bad. The other 1,980 are good_row(1) to good_row(1980) in
  // order, with row 2 holding good_row(1).
  for (int row = 2; row <= 2001; ++row) {
    const auto at = static_cast<std::size_t>(row - 2) / 100;
    // The index at runs from 0 to 19 over rows 2 to 2001, so the size guard never skips a bad row
    // here.
    if ((row - 2) % 100 == 50 && at < bad.size()) {
      file += bad[at].cells + "\r\n";
      expected[row] = fill_row(bad[at].sentence, row);
    } else {
      file += good_row(++good) + "\r\n";
    }
  }

  const auto shown = preview(admin, file);
  ASSERT_EQ(shown.status, 200) << shown.body;
  // Preview counts 16 columns and 2,000 rows, leaving the header out of rows_total, and the first
  // row it shows is the first data row.
  EXPECT_EQ(shown.json.at("columns").size(), 16u);
  EXPECT_EQ(shown.json.at("rows_total"), 2000);
  EXPECT_EQ(shown.json.at("rows").at(0).at(0), "Customer 1");
  // The proposed mapping links each field name to a zero-based column index guessed from the
  // header words; it is reused unchanged for check and import.
  const json mapping = shown.json.at("mapping");
  EXPECT_EQ(mapping, (json{{"name", 0},
                           {"company", 1},
                           {"house", 2},
                           {"street", 3},
                           {"town", 4},
                           {"postcode", 5},
                           {"phone", 6},
                           {"mobile", 7},
                           {"email", 8},
                           {"area", 9},
                           {"service", 10},
                           {"price", 11},
                           {"frequency", 12},
                           {"next_due", 13},
                           {"notes", 14},
                           {"balance", 15}}));

  // Taken before check, so equality afterwards proves check wrote nothing.
  const auto before = server_->snapshot(admin.company_id);
  const auto checked = check(admin, file, mapping);
  ASSERT_EQ(checked.status, 200) << checked.body;
  // Refusals are collected by row number, so comparing whole maps fails on a missing, extra or
  // reworded refusal alike.
  std::map<int, std::string> refused;
  for (const auto& r : checked.json.at("refused")) refused[r.at("row")] = r.at("message");
  EXPECT_EQ(refused, expected);
  // Totals over the 1,980 good rows: one customer and one job each, areas Round 0 to 2 from i % 3,
  // and 198 balances of 20.00, which is 396,000 pence.
  EXPECT_EQ(checked.json.at("customers"), 1980);
  EXPECT_EQ(checked.json.at("jobs"), 1980);
  EXPECT_EQ(checked.json.at("new_areas"), (json{"Round 0", "Round 1", "Round 2"}));
  EXPECT_EQ(checked.json.at("new_services"), json{"Windows"});
  EXPECT_EQ(checked.json.at("balances"), 198);
  EXPECT_EQ(checked.json.at("balance_pence"), 198 * 2000);
  EXPECT_TRUE(server_->snapshot(admin.company_id) == before) << "a check changed the company";

  // The import gets the same file, bad rows included, and is expected to write only the good ones.
  const auto job = import(admin, file, mapping);
  ASSERT_EQ(job.at("state"), "done") << job.dump();
  const auto customers = records(admin, "customer");
  const auto jobs = records(admin, "job");
  const auto areas = records(admin, "round");
  EXPECT_EQ(customers.size(), 1980u);
  EXPECT_EQ(jobs.size(), 1980u);
  EXPECT_EQ(areas.size(), 3u);
  // The loop fails if any listed customer owes anything other than 2,000 pence, and the count
  // requires exactly 198 entries.
  const auto balances = api().get("/balances", admin.token);
  ASSERT_EQ(balances.status, 200);
  int owing = 0;
  for (const auto& [customer, pence] : balances.json.at("customers").items()) {
    EXPECT_EQ(pence, 2000) << customer;
    ++owing;
  }
  EXPECT_EQ(owing, 198);
  // A job as the file describes it, in its area after those before it.
  const auto& first = *std::find_if(customers.begin(), customers.end(), [](const auto& c) {
    return c.second.at("name") == "Customer 1";
  });
  const auto& its_job = *std::find_if(jobs.begin(), jobs.end(), [&](const auto& j) {
    return j.second.at("customer") == first.first;
  });
  // good_row(1) traced through: £12.50 becomes 1250 pence and the frequency is 4 weeks. 2/01/2027
  // is read day first as 2027-01-02. The area is Round 1 because 1 % 3 is 1, and the order is 1
  // because it is the first Round 1 row in the file.
  EXPECT_EQ(its_job.second.at("price_pence"), 1250);
  EXPECT_EQ(its_job.second.at("frequency_weeks"), 4);
  EXPECT_EQ(its_job.second.at("next_due"), "2027-01-02");
  EXPECT_EQ(areas.at(its_job.second.at("round")).at("name"), "Round 1");
  EXPECT_EQ(its_job.second.at("round_order"), 1);
}

// For each case, preview must show the first name decoded. The import, using preview's own
// mapping, must then store the name and town as the expected UTF-8 text. A new company per case
// leaves exactly one customer to inspect.
TEST_F(SpreadsheetImport, ReadsWindows1252AndUtf8FilesIntact) {
  struct Case {
    std::string name;
    std::string file;
    std::string customer;
    std::string town;
  };
  // The separator differs per case (comma, tab, semicolon), so it must be recognised as well as
  // the encoding. The first file is single-byte Windows-1252 text, and the second begins with the
  // UTF-8 byte order mark before its header. The third has a quoted cell whose doubled quotes each
  // stand for one quote.
  const std::vector<Case> cases = {
      {"Windows-1252, commas", "Name,Town\r\nJ\xFCrgen M\xFCller,K\xF6ln \x80\r\n", "Jürgen Müller",
       "Köln €"},
      {"UTF-8 with a byte order mark, tabs", "\xEF\xBB\xBFName\tTown\nAnna Łódź\tŁódź\n",
       "Anna Łódź", "Łódź"},
      {"UTF-8 without a mark, semicolons", "Name;Town\n\"Zoë \"\"Żaneta\"\"\";Kraków\n",
       "Zoë \"Żaneta\"", "Kraków"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto admin = new_company();
    const auto shown = preview(admin, c.file);
    ASSERT_EQ(shown.status, 200) << shown.body;
    EXPECT_EQ(shown.json.at("rows").at(0).at(0), c.customer);
    const auto job = import(admin, c.file, shown.json.at("mapping"));
    ASSERT_EQ(job.at("state"), "done") << job.dump();
    const auto customers = records(admin, "customer");
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers.begin()->second.at("name"), c.customer);
    // Assumes the import made an address from the Town column alone.
    EXPECT_EQ(records(admin, "address").begin()->second.at("town"), c.town);
  }
}

// The CSV cell is quoted, so its doubled quotes read back as the single quotes of formula. The
// other two cells begin with @ and + and are unquoted.
TEST_F(SpreadsheetImport, KeepsFormulasAsTextAndExportsThemEscaped) {
  const auto admin = new_company();
  const std::string formula = "=HYPERLINK(\"http://example.com\",\"Pay here\")";
  const std::string file = "Name,Notes,Street\r\n\"" +
                           std::string("=HYPERLINK(\"\"http://example.com\"\",\"\"Pay here\"\")") +
                           "\",@SUM(A1:A2),+44 113\r\n";
  // The mapping is given directly, without preview: column 0 is the name, column 1 a note and
  // column 2 the street.
  const auto job = import(admin, file, {{"name", 0}, {"notes", 1}, {"street", 2}});
  ASSERT_EQ(job.at("state"), "done") << job.dump();
  // Stored values keep the exact text, with no leading character removed or added on the way in.
  EXPECT_EQ(records(admin, "customer").begin()->second.at("name"), formula);
  EXPECT_EQ(records(admin, "note").begin()->second.at("body"), "@SUM(A1:A2)");
  EXPECT_EQ(records(admin, "address").begin()->second.at("line1"), "+44 113");

  // The export also runs as a job, and its file is fetched by job id once the job is done.
  const auto started = api().send("POST", "/company/export", "", headers(admin));
  ASSERT_EQ(server_->wait_for_job(admin, started.json.at("job")).at("state"), "done");
  const auto zip = api().get(
      "/company/export/" + started.json.at("job").get<std::string>() + "/file", admin.token);
  ASSERT_EQ(zip.status, 200);
  // The export is a zip archive. customers.csv is unpacked through the callback with a 1 MiB (1 <<
  // 20) output limit. find's result is dereferenced unchecked, so the entry must exist.
  const import::ZipArchive archive(zip.body);
  std::string customers;
  archive.unpack(*archive.find("customers.csv"), 1 << 20,
                 [&](std::string_view bytes) { customers += bytes; });
  // In the exported cell the text is quoted, its inner quotes are doubled, and an apostrophe is
  // placed in front, so the cell no longer starts with =.
  EXPECT_NE(customers.find(R"x("'=HYPERLINK(""http://example.com"",""Pay here"")")x"),
            std::string::npos)
      << customers;
}

// The second file's " north " differs from the stored North only in case and surrounding spaces
// and must match it, so only South counts as new.
TEST_F(SpreadsheetImport, AddsToACompanyThatHasCustomersAndReusesItsAreasByName) {
  const auto admin = new_company();
  // The first import leaves one customer with a job in area North at order 1.
  ASSERT_EQ(import(admin, "Name,Area,Weeks\nFirst,North,4\n",
                   {{"name", 0}, {"area", 1}, {"frequency", 2}})
                .at("state"),
            "done");
  const auto checked = check(admin, "Name,Area,Weeks\nSecond, north ,8\nThird,South,2\n",
                             {{"name", 0}, {"area", 1}, {"frequency", 2}});
  ASSERT_EQ(checked.status, 200) << checked.body;
  EXPECT_EQ(checked.json.at("new_areas"), json{"South"});
  ASSERT_EQ(import(admin, "Name,Area,Weeks\nSecond, north ,8\nThird,South,2\n",
                   {{"name", 0}, {"area", 1}, {"frequency", 2}})
                .at("state"),
            "done");
  // That makes three customers and two areas: North reused and South added.
  EXPECT_EQ(records(admin, "customer").size(), 3u);
  EXPECT_EQ(records(admin, "round").size(), 2u);
  std::vector<std::int64_t> north_orders;
  // Collects the round order of every job in North. Sorted, they must be 1 and 2, so Second was
  // placed after First rather than also taking 1.
  for (const auto& [id, job] : records(admin, "job"))
    if (records(admin, "round").at(job.at("round")).at("name") == "North")
      north_orders.push_back(job.at("round_order"));
  std::sort(north_orders.begin(), north_orders.end());
  EXPECT_EQ(north_orders, (std::vector<std::int64_t>{1, 2}));
}

// Each hostile request is sent with hand-built headers, so a token or mapping can be left out.
// After all of them, the admin's company must match its earlier snapshot.
TEST_F(SpreadsheetImport, RefusesHostileRequestsAndChangesNothing) {
  const auto admin = new_company();
  const auto other = new_company();
  // A worker in the admin's company, added with the admin's token, then signs in for a session of
  // their own.
  const auto worker_id = add_person(api(), {admin.token, admin.company_id, ""}, "Wanda Worker",
                                    "wanda@example.com", "worker");
  (void)worker_id;
  const auto worker = sign_in(api(), "wanda@example.com");
  const auto before = server_->snapshot(admin.company_id);
  const auto before_other = server_->snapshot(other.company_id);
  const std::string file = "Name,Town\nAnn,Leeds\n";
  const json mapping = {{"name", 0}, {"town", 1}};
  // Grows in 1,001-byte lines until just past 10 MiB (10 << 20 = 10,485,760 bytes).
  std::string huge = "Name\n";
  while (huge.size() <= (10u << 20)) huge += std::string(1000, 'x') + "\n";
  // The header plus 20,001 rows (i from 0 to 20,000 inclusive), one over the 20,000-row limit
  // while far under 10 MB.
  std::string many = "Name\n";
  for (int i = 0; i <= 20000; ++i) many += "n\n";

  struct Case {
    std::string name;
    std::string path;
    std::string token;
    std::string body;
    json mapping;
    int status;
    std::string detail;
  };
  // Too many bytes is answered with 413 and too many rows with 400, under the same sentence. Cases
  // with an empty detail check only the status. The last five share one sentence: no name column,
  // a column used twice, index 7 outside the file's two columns, an unknown field, or no mapping
  // header.
  const std::vector<Case> cases = {
      {"a worker", "/company/spreadsheet/check", worker.token, file, mapping, 403, ""},
      {"no session", "/company/spreadsheet/import", "", file, mapping, 401, ""},
      {"no file", "/company/spreadsheet/preview", admin.token, "", nullptr, 400,
       "No file was received."},
      {"too large", "/company/spreadsheet/import", admin.token, huge, mapping, 413,
       "That file is too large to import: the limit is 10 MB and 20,000 rows."},
      {"too many rows", "/company/spreadsheet/check", admin.token, many, json{{"name", 0}}, 400,
       "That file is too large to import: the limit is 10 MB and 20,000 rows."},
      {"only a first row", "/company/spreadsheet/preview", admin.token, "Name,Town\n", nullptr, 400,
       "The file has no rows below its first row."},
      {"an open quote", "/company/spreadsheet/import", admin.token, "Name\nAnn\n\"Bob\n", mapping,
       400,
       "Row 3 of the file cannot be read (a quoted cell is not closed, or a cell is too long)."},
      {"no name column", "/company/spreadsheet/check", admin.token, file, json{{"town", 1}}, 400,
       "Choose a column for the customer's name, and each column for one thing only."},
      {"a column twice", "/company/spreadsheet/import", admin.token, file,
       json{{"name", 0}, {"town", 0}}, 400,
       "Choose a column for the customer's name, and each column for one thing only."},
      {"a column not in the file", "/company/spreadsheet/import", admin.token, file,
       json{{"name", 0}, {"town", 7}}, 400,
       "Choose a column for the customer's name, and each column for one thing only."},
      {"an unknown field", "/company/spreadsheet/import", admin.token, file,
       json{{"name", 0}, {"password", 1}}, 400,
       "Choose a column for the customer's name, and each column for one thing only."},
      {"no mapping", "/company/spreadsheet/import", admin.token, file, nullptr, 400,
       "Choose a column for the customer's name, and each column for one thing only."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Headers h = {{"Content-Type", "text/csv"}};
    if (!c.token.empty()) h.emplace("Authorization", "Bearer " + c.token);
    if (!c.mapping.is_null()) h.emplace("X-BL-Mapping", c.mapping.dump());
    const auto r = api().send("POST", c.path, c.body, h);
    EXPECT_EQ(r.status, c.status) << r.body;
    if (!c.detail.empty()) {
      EXPECT_EQ(r.detail(), c.detail);
    }
  }
  // Compared before the admin's own import below, which is expected to change this company.
  EXPECT_TRUE(server_->snapshot(admin.company_id) == before);
  // An admin's import lands in their own company only.
  ASSERT_EQ(import(admin, file, mapping).at("state"), "done");
  // The other company, untouched throughout, shows the import was written only to the token's
  // company.
  EXPECT_TRUE(server_->snapshot(other.company_id) == before_other);
}

// Uses a server of its own, because kill_and_restart would disturb the suite's shared one.
TEST(SpreadsheetImportCrash, KilledWhileWritingLeavesTheCompanyAsItWas) {
  BackupServer server;
  const auto admin = server.seed("Taking Over", 50, 200);
  const auto before = server.snapshot(admin.company_id);
  // Large enough that writing it takes a while.
  std::string file = std::string(kHeader) + "\r\n";
  // 20,000 rows, the most the import accepts, so the write stage lasts long enough to be caught.
  for (int i = 1; i <= 20000; ++i) file += good_row(i) + "\r\n";
  // Ten of the sixteen columns are mapped; the other six have no field.
  const json mapping = {{"name", 0},      {"street", 3},   {"town", 4},   {"email", 8},
                        {"area", 9},      {"service", 10}, {"price", 11}, {"frequency", 12},
                        {"next_due", 13}, {"balance", 15}};
  const auto started =
      server.api().send("POST", "/company/spreadsheet/import", file, headers(admin, mapping));
  ASSERT_EQ(started.status, 202) << started.body;
  const std::string job = started.json.at("job");
  // Polls every 2 ms until the job reports its write stage. If the job stops running before then,
  // the test fails rather than passing without a kill.
  for (;;) {
    const auto state = server.job(admin, job);
    ASSERT_EQ(state.json.at("state"), "running") << "the import ended before it could be killed";
    if (state.json.at("stage") == "write") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Waiting 300 ms into the write stage and confirming the job still runs makes the kill land
  // while rows are being written.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(server.job(admin, job).json.at("state"), "running");
  server.kill_and_restart();

  // After the restart the company must equal its pre-import snapshot, and the interrupted job must
  // report error.
  EXPECT_TRUE(server.snapshot(admin.company_id) == before);
  EXPECT_EQ(server.job(admin, job).json.at("state"), "error");
}

}  // namespace
}  // namespace rezevo::test
