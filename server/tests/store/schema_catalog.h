// Test support: a database's schema read from its own catalog, as lines that compare across
// SQLite and PostgreSQL by name (column types and constraint texts differ by dialect):
//   table T | column T.C | primary key T (a, b) | unique T (a) |
//   foreign key T (a) -> U (b) | index I on T (a, b) [unique] [partial]
// Indexes that only back a primary key or unique constraint are the constraint's lines.
#pragma once

#include <set>
#include <string>

namespace rezevo::test {

using SchemaLines = std::set<std::string>;

// From a SQLite file (sqlite_master and the table pragmas).
SchemaLines sqlite_schema(const std::string& path);
// From a PostgreSQL database's public schema (information_schema and pg_catalog).
SchemaLines postgres_schema(const std::string& url);

}  // namespace rezevo::test
