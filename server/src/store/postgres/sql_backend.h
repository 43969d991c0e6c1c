// The shared store code's seam (store/sql) on PostgreSQL: a SqlConnection lends a connection's
// statements to the shared code (turning its ?1 placeholders into $1), and SqlDatabase runs its
// units of work on the pool: READ COMMITTED for locked units, SERIALIZABLE and run again on a
// conflict for serializable ones. lock() is a transaction's advisory lock on the key's hash.
// A job's claim is a session advisory lock held on a connection of its own for as long as the
// job runs: when the process dies, the database ends the session and the lock goes with it.
#pragma once

#include <string>

#include "store/postgres/connection.h"
#include "store/sql/database.h"

namespace rezevo::store::postgres {

class SqlConnection final : public sql::Connection {
 public:
  explicit SqlConnection(postgres::Connection& connection) : connection_(connection) {}

  sql::Query prepare(std::string_view sql) override;
  std::string binary_order(std::string_view expr) const override;
  std::string nocase_order(std::string_view expr) const override;
  std::string data_text(std::string_view field) const override;
  std::string data_integer(std::string_view field) const override;
  std::string_view skip_locked() const override { return " FOR UPDATE SKIP LOCKED"; }
  void lock(std::string_view key) override;
  void add_ledger_rows(const std::string& company_id, std::span<const LedgerEntry> rows) override;
  void add_records(const std::string& company_id, std::span<const sql::RecordRow> rows) override;

 private:
  postgres::Connection& connection_;
};

class SqlDatabase final : public sql::Database {
 public:
  explicit SqlDatabase(ConnectionPool& pool) : pool_(pool) {}

  void with_connection(const std::function<void(sql::Connection&)>& work) override;
  void unit(sql::Isolation isolation, const std::function<void(sql::Connection&)>& work) override;
  std::unique_ptr<JobClaim> claim_job(const std::string& id) override;
  bool job_claimed(sql::Connection& db, const std::string& id) override;

 private:
  ConnectionPool& pool_;
};

// The statement text with ?N placeholders written as $N (none inside quoted literals).
std::string dollar_placeholders(std::string_view sql);

}  // namespace rezevo::store::postgres
