// Test support: the database a test server uses. By default the server's own SQLite file in its
// data folder; when REZEVO_TEST_POSTGRES names a PostgreSQL server (a URL without a database,
// e.g. postgresql://rezevo@127.0.0.1:5433), a fresh database there for each test folder,
// dropped when the folder goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace rezevo::test {

// The PostgreSQL server the tests run against, if any.
std::optional<std::string> postgres_under_test();

class TestDatabase {
 public:
  // A fresh database on `postgres_server`, or else the SQLite file in `data_dir`.
  TestDatabase(const std::filesystem::path& data_dir,
               const std::optional<std::string>& postgres_server);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // The server's --database value.
  const std::string& url() const { return url_; }
  bool is_postgres() const { return !name_.empty(); }

 private:
  std::string url_;
  std::string server_;  // the PostgreSQL server's URL
  std::string name_;    // the PostgreSQL database's name
};

// Runs SQL on a test server's database (to age a token or make data the API no longer allows).
// Keep it to what both SQLite and PostgreSQL understand.
void run_sql(const std::string& database, const std::string& sql);

// The whole number in the first column of the first row a query gives (0 for none or null), for
// checking an answer against a plain sum over the same rows.
std::int64_t sql_integer(const std::string& database, const std::string& sql);

}  // namespace rezevo::test
