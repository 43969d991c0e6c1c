#include "schema_catalog.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace rezevo::test {
namespace {

using Row = std::vector<std::string>;  // a NULL reads as "<expr>": an index on an expression

// For example, index_line("ix", "jobs", "a, b", true, false) gives "index ix on jobs (a, b)
// unique".
std::string index_line(const std::string& name, const std::string& table,
                       const std::string& columns, bool unique, bool partial) {
  return "index " + name + " on " + table + " (" + columns + ")" + (unique ? " unique" : "") +
         (partial ? " partial" : "");
}

class SqliteFile {
 public:
  // The handle goes into db_ before rc is checked, because SQLite can hand back a handle even when
  // opening fails; db_ is already built, so sqlite3_close runs on it as the throw unwinds.
  explicit SqliteFile(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db_.reset(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  }

  // Returns each result row as text, binding parameter as ?1 only when the statement has a
  // placeholder, so fixed queries can leave it out; SQLITE_TRANSIENT has SQLite take its own copy
  // of the text.
  std::vector<Row> rows(const std::string& sql, const std::string& parameter = "") {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_.get()));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
    if (sqlite3_bind_parameter_count(raw) > 0)
      sqlite3_bind_text(raw, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<Row> out;
    while (sqlite3_step(raw) == SQLITE_ROW) {
      Row row;
      for (int i = 0; i < sqlite3_column_count(raw); ++i) {
        const auto* text = sqlite3_column_text(raw, i);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "<expr>");
      }
      out.push_back(std::move(row));
    }
    return out;
  }

  // Joins the first column of each row with ", ", so rows "a" and "b" give "a, b"; no rows give
  // "", which the callers read as no key.
  std::string joined(const std::string& sql, const std::string& parameter) {
    std::string out;
    for (const auto& row : rows(sql, parameter)) out += (out.empty() ? "" : ", ") + row[0];
    return out;
  }

 private:
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_{nullptr, sqlite3_close};
};

// Unlike SqliteFile::rows, a NULL becomes "" here. PQclear frees the result on every exit,
// including the throw.
std::vector<Row> pg_rows(PGconn* conn, const std::string& sql) {
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, sql.c_str()), PQclear);
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQresultErrorMessage(result.get()));
  std::vector<Row> out;
  for (int r = 0; r < PQntuples(result.get()); ++r) {
    Row row;
    for (int c = 0; c < PQnfields(result.get()); ++c)
      row.push_back(PQgetisnull(result.get(), r, c) ? "" : PQgetvalue(result.get(), r, c));
    out.push_back(std::move(row));
  }
  return out;
}

// The names of a constraint's or index's columns, in order ("<expr>" for an expression).
constexpr const char* kColumnNames =
    "(SELECT string_agg(COALESCE(a.attname, '<expr>'), ', ' ORDER BY k.n)"
    " FROM unnest(%KEYS%) WITH ORDINALITY AS k(attnum, n)"
    " LEFT JOIN pg_attribute a ON a.attrelid = %REL% AND a.attnum = k.attnum)";

// Splices an array expression and a relation expression into kColumnNames to form a scalar
// subquery. The lengths 6 and 5 are those of "%KEYS%" and "%REL%", and only the first of each is
// replaced. WITH ORDINALITY keeps the key's own column order.
std::string column_names(const std::string& keys, const std::string& relation) {
  std::string sql = kColumnNames;
  sql.replace(sql.find("%KEYS%"), 6, keys);
  sql.replace(sql.find("%REL%"), 5, relation);
  return sql;
}

}  // namespace

// Tables named sqlite_% are SQLite's internal tables and are left out.
SchemaLines sqlite_schema(const std::string& path) {
  SqliteFile db(path);
  SchemaLines lines;
  for (const auto& table : db.rows(
           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
    const auto& t = table[0];
    lines.insert("table " + t);
    for (const auto& column : db.rows("SELECT name FROM pragma_table_info(?1)", t))
      lines.insert("column " + t + "." + column[0]);
    // pk numbers the key's columns from 1, so ordering by it gives the key's column order; a table
    // with no declared key gives "" and no line.
    const auto key =
        db.joined("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", t);
    if (!key.empty()) lines.insert("primary key " + t + " (" + key + ")");
    for (const auto& index :
         db.rows("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1)", t)) {
      const auto columns =
          db.joined("SELECT name FROM pragma_index_info(?1) ORDER BY seqno", index[0]);
      if (index[2] == "u") lines.insert("unique " + t + " (" + columns + ")");
      if (index[2] == "c")
        lines.insert(index_line(index[0], t, columns, index[1] == "1", index[3] == "1"));
    }
    for (const auto& fk :
         db.rows("SELECT id, \"table\", group_concat(\"from\", ', '), group_concat(\"to\", ', ')"
                 " FROM (SELECT * FROM pragma_foreign_key_list(?1) ORDER BY id, seq) GROUP BY id",
                 t))
      lines.insert("foreign key " + t + " (" + fk[2] + ") -> " + fk[1] + " (" + fk[3] + ")");
  }
  return lines;
}

// PQfinish closes the connection on every exit, including the throws below.
SchemaLines postgres_schema(const std::string& url) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(url.c_str()), PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("cannot reach PostgreSQL: ") + PQerrorMessage(conn.get()));
  PGconn* db = conn.get();
  SchemaLines lines;
  for (const auto& t : pg_rows(db,
                               "SELECT table_name FROM information_schema.tables"
                               " WHERE table_schema = 'public' AND table_type = 'BASE TABLE'"))
    lines.insert("table " + t[0]);
  for (const auto& c : pg_rows(db,
                               "SELECT table_name, column_name FROM information_schema.columns"
                               " WHERE table_schema = 'public'"))
    lines.insert("column " + c[0] + "." + c[1]);
  // For "p" and "u", confrelid is 0, so f.relname and the referenced columns come back as ""; they
  // are only read for "f".
  for (const auto& c :
       pg_rows(db, "SELECT c.contype, t.relname, " + column_names("c.conkey", "c.conrelid") +
                       ", f.relname, " + column_names("c.confkey", "c.confrelid") +
                       " FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid"
                       " JOIN pg_namespace s ON s.oid = t.relnamespace"
                       " LEFT JOIN pg_class f ON f.oid = c.confrelid"
                       " WHERE s.nspname = 'public' AND c.contype IN ('p', 'u', 'f')")) {
    if (c[0] == "p") lines.insert("primary key " + c[1] + " (" + c[2] + ")");
    if (c[0] == "u") lines.insert("unique " + c[1] + " (" + c[2] + ")");
    if (c[0] == "f")
      lines.insert("foreign key " + c[1] + " (" + c[2] + ") -> " + c[3] + " (" + c[4] + ")");
  }
  // indkey is an int2vector and is cast to int2[] so unnest can read it. Only indexes backing "p"
  // or "u" constraints are dropped, since a foreign key's conindid points at the index it
  // references, which must keep its own line.
  for (const auto& i : pg_rows(
           db, "SELECT i.relname, t.relname, " + column_names("x.indkey::int2[]", "x.indrelid") +
                   ", x.indisunique, x.indpred IS NOT NULL"
                   " FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid"
                   " JOIN pg_class t ON t.oid = x.indrelid"
                   " JOIN pg_namespace s ON s.oid = t.relnamespace WHERE s.nspname = 'public'"
                   " AND NOT EXISTS (SELECT 1 FROM pg_constraint c"
                   "  WHERE c.conindid = x.indexrelid AND c.contype IN ('p', 'u'))"))
    lines.insert(index_line(i[0], i[1], i[2], i[3] == "t", i[4] == "t"));
  return lines;
}

}  // namespace rezevo::test
