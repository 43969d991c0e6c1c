/*
 * Adapts SQLite to the shared store seam. SqlConnection wraps a pooled connection and gives the
 * shared code SqliteCursor objects, SQL fragments for ordering and JSON fields, and row-by-row
 * inserts for ledger and sync rows. SqlDatabase leases a connection from the pool for each call,
 * either bare or inside a Transaction that is committed once the work returns. Job claims are
 * flock locks on a file named after the database path and the job id: claim_job takes one
 * exclusively, and job_claimed probes one without creating the file.
 */
#include "store/sqlite/sql_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "store/store_error.h"

namespace rezevo::store::sqlite {
namespace {

// Forwards each bind and read to the prepared Statement. run() reads the connection's change count
// straight after the statement, which gives the number of rows that statement touched.
class SqliteCursor final : public sql::Cursor {
 public:
  SqliteCursor(Connection& connection, Statement statement)
      : connection_(connection), statement_(std::move(statement)) {}

  void bind_text(int index, std::string_view value) override { statement_.bind(index, value); }
  void bind_integer(int index, std::int64_t value) override { statement_.bind(index, value); }
  void bind_flag(int index, bool value) override { statement_.bind(index, value); }
  void bind_null(int index) override { statement_.bind(index, std::nullopt); }
  bool step() override { return statement_.step(); }
  std::int64_t run() override {
    statement_.run();
    return connection_.changes();
  }
  std::string text(int column) const override { return statement_.text(column); }
  std::int64_t integer(int column) const override { return statement_.integer(column); }
  // Flags are stored as integers, and any nonzero value reads as true.
  bool flag(int column) const override { return statement_.integer(column) != 0; }
  bool is_null(int column) const override { return statement_.is_null(column); }

 private:
  Connection& connection_;
  Statement statement_;
};

// An open file with an exclusive lock; both end with the object (or the process).
class FileClaim final : public JobClaim {
 public:
  FileClaim(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // The file is removed before the descriptor closes, so from that moment job_claimed finds no
  // file and reports the job unclaimed.
  ~FileClaim() override {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    close(fd_);
  }
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

 private:
  int fd_;
  std::string path_;
};

}  // namespace

sql::Query SqlConnection::prepare(std::string_view sql) {
  return sql::Query(std::make_unique<SqliteCursor>(connection_, connection_.prepare(sql)));
}

// SQLite's default collation is binary, so the expression needs no suffix.
std::string SqlConnection::binary_order(std::string_view expr) const {
  return std::string(expr);
}

std::string SqlConnection::nocase_order(std::string_view expr) const {
  return std::string(expr) + " COLLATE NOCASE";
}

// Splices field into the JSON path as given, so it must be a plain key. data_integer reuses this
// because json_extract already returns JSON integers as SQL integers.
std::string SqlConnection::data_text(std::string_view field) const {
  return "json_extract(data, '$." + std::string(field) + "')";
}

std::string SqlConnection::data_integer(std::string_view field) const {
  return data_text(field);
}

void SqlConnection::add_ledger_rows(const std::string& company_id,
                                    std::span<const LedgerEntry> rows) {
  for (const auto& e : rows) {
    // NULLIF turns an id of 0 into NULL, which lets SQLite assign the id; any other id is stored
    // as given.
    connection_
        .prepare(
            "INSERT INTO ledger_entries (id, company_id, uuid, customer, job, entry_date, kind,"
            " amount_pence, method, details)"
            " VALUES (NULLIF(?1, 0), ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
        .bind_all(e.id, company_id, e.uuid, e.customer, e.job, e.date, e.kind, e.amount_pence,
                  e.method, e.details)
        .run();
  }
}

void SqlConnection::add_records(const std::string& company_id,
                                std::span<const sql::RecordRow> rows) {
  for (const auto& row : rows) {
    const auto& r = *row.record;
    // first_seq reuses ?5, so each added record counts as first stored at its own seq, and every
    // row starts live with deleted = 0.
    connection_
        .prepare(
            "INSERT INTO sync_records (company_id, entity, uuid, version, seq, data, deleted,"
            " updated_by, updated_at, customer_ref, job_ref, worksheet_ref, user_ref, first_seq)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, ?10, ?11, ?12, ?5)")
        .bind_all(company_id, r.entity, r.uuid, r.version, row.seq, r.data_json, r.updated_by,
                  r.updated_at, row.customer_ref, row.job_ref, row.worksheet_ref, row.user_ref)
        .run();
  }
}

// The lease goes back to the pool when the function ends, after db and work are done with it.
void SqlDatabase::with_connection(const std::function<void(sql::Connection&)>& work) {
  auto lease = pool_.acquire();
  SqlConnection db(*lease);
  work(db);
}

void SqlDatabase::unit(sql::Isolation, const std::function<void(sql::Connection&)>& work) {
  auto lease = pool_.acquire();
  // The transaction is declared after the lease, so it is destroyed before the connection returns
  // to the pool; commit is reached only when work returns without throwing.
  Transaction tx(*lease);
  SqlConnection db(*lease);
  work(db);
  tx.commit();
}

// Example: a database path of store.db and an id of 42 give store.db-job-42.lock.
std::string SqlDatabase::claim_path(const std::string& id) const {
  return database_path_ + "-job-" + id + ".lock";
}

std::unique_ptr<JobClaim> SqlDatabase::claim_job(const std::string& id) {
  const auto path = claim_path(id);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("cannot open the job's lock file " + path);
  // With LOCK_NB, a claim already held elsewhere fails at once, and the caller gets nullptr
  // instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<FileClaim>(fd, path);
}

bool SqlDatabase::job_claimed(sql::Connection&, const std::string& id) {
  // The file is gone once its job has ended.
  const int fd = open(claim_path(id).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock fails only while some process holds the exclusive one. A shared lock that
  // succeeds is dropped at close, so the probe leaves no claim behind.
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

}  // namespace rezevo::store::sqlite
