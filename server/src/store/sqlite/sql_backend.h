// The shared store code's seam (store/sql) on SQLite: a SqlConnection lends a connection's
// statements to the shared code, and SqlDatabase runs its units of work on the pool. Units
// begin IMMEDIATE, taking the one write lock up front, so every unit runs as if alone and
// lock() has nothing left to do. Job claims are exclusive locks on small files beside the
// database: every process that opens the file runs on this machine, and the system drops a
// lock when its process ends, however it ends.
#pragma once

#include <string>

#include "store/sql/database.h"
#include "store/sqlite/connection.h"

namespace rezevo::store::sqlite {

class SqlConnection final : public sql::Connection {
 public:
  explicit SqlConnection(sqlite::Connection& connection) : connection_(connection) {}

  sql::Query prepare(std::string_view sql) override;
  std::string binary_order(std::string_view expr) const override;
  std::string nocase_order(std::string_view expr) const override;
  std::string data_text(std::string_view field) const override;
  std::string data_integer(std::string_view field) const override;
  std::string_view skip_locked() const override { return ""; }
  void lock(std::string_view) override {}
  void add_ledger_rows(const std::string& company_id, std::span<const LedgerEntry> rows) override;
  void add_records(const std::string& company_id, std::span<const sql::RecordRow> rows) override;

 private:
  sqlite::Connection& connection_;
};

class SqlDatabase final : public sql::Database {
 public:
  SqlDatabase(ConnectionPool& pool, std::string database_path)
      : pool_(pool), database_path_(std::move(database_path)) {}

  void with_connection(const std::function<void(sql::Connection&)>& work) override;
  void unit(sql::Isolation isolation, const std::function<void(sql::Connection&)>& work) override;
  std::unique_ptr<JobClaim> claim_job(const std::string& id) override;
  bool job_claimed(sql::Connection& db, const std::string& id) override;

 private:
  std::string claim_path(const std::string& id) const;

  ConnectionPool& pool_;
  std::string database_path_;
};

}  // namespace rezevo::store::sqlite
