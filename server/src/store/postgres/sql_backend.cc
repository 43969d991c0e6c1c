/*
 * Puts the generic sql layer on PostgreSQL. PgCursor wraps a Statement and rewrites ? placeholders
 * to $. SqlConnection supplies the dialect's ordering and JSON field expressions,
 * transaction-scoped advisory locks, and bulk inserts that send rows as JSON arrays in slices.
 * SqlDatabase runs work on a pooled connection, either inside a read-committed transaction or
 * through the pool's serializable path. Job claims use session advisory locks keyed by the
 * two-integer form, held by a connection the claim leases for its whole life.
 */
#include "store/postgres/sql_backend.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace rezevo::store::postgres {
namespace {

using nlohmann::json;

// Rows per statement when many are added at once: few round trips, bounded statement size.
constexpr std::size_t kBulkRows = 2000;

// The advisory locks of jobs: this class and the hash of the job's id.
constexpr const char* kTryJobLock = "SELECT pg_try_advisory_lock(7311201, hashtext($1))";
// These are session locks: they outlast transactions and are released only by the session that
// took them. The two-key form does not share a key space with the single-key lock() below.
constexpr const char* kJobUnlock = "SELECT pg_advisory_unlock(7311201, hashtext($1))";

class PgCursor final : public sql::Cursor {
 public:
  // The SQL must number its placeholders, because "?2" becomes "$2".
  PgCursor(Connection& connection, std::string_view sql)
      : statement_(connection, dollar_placeholders(sql)) {}

  void bind_text(int index, std::string_view value) override { statement_.bind(index, value); }
  void bind_integer(int index, std::int64_t value) override { statement_.bind(index, value); }
  void bind_flag(int index, bool value) override { statement_.bind(index, value); }
  void bind_null(int index) override { statement_.bind(index, std::nullopt); }
  bool step() override { return statement_.step(); }
  std::int64_t run() override { return statement_.run(); }
  std::string text(int column) const override { return statement_.text(column); }
  std::int64_t integer(int column) const override { return statement_.integer(column); }
  bool flag(int column) const override { return statement_.flag(column); }
  bool is_null(int column) const override { return statement_.is_null(column); }

 private:
  Statement statement_;
};

// Held while its connection holds the job's lock.
class LockClaim final : public JobClaim {
 public:
  // The lease keeps this session, and with it the lock, for as long as the claim lives.
  // pg_try_advisory_lock returns false at once when another session holds the lock.
  LockClaim(ConnectionPool& pool, std::string id) : lease_(pool.acquire()), id_(std::move(id)) {
    auto taken = lease_->prepare(kTryJobLock);
    taken.bind_all(id_).step();
    held_ = taken.flag(0);
  }
  ~LockClaim() override {
    if (!held_) return;
    try {
      lease_->prepare(kJobUnlock).bind_all(id_).step();
    } catch (const StoreError&) {
      // The connection is gone, and the lock with it.
    }
  }
  // A copy would share the lease and unlock a second time.
  LockClaim(const LockClaim&) = delete;
  LockClaim& operator=(const LockClaim&) = delete;

  bool held() const { return held_; }

 private:
  ConnectionPool::Lease lease_;
  std::string id_;
  bool held_ = false;
};

// An empty optional becomes JSON null, which json_to_recordset reads as SQL NULL.
json optional_json(const std::optional<std::string>& v) {
  return v ? json(*v) : json();
}

// Calls `insert` with the rows of each slice of at most kBulkRows, as a JSON array.
template <typename Row, typename ToJson>
void in_slices(std::span<const Row> rows, ToJson to_json,
               const std::function<void(const std::string&)>& insert) {
  // For example, 4500 rows give slices of 2000, 2000 and 500. No rows give no call to `insert`.
  for (std::size_t start = 0; start < rows.size(); start += kBulkRows) {
    json list = json::array();
    for (const auto& row : rows.subspan(start, std::min(kBulkRows, rows.size() - start)))
      list.push_back(to_json(row));
    insert(list.dump());
  }
}

}  // namespace

// Only characters between single quotes are kept as they are. A doubled quote toggles twice, so
// the state after it is right.
std::string dollar_placeholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  bool quoted = false;
  for (const char c : sql) {
    if (c == '\'') quoted = !quoted;
    out.push_back(!quoted && c == '?' ? '$' : c);
  }
  return out;
}

sql::Query SqlConnection::prepare(std::string_view sql) {
  return sql::Query(std::make_unique<PgCursor>(connection_, sql));
}

// The "C" collation compares bytes, so the order does not depend on the database's locale.
std::string SqlConnection::binary_order(std::string_view expr) const {
  return std::string(expr) + " COLLATE \"C\"";
}

std::string SqlConnection::nocase_order(std::string_view expr) const {
  // Folded the way SQLite's NOCASE does: ASCII letters only.
  return "translate(" + std::string(expr) +
         ", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz') COLLATE \"C\"";
}

// ->> yields the field as text, or NULL when the key is missing.
std::string SqlConnection::data_text(std::string_view field) const {
  return "(data ->> '" + std::string(field) + "')";
}

// A value that is not an integer makes the cast raise an error.
std::string SqlConnection::data_integer(std::string_view field) const {
  return "(data ->> '" + std::string(field) + "')::bigint";
}

// Waits until the lock is free and holds it until the transaction ends.
void SqlConnection::lock(std::string_view key) {
  connection_.prepare("SELECT pg_advisory_xact_lock(hashtext($1))").bind_all(key).step();
}

// An id of 0 is replaced by the next value of the table's serial sequence, and any other id is
// kept. WITH ORDINALITY and ORDER BY x.n select the rows in the order given.
void SqlConnection::add_ledger_rows(const std::string& company_id,
                                    std::span<const LedgerEntry> rows) {
  const auto to_json = [](const LedgerEntry& e) {
    return json{{"id", e.id},
                {"uuid", e.uuid},
                {"customer", e.customer},
                {"job", optional_json(e.job)},
                {"entry_date", e.date},
                {"kind", e.kind},
                {"amount_pence", e.amount_pence},
                {"method", optional_json(e.method)},
                {"details", e.details}};
  };
  in_slices(rows, to_json, [&](const std::string& list) {
    connection_
        .prepare(
            "INSERT INTO ledger_entries (company_id, id, uuid, customer, job, entry_date, kind,"
            " amount_pence, method, details)"
            " SELECT $1, COALESCE(NULLIF(x.id, 0),"
            "  nextval(pg_get_serial_sequence('ledger_entries', 'id'))),"
            "  x.uuid, x.customer, x.job, x.entry_date, x.kind, x.amount_pence, x.method,"
            "  x.details"
            " FROM ROWS FROM (json_to_recordset($2::json) AS (id bigint, uuid text,"
            "  customer text, job text, entry_date text, kind text, amount_pence bigint,"
            "  method text, details text)) WITH ORDINALITY"
            "  AS x(id, uuid, customer, job, entry_date, kind, amount_pence, method, details, n)"
            " ORDER BY x.n")
        .bind_all(company_id, list)
        .run();
  });
}

// Every row is stored live, with first_seq equal to its seq. It is a plain INSERT, so a key
// already present fails on the primary key.
void SqlConnection::add_records(const std::string& company_id,
                                std::span<const sql::RecordRow> rows) {
  const auto to_json = [](const sql::RecordRow& row) {
    const auto& r = *row.record;
    return json{{"entity", r.entity},
                {"uuid", r.uuid},
                {"version", r.version},
                {"seq", row.seq},
                {"data", r.data_json},
                {"updated_by", r.updated_by},
                {"updated_at", r.updated_at},
                {"customer_ref", optional_json(row.customer_ref)},
                {"job_ref", optional_json(row.job_ref)},
                {"worksheet_ref", optional_json(row.worksheet_ref)},
                {"user_ref", optional_json(row.user_ref)}};
  };
  in_slices(rows, to_json, [&](const std::string& list) {
    connection_
        .prepare(
            "INSERT INTO sync_records (company_id, entity, uuid, version, seq, data, deleted,"
            " updated_by, updated_at, customer_ref, job_ref, worksheet_ref, user_ref, first_seq)"
            " SELECT $1, r.entity, r.uuid, r.version, r.seq, r.data::json, false, r.updated_by,"
            " r.updated_at, r.customer_ref, r.job_ref, r.worksheet_ref, r.user_ref, r.seq"
            " FROM json_to_recordset($2::json) AS r(entity text, uuid text, version bigint,"
            " seq bigint, data text, updated_by text, updated_at text, customer_ref text,"
            " job_ref text, worksheet_ref text, user_ref text)")
        .bind_all(company_id, list)
        .run();
  });
}

// No transaction is opened here: `work` runs on the leased connection as it is.
void SqlDatabase::with_connection(const std::function<void(sql::Connection&)>& work) {
  auto lease = pool_.acquire();
  SqlConnection db(*lease);
  work(db);
}

// tx.commit() is reached only when `work` returns.
void SqlDatabase::unit(sql::Isolation isolation,
                       const std::function<void(sql::Connection&)>& work) {
  if (isolation == sql::Isolation::serializable) {
    pool_.serializable([&](Connection& connection) {
      SqlConnection db(connection);
      work(db);
    });
    return;
  }
  auto lease = pool_.acquire();
  Transaction tx(*lease, Isolation::read_committed);
  SqlConnection db(*lease);
  work(db);
  tx.commit();
}

// Returns nullptr when another session holds the lock. Otherwise the lock lasts as long as the
// returned claim.
std::unique_ptr<JobClaim> SqlDatabase::claim_job(const std::string& id) {
  auto claim = std::make_unique<LockClaim>(pool_, id);
  if (!claim->held()) return nullptr;
  return claim;
}

// Tells whether another session holds the job's lock. If the try succeeds, the lock is released at
// once and false is returned.
bool SqlDatabase::job_claimed(sql::Connection& db, const std::string& id) {
  auto taken = db.prepare(kTryJobLock);
  taken.bind_all(id).step();
  if (!taken.flag(0)) return true;
  db.prepare(kJobUnlock).bind_all(id).step();
  return false;
}

}  // namespace rezevo::store::postgres
