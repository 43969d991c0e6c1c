/*
 * Stores each company's synced records and serves pulls from them. SqliteSyncRecords opens one
 * SqliteRecordTx per request: a write holds the company's writer turn and an IMMEDIATE
 * transaction, and a read holds a deferred snapshot. Every put or erase takes the next seq from
 * the company's sync_state row and upserts the record under it, so seq orders all changes. Pulls
 * walk that order in pages and leave out tombstones the device cannot hold. The ledger, report,
 * notice and copy areas are built on demand over the same connection, so they share the
 * transaction.
 */
#include "store/sqlite/sqlite_sync_records.h"

#include "store/record_refs.h"
#include "store/sql/sql_company_copy.h"
#include "store/sql/sql_ledger.h"
#include "store/sql/sql_notices.h"
#include "store/sql/sql_report_reads.h"
#include "store/sqlite/sql_backend.h"
#include "store/store_error.h"
#include "util/clock.h"

namespace rezevo::store::sqlite {
namespace {

// The order matters: read_envelope, read_record and read_pulled read these columns by position,
// with data as column 4.
constexpr std::string_view kColumns =
    "entity, uuid, version, seq, data, deleted, updated_by, updated_at";

// A tombstone goes out only when the device may hold the record (see PullWindow): every version
// of it has a seq of at least first_seq, so a device whose round began below that never
// received one unless the round itself delivered it, which a deletion after ?4 may follow.
constexpr std::string_view kHeldBefore = "(deleted = 0 OR first_seq <= ?3 OR seq > ?4)";

// The columns of kColumns but the fields (column 4), which each kind of record keeps its way.
template <typename Record>
Record read_envelope(const Statement& q) {
  Record r;
  r.entity = q.text(0);
  r.uuid = q.text(1);
  r.version = q.integer(2);
  r.seq = q.integer(3);
  r.deleted = q.integer(5) != 0;
  r.updated_by = q.text(6);
  r.updated_at = q.text(7);
  return r;
}

// A tombstone's NULL data becomes JSON null; stored text is parsed back into JSON.
SyncRecord read_record(const Statement& q) {
  auto r = read_envelope<SyncRecord>(q);
  r.data = q.is_null(4) ? nlohmann::json() : nlohmann::json::parse(q.text(4));
  return r;
}

// Keeps the stored JSON text as it is and writes the literal null for a tombstone, so a pull need
// not parse and re-serialise each record.
PulledRecord read_pulled(const Statement& q) {
  auto r = read_envelope<PulledRecord>(q);
  r.data_json = q.is_null(4) ? "null" : q.text(4);
  return r;
}

nlohmann::json id_list(const std::vector<std::string>& ids) {
  return nlohmann::json(ids);
}

// The query asks for limit + 1 rows; the extra row only shows that there is more and is not kept.
// Example: limit 2 with seqs 5, 7 and 9 gives 5 and 7 and a next_since of 7. With only 5 and 7
// left, next_since is last_seq, say 12, so the next pull starts after every seq this view has
// seen.
PullPage read_page(Statement& q, std::int64_t limit, std::int64_t last_seq) {
  PullPage page;
  while (q.step()) {
    if (static_cast<std::int64_t>(page.changes.size()) == limit) {
      page.more = true;
      break;
    }
    page.changes.push_back(read_pulled(q));
  }
  page.next_since = page.more ? page.changes.back().seq : last_seq;
  return page;
}

// One transaction over one company: IMMEDIATE for writing, deferred (a snapshot) for reading.
class SqliteRecordTx final : public RecordTx {
 public:
  SqliteRecordTx(ConnectionPool& pool, WriterTurns::Turn turn, std::string company_id, bool writing)
      : turn_(std::move(turn)),
        lease_(pool.acquire()),
        sql_(*lease_),
        company_(std::move(company_id)),
        writing_(writing) {
    // IMMEDIATE takes the database write lock at once, so the writer holds it from the start; a
    // plain BEGIN defers the lock until the first read.
    lease_->exec(writing ? "BEGIN IMMEDIATE" : "BEGIN");
    // Set only after BEGIN succeeds, so the destructor rolls back only a transaction that was
    // opened.
    open_ = true;
    // The state row must exist before next_seq runs, because its UPDATE would otherwise match
    // nothing.
    if (writing)
      lease_->prepare("INSERT OR IGNORE INTO sync_state (company_id) VALUES (?1)")
          .bind_all(company_)
          .run();
    else
      last_seq();  // takes the snapshot now
  }
  // A transaction that was never committed, including every read, ends here by rollback.
  ~SqliteRecordTx() override {
    if (!open_) return;
    try {
      lease_->exec("ROLLBACK");
    } catch (const StoreError&) {
      // Nothing was committed; the connection rolls back when it is next used or closed.
    }
  }

  // Returns tombstones too, with deleted set and null data.
  std::optional<SyncRecord> get(const std::string& entity, const std::string& uuid) override {
    auto q = lease_->prepare(std::string("SELECT ") + std::string(kColumns) +
                             " FROM sync_records WHERE company_id = ?1 AND entity = ?2"
                             " AND uuid = ?3");
    if (!q.bind_all(company_, entity, uuid).step()) return std::nullopt;
    return read_record(q);
  }

  // Returns only live records, oldest change first; ref_column names the reference column to
  // match.
  std::vector<SyncRecord> find(const std::string& entity, RefField field,
                               const std::string& value) override {
    auto q = lease_->prepare(std::string("SELECT ") + std::string(kColumns) +
                             " FROM sync_records WHERE company_id = ?1 AND " + ref_column(field) +
                             " = ?2 AND entity = ?3 AND deleted = 0 ORDER BY seq");
    q.bind_all(company_, value, entity);
    std::vector<SyncRecord> out;
    while (q.step()) out.push_back(read_record(q));
    return out;
  }

  std::vector<SyncRecord> unsigned_events(const std::string& worksheet_id) override {
    // Named, because the planner would rather walk the worksheet's whole history through the
    // index by worksheet; the terms below match the partial index's own.
    auto q = lease_->prepare(std::string("SELECT ") + std::string(kColumns) +
                             " FROM sync_records INDEXED BY sync_records_unsigned_events"
                             " WHERE company_id = ?1 AND worksheet_ref = ?2"
                             " AND entity = 'event' AND deleted = 0"
                             " AND json_extract(data, '$.signoff') IS NULL ORDER BY seq");
    q.bind_all(company_, worksheet_id);
    std::vector<SyncRecord> out;
    while (q.step()) out.push_back(read_record(q));
    return out;
  }

  // put and erase both go through store; erase writes a tombstone with no data.
  SyncRecord put(const std::string& entity, const std::string& uuid, const nlohmann::json& data,
                 const std::string& by) override {
    return store(entity, uuid, &data, by);
  }

  SyncRecord erase(const std::string& entity, const std::string& uuid,
                   const std::string& by) override {
    return store(entity, uuid, nullptr, by);
  }

  // field becomes part of the JSON path through ?3, so it is bound and not spliced into the SQL.
  bool any_with(const std::string& entity, const std::string& field,
                const std::string& value) override {
    auto q = lease_->prepare(
        "SELECT 1 FROM sync_records WHERE company_id = ?1 AND entity = ?2 AND deleted = 0"
        " AND json_extract(data, '$.' || ?3) = ?4 LIMIT 1");
    return q.bind_all(company_, entity, field, value).step();
  }

  // Each area is built once per transaction over sql_, the same connection, so its reads and
  // writes fall inside this transaction and commit or roll back with it.
  LedgerTx& ledger() override {
    if (!ledger_) ledger_ = sql::make_ledger_tx(sql_, company_, writing_);
    return *ledger_;
  }

  ReportReads& reports() override {
    if (!reports_) reports_ = sql::make_report_reads(sql_, company_);
    return *reports_;
  }

  NoticeTx& notices() override {
    if (!notices_) notices_ = sql::make_notice_tx(sql_, company_);
    return *notices_;
  }

  CompanyCopy& company_copy() override {
    // The copy is given last_seq as it stands at the copy's first use.
    if (!copy_)
      copy_ = sql::make_company_copy(sql_, company_, writing_, state_column("last_seq", 0));
    return *copy_;
  }

  // Returns nullopt when the user has no membership in this company; active is stored as an
  // integer.
  std::optional<Member> member(const std::string& user_id) override {
    auto q = lease_->prepare(
        "SELECT m.role, m.active, u.name FROM memberships m JOIN users u ON u.id = m.user_id"
        " WHERE m.company_id = ?1 AND m.user_id = ?2");
    if (!q.bind_all(company_, user_id).step()) return std::nullopt;
    return Member{q.text(0), q.integer(1) != 0, q.text(2)};
  }

  // Gives back the answer kept for an op_id that was already handled, so a repeated push can get
  // the same answer.
  std::optional<nlohmann::json> op_answer(const std::string& op_id) override {
    auto q = lease_->prepare("SELECT answer FROM sync_ops WHERE company_id = ?1 AND op_id = ?2");
    if (!q.bind_all(company_, op_id).step()) return std::nullopt;
    return nlohmann::json::parse(q.text(0));
  }

  // The primary key (company_id, op_id) rejects a second answer for the same op_id within a
  // company.
  void keep_op_answer(const std::string& op_id, const nlohmann::json& answer) override {
    must_write();
    lease_->prepare("INSERT INTO sync_ops (company_id, op_id, answer, at) VALUES (?1, ?2, ?3, ?4)")
        .bind_all(company_, op_id, answer.dump(), util::now_seconds())
        .run();
  }

  // Each checkpoint must be ended by exactly one undo or keep. undo rolls the op's changes back
  // and then releases the savepoint, which leaves the outer transaction open.
  void checkpoint() override { lease_->exec("SAVEPOINT sync_op"); }
  void undo() override { lease_->exec("ROLLBACK TO sync_op; RELEASE sync_op"); }
  void keep() override { lease_->exec("RELEASE sync_op"); }

  // A read transaction cannot commit and ends through the destructor's rollback. After COMMIT,
  // open_ is cleared so the destructor does nothing, and the company's writer turn ends.
  void commit() override {
    must_write();
    lease_->exec("COMMIT");
    open_ = false;
    turn_.end();
  }

  // The fallbacks match the schema defaults for a company that has no state row yet.
  std::int64_t epoch() override { return state_column("epoch", 1); }
  std::int64_t last_seq() override { return state_column("last_seq", 0); }

  // ?2 (since), ?3 (held_at) and ?4 (walk_from) feed the seq window and kHeldBefore. ?5 holds the
  // entity names as a JSON array, expanded by json_each.
  PullPage changes(const PullWindow& w, const std::vector<std::string>& entities) override {
    auto q = lease_->prepare(std::string("SELECT ") + std::string(kColumns) +
                             " FROM sync_records WHERE company_id = ?1 AND seq > ?2 AND " +
                             std::string(kHeldBefore) +
                             " AND entity IN (SELECT value FROM json_each(?5))"
                             " ORDER BY seq LIMIT ?6");
    q.bind_all(company_, w.since, w.held_at, w.walk_from, id_list(entities).dump(), w.limit + 1);
    return read_page(q, w.limit, last_seq());
  }

  // Each branch repeats cols, so every kind of record passes the same seq window and tombstone
  // rule. Shared kinds go to every device and the rest go by the ids in Visibility; ORDER BY and
  // LIMIT apply to the whole union.
  PullPage visible_changes(const PullWindow& w, const Visibility& v) override {
    const std::string cols = "SELECT " + std::string(kColumns) +
                             " FROM sync_records WHERE company_id = ?1 AND seq > ?2 AND " +
                             std::string(kHeldBefore) + " AND ";
    // A note reached through a visible customer is left out of the job branch, so UNION ALL does
    // not return it twice.
    const std::string sql =
        "WITH w(id) AS (SELECT value FROM json_each(?5)),"
        " j(id) AS (SELECT value FROM json_each(?6)),"
        " c(id) AS (SELECT value FROM json_each(?7)) " +
        cols + "entity IN ('round', 'service', 'payment_method') UNION ALL " + cols +
        "entity = 'worksheet' AND uuid IN w UNION ALL " + cols +
        "entity IN ('worksheet_item', 'worksheet_user', 'handin') AND worksheet_ref IN w"
        " UNION ALL " +
        cols + "entity = 'job' AND uuid IN j UNION ALL " + cols +
        "entity = 'customer' AND uuid IN c UNION ALL " + cols +
        "entity IN ('address', 'contact', 'note') AND customer_ref IN c UNION ALL " + cols +
        "entity = 'note' AND job_ref IN j AND (customer_ref IS NULL OR customer_ref NOT IN c)"
        " UNION ALL " +
        cols + "entity = 'event' AND job_ref IN j UNION ALL " + cols +
        "entity = 'worker_perm' AND uuid = ?8 ORDER BY seq LIMIT ?9";
    auto q = lease_->prepare(sql);
    // The parameter numbers line up with the SQL: ?5 to ?7 are the worksheet, job and customer id
    // lists, ?8 is the user whose worker_perm record is sent, and ?9 is the limit plus one.
    q.bind_all(company_, w.since, w.held_at, w.walk_from, id_list(v.worksheets).dump(),
               id_list(v.jobs).dump(), id_list(v.customers).dump(), v.user_id, w.limit + 1);
    return read_page(q, w.limit, last_seq());
  }

 private:
  void must_write() const {
    if (!writing_) throw StoreError("a read-only view of the records cannot write");
  }

  // column is spliced into the SQL, so only fixed column names are passed in.
  std::int64_t state_column(const char* column, std::int64_t fallback) {
    auto q =
        lease_->prepare(std::string("SELECT ") + column + " FROM sync_state WHERE company_id = ?1");
    return q.bind_all(company_).step() ? q.integer(0) : fallback;
  }

  // Raises and reads the counter in one statement inside the write transaction, so each write gets
  // its own seq. Example: a last_seq of 41 gives 42.
  std::int64_t next_seq() {
    auto q = lease_->prepare(
        "UPDATE sync_state SET last_seq = last_seq + 1 WHERE company_id = ?1 RETURNING last_seq");
    q.bind_all(company_).step();
    return q.integer(0);
  }

  // seq is taken before the upsert, and first_seq is set to it only on insert, so an update keeps
  // the seq at which the record first appeared. Example: put, put and erase of one uuid at seqs 5,
  // 8 and 11 give versions 1, 2 and 3, a first_seq of 5, and a tombstone that still carries the
  // refs of the second put.
  SyncRecord store(const std::string& entity, const std::string& uuid, const nlohmann::json* data,
                   const std::string& by) {
    must_write();
    SyncRecord r;
    r.entity = entity;
    r.uuid = uuid;
    r.seq = next_seq();
    r.deleted = data == nullptr;
    r.data = data ? *data : nlohmann::json();
    r.updated_by = by;
    r.updated_at = util::iso8601_utc(util::now_seconds());
    // One statement counts the version on and, for a tombstone, keeps the references of the
    // record it was, so that a pull can still find it.
    auto q = lease_->prepare(
        "INSERT INTO sync_records (company_id, entity, uuid, version, seq, data, deleted,"
        " updated_by, updated_at, customer_ref, job_ref, worksheet_ref, user_ref, first_seq)"
        " VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?4)"
        " ON CONFLICT (company_id, entity, uuid) DO UPDATE SET version = version + 1,"
        " seq = excluded.seq, data = excluded.data, deleted = excluded.deleted,"
        " updated_by = excluded.updated_by, updated_at = excluded.updated_at,"
        " customer_ref = iif(excluded.deleted, customer_ref, excluded.customer_ref),"
        " job_ref = iif(excluded.deleted, job_ref, excluded.job_ref),"
        " worksheet_ref = iif(excluded.deleted, worksheet_ref, excluded.worksheet_ref),"
        " user_ref = iif(excluded.deleted, user_ref, excluded.user_ref)"
        " RETURNING version");
    const nlohmann::json& refs = r.data;
    // data is bound as NULL for a tombstone. The refs come from the new data, which the upsert
    // ignores when a tombstone replaces a record.
    q.bind_all(company_, entity, uuid, r.seq,
               data ? std::optional<std::string>(data->dump()) : std::nullopt, r.deleted, by,
               r.updated_at, ref_of(refs, "customer"), ref_of(refs, "job"),
               ref_of(refs, "worksheet"), ref_of(refs, "user"));
    q.step();
    // The version is read back from the database, since only the upsert knows whether the record
    // already existed.
    r.version = q.integer(0);
    return r;
  }

  WriterTurns::Turn turn_;  // ended at the commit, or once rolled back
  ConnectionPool::Lease lease_;
  SqlConnection sql_;
  std::string company_;
  bool writing_;
  bool open_ = false;
  std::unique_ptr<LedgerTx> ledger_;
  std::unique_ptr<ReportReads> reports_;
  std::unique_ptr<NoticeTx> notices_;
  std::unique_ptr<CompanyCopy> copy_;
};

}  // namespace

std::unique_ptr<RecordTx> SqliteSyncRecords::write(const std::string& company_id) {
  // The writer turn is taken before the transaction begins, and the transaction ends it at commit.
  return std::make_unique<SqliteRecordTx>(pool_, turns_.take(company_id), company_id, true);
}

std::unique_ptr<RecordTx> SqliteSyncRecords::read(const std::string& company_id) {
  // Reads pass a default-built Turn and take no writer turn.
  return std::make_unique<SqliteRecordTx>(pool_, WriterTurns::Turn(), company_id, false);
}

// A company without a state row starts at epoch 1, so its first new epoch is 2; otherwise the
// epoch rises by one. last_seq is left unchanged.
void SqliteSyncRecords::new_epoch(const std::string& company_id) {
  auto db = pool_.acquire();
  db->prepare(
        "INSERT INTO sync_state (company_id, epoch) VALUES (?1, 2)"
        " ON CONFLICT (company_id) DO UPDATE SET epoch = epoch + 1")
      .bind_all(company_id)
      .run();
}

}  // namespace rezevo::store::sqlite
