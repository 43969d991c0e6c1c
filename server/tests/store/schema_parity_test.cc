// Both stores migrated from nothing have the same tables, columns, indexes and keys by name, so
// a migration written for one store and not the other is caught before it ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "schema_catalog.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

// Deliberate differences. SQLite numbers ledger rows through the table's INTEGER PRIMARY KEY,
// which must be the key alone; PostgreSQL keys every company's rows by company first.
const SchemaLines kOnlyOnSqlite = {"primary key ledger_entries (id)"};
const SchemaLines kOnlyOnPostgres = {"primary key ledger_entries (company_id, id)"};

SchemaLines without(SchemaLines lines, const SchemaLines& deliberate) {
  for (const auto& line : deliberate) lines.erase(line);
  return lines;
}

std::string only_in(const SchemaLines& a, const SchemaLines& b) {
  std::vector<std::string> missing;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
  std::string out;
  for (const auto& line : missing) out += "\n  " + line;
  return out;
}

TEST(SchemaParity, BothStoresMigrateToTheSameSchema) {
  const auto postgres = postgres_under_test();
  if (!postgres) GTEST_SKIP() << "needs REZEVO_TEST_POSTGRES";
  TempDir on_sqlite(std::nullopt);
  TempDir on_postgres(postgres);
  // A server migrates its fresh database before it listens.
  ServerProcess sqlite_server(on_sqlite);
  ServerProcess postgres_server(on_postgres);

  const auto sqlite = without(
      sqlite_schema(on_sqlite.database().substr(std::string("sqlite:").size())), kOnlyOnSqlite);
  const auto pg = without(postgres_schema(on_postgres.database()), kOnlyOnPostgres);
  ASSERT_TRUE(sqlite.contains("table sync_records")) << "the SQLite catalog was not read";
  EXPECT_EQ(only_in(sqlite, pg), "") << "only on SQLite";
  EXPECT_EQ(only_in(pg, sqlite), "") << "only on PostgreSQL";
}

}  // namespace
}  // namespace rezevo::test
