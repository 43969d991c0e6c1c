/*
 * Chooses and manages the database a test server uses. By default that is an SQLite file in the
 * data directory; when REZEVO_TEST_POSTGRES is set, it is a PostgreSQL database with a random
 * name. TestDatabase creates that database through the postgres maintenance database and drops it
 * in its destructor. run_sql and sql_integer open a new connection per call and pick the engine
 * from the "sqlite:" prefix of the URL, so they work with either kind of url().
 */
#include "support/test_database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>

namespace rezevo::test {

namespace {

using PgConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// PQfinish owns the connection even when it failed, so the error path frees it as conn leaves
// scope.
PgConn connect(const std::string& url) {
  PgConn conn(PQconnectdb(url.c_str()), PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("cannot reach PostgreSQL: ") + PQerrorMessage(conn.get()));
  return conn;
}

void exec(PGconn* conn, const std::string& sql) {
  // Both command statements and row-returning statements count as success.
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn, sql.c_str()), PQclear);
  const auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error("SQL failed: " + std::string(PQresultErrorMessage(r.get())));
}

// A random 64-bit number makes clashes between test folders unlikely. The name is spliced into SQL
// unquoted, and it holds only letters, digits and underscores.
std::string random_name() {
  std::random_device device;
  std::uniform_int_distribution<unsigned long long> digits;
  return "rezevo_test_" + std::to_string(digits(device));
}

}  // namespace

std::optional<std::string> postgres_under_test() {
  const char* url = std::getenv("REZEVO_TEST_POSTGRES");
  // An unset variable and an empty one both mean SQLite.
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

TestDatabase::TestDatabase(const std::filesystem::path& data_dir,
                           const std::optional<std::string>& postgres_server) {
  if (!postgres_server) {
    // SQLite needs no setup. name_ stays empty, which is how is_postgres and the destructor tell
    // the two cases apart.
    url_ = "sqlite:" + (data_dir / "rezevo.db").string();
    return;
  }
  server_ = *postgres_server;
  name_ = random_name();
  // CREATE DATABASE runs from the postgres maintenance database because the new one does not exist
  // yet. The URL is joined with "/", so server_ should not end in a slash.
  exec(connect(server_ + "/postgres").get(), "CREATE DATABASE " + name_);
  url_ = server_ + "/" + name_;
}

TestDatabase::~TestDatabase() {
  if (name_.empty()) return;
  try {
    // WITH (FORCE) ends sessions still attached to the database. Errors are swallowed so the
    // destructor never throws.
    exec(connect(server_ + "/postgres").get(),
         "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception&) {
    // The cluster is stopped with its temporary folder after the run anyway.
  }
}

void run_sql(const std::string& database, const std::string& sql) {
  if (!database.starts_with("sqlite:")) {
    exec(connect(database).get(), sql);
    return;
  }
  // Seven is the length of "sqlite:", so the rest is the file path.
  const auto file = database.substr(7);
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file);
  }
  // Waits up to 10 seconds for a lock held by the running server instead of failing at once.
  sqlite3_busy_timeout(db, 10000);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The error text is copied before sqlite3_free releases it.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error("SQL failed: " + message);
}

std::int64_t sql_integer(const std::string& database, const std::string& sql) {
  if (!database.starts_with("sqlite:")) {
    const auto conn = connect(database);
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.c_str()), PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
      throw std::runtime_error("SQL failed: " + std::string(PQresultErrorMessage(r.get())));
    // No rows or a NULL gives 0, which matches a SUM over no rows.
    if (PQntuples(r.get()) == 0 || PQgetisnull(r.get(), 0, 0)) return 0;
    return std::stoll(PQgetvalue(r.get(), 0, 0));
  }
  sqlite3* db = nullptr;
  const auto file = database.substr(7);
  // Opened read-only, so a checking query cannot change the server's data.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open " + file);
  }
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, sqlite3_close);
  sqlite3_busy_timeout(db, 10000);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    throw std::runtime_error("SQL failed: " + std::string(sqlite3_errmsg(db)));
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> q(raw, sqlite3_finalize);
  // A query that yields no row returns 0, the same as the PostgreSQL branch.
  if (sqlite3_step(q.get()) != SQLITE_ROW) return 0;
  return sqlite3_column_int64(q.get(), 0);
}

}  // namespace rezevo::test
