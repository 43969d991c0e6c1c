#include "store/postgres/pg_sync_records.h"

#include "store/postgres/record_buffer.h"
#include "store/postgres/record_columns.h"
#include "store/postgres/sql_backend.h"
#include "store/record_refs.h"
#include "store/sql/sql_company_copy.h"
#include "store/sql/sql_ledger.h"
#include "store/sql/sql_notices.h"
#include "store/sql/sql_report_reads.h"

namespace rezevo::store::postgres {
namespace {

// A tombstone goes out only when the device may hold the record (see PullWindow): every version
// of it has a seq of at least first_seq, so a device whose round began below that never
// received one unless the round itself delivered it, which a deletion after $4 may follow.
constexpr std::string_view kHeldBefore = "(NOT deleted OR first_seq <= $3 OR seq > $4)";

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

std::string select_records(std::string_view where) {
  return "SELECT " + std::string(kColumns) + " FROM sync_records WHERE " + std::string(where);
}

// One transaction over one company: for writing, READ COMMITTED under the company's lock (each
// statement then sees everything committed before the lock was granted); for reading, one
// REPEATABLE READ snapshot. Record reads by key and every write go through a RecordBuffer; a
// query that selects records some other way first has the buffer send its writes.
class PgRecordTx final : public RecordTx {
 public:
  PgRecordTx(ConnectionPool& pool, RecentChanges& recent, std::string company_id, bool writing)
      : recent_(recent),
        lease_(pool.acquire()),
        tx_(*lease_, writing ? Isolation::read_committed : Isolation::repeatable_read_only),
        company_(std::move(company_id)),
        writing_(writing),
        buffer_(*lease_, company_),
        sql_(*lease_) {
    if (!writing) read_snapshot_state();
  }

  std::optional<SyncRecord> get(const std::string& entity, const std::string& uuid) override {
    ready();
    return buffer_.get(entity, uuid);
  }

  std::vector<SyncRecord> find(const std::string& entity, RefField field,
                               const std::string& value) override {
    ready();
    buffer_.flush();
    auto q =
        lease_->prepare(select_records("company_id = $1 AND " + std::string(ref_column(field)) +
                                       " = $2 AND entity = $3 AND NOT deleted ORDER BY seq"));
    return all(q.bind_all(company_, value, entity));
  }

  std::vector<SyncRecord> unsigned_events(const std::string& worksheet_id) override {
    ready();
    buffer_.flush();
    // The terms match the partial index's own, so the planner can use it.
    auto q = lease_->prepare(
        select_records("company_id = $1 AND worksheet_ref = $2 AND entity = 'event'"
                       " AND NOT deleted AND (data ->> 'signoff') IS NULL ORDER BY seq"));
    return all(q.bind_all(company_, worksheet_id));
  }

  SyncRecord put(const std::string& entity, const std::string& uuid, const nlohmann::json& data,
                 const std::string& by) override {
    ready();
    must_write();
    return buffer_.write(entity, uuid, &data, by);
  }

  SyncRecord erase(const std::string& entity, const std::string& uuid,
                   const std::string& by) override {
    ready();
    must_write();
    return buffer_.write(entity, uuid, nullptr, by);
  }

  bool any_with(const std::string& entity, const std::string& field,
                const std::string& value) override {
    ready();
    buffer_.flush();
    // Only a text field can equal the text, as on SQLite.
    auto q = lease_->prepare(
        "SELECT 1 FROM sync_records WHERE company_id = $1 AND entity = $2 AND NOT deleted"
        " AND json_typeof(data -> $3::text) = 'string' AND data ->> $3::text = $4 LIMIT 1");
    return q.bind_all(company_, entity, field, value).step();
  }

  // The ledger writes straight to the database, so the savepoints of open checkpoints must be
  // set before it is used.
  LedgerTx& ledger() override {
    ready();
    buffer_.flush();
    if (!ledger_) ledger_ = sql::make_ledger_tx(sql_, company_, writing_);
    return *ledger_;
  }

  ReportReads& reports() override {
    ready();
    buffer_.flush();
    if (!reports_) reports_ = sql::make_report_reads(sql_, company_);
    return *reports_;
  }

  NoticeTx& notices() override {
    if (!notices_) notices_ = sql::make_notice_tx(sql_, company_);
    return *notices_;
  }

  CompanyCopy& company_copy() override {
    ready();
    buffer_.flush();
    copied_ = copied_ || writing_;
    if (!copy_) copy_ = sql::make_company_copy(sql_, company_, writing_, buffer_.last_seq());
    return *copy_;
  }

  std::optional<Member> member(const std::string& user_id) override {
    auto q = lease_->prepare(
        "SELECT m.role, m.active, u.name FROM memberships m JOIN users u ON u.id = m.user_id"
        " WHERE m.company_id = $1 AND m.user_id = $2");
    if (!q.bind_all(company_, user_id).step()) return std::nullopt;
    return Member{q.text(0), q.flag(1), q.text(2)};
  }

  void read_ahead(const std::vector<std::string>& op_ids,
                  const std::vector<RecordKey>& keys) override {
    if (writing_ && !locked_)
      lock(op_ids, keys);
    else
      buffer_.read_ahead(op_ids, keys);
  }

  std::optional<nlohmann::json> op_answer(const std::string& op_id) override {
    ready();
    return buffer_.op_answer(op_id);
  }

  void keep_op_answer(const std::string& op_id, const nlohmann::json& answer) override {
    ready();
    must_write();
    buffer_.keep_op_answer(op_id, answer);
  }

  void checkpoint() override {
    ready();
    buffer_.checkpoint();
  }
  void undo() override { buffer_.undo(); }
  void keep() override { buffer_.keep(); }

  // The last writes, the counter and the commit go in one round trip. The recent changes learn
  // of the writes first, while the lock still keeps this company's other commits out.
  void commit() override {
    must_write();
    ready();
    auto closing = buffer_.finish();
    std::vector<Statement*> last;
    for (auto& q : closing) last.push_back(&q);
    auto counter = lease_->prepare("UPDATE sync_state SET last_seq = $2 WHERE company_id = $1");
    if (buffer_.last_seq() != committed_seq_)
      last.push_back(&counter.bind_all(company_, buffer_.last_seq()));
    if (copied_)
      recent_.forget(company_);
    else if (buffer_.last_seq() != committed_seq_)
      recent_.add(company_, epoch_, committed_seq_, buffer_.last_seq(), buffer_.written());
    try {
      tx_.commit(last);
    } catch (...) {
      recent_.forget(company_);
      throw;
    }
  }

  std::int64_t epoch() override {
    ready();
    return epoch_;
  }
  std::int64_t last_seq() override {
    ready();
    return buffer_.last_seq();
  }

  PullPage changes(const PullWindow& w, const std::vector<std::string>& entities) override {
    ready();
    if (!writing_)
      if (auto page = recent_.page(company_, epoch_, buffer_.last_seq(), w, entities))
        return std::move(*page);
    auto q = lease_->prepare(
        select_records("company_id = $1 AND seq > $2 AND " + std::string(kHeldBefore) +
                       " AND entity IN (SELECT json_array_elements_text($5::json))"
                       " ORDER BY seq LIMIT $6"));
    q.bind_all(company_, w.since, w.held_at, w.walk_from, nlohmann::json(entities).dump(),
               w.limit + 1);
    return read_page(q, w.limit, buffer_.last_seq());
  }

  PullPage visible_changes(const PullWindow& w, const Visibility& v) override {
    ready();
    const std::string cols = "SELECT " + std::string(kColumns) +
                             " FROM sync_records WHERE company_id = $1 AND seq > $2 AND " +
                             std::string(kHeldBefore) + " AND ";
    const std::string sql =
        "WITH w(id) AS (SELECT json_array_elements_text($5::json)),"
        " j(id) AS (SELECT json_array_elements_text($6::json)),"
        " c(id) AS (SELECT json_array_elements_text($7::json)) " +
        cols + "entity IN ('round', 'service', 'payment_method') UNION ALL " + cols +
        "entity = 'worksheet' AND uuid IN (SELECT id FROM w) UNION ALL " + cols +
        "entity IN ('worksheet_item', 'worksheet_user', 'handin')"
        " AND worksheet_ref IN (SELECT id FROM w) UNION ALL " +
        cols + "entity = 'job' AND uuid IN (SELECT id FROM j) UNION ALL " + cols +
        "entity = 'customer' AND uuid IN (SELECT id FROM c) UNION ALL " + cols +
        "entity IN ('address', 'contact', 'note') AND customer_ref IN (SELECT id FROM c)"
        " UNION ALL " +
        cols +
        "entity = 'note' AND job_ref IN (SELECT id FROM j)"
        " AND (customer_ref IS NULL OR customer_ref NOT IN (SELECT id FROM c)) UNION ALL " +
        cols + "entity = 'event' AND job_ref IN (SELECT id FROM j) UNION ALL " + cols +
        "entity = 'worker_perm' AND uuid = $8 ORDER BY seq LIMIT $9";
    auto q = lease_->prepare(sql);
    q.bind_all(company_, w.since, w.held_at, w.walk_from, nlohmann::json(v.worksheets).dump(),
               nlohmann::json(v.jobs).dump(), nlohmann::json(v.customers).dump(), v.user_id,
               w.limit + 1);
    return read_page(q, w.limit, buffer_.last_seq());
  }

 private:
  void must_write() const {
    if (!writing_) throw StoreError("a read-only view of the records cannot write");
  }

  std::vector<SyncRecord> all(Statement& q) {
    std::vector<SyncRecord> out;
    while (q.step()) out.push_back(read_record(q));
    return out;
  }

  // A write transaction takes the company's lock with its first statement, together with the
  // reads a push asks for ahead: they run in one round trip, the reads once the lock is held.
  void ready() {
    if (writing_ && !locked_) lock({}, {});
  }

  void lock(const std::vector<std::string>& op_ids, const std::vector<RecordKey>& keys) {
    for (;;) {
      auto state = lease_->prepare(
          "SELECT last_seq, epoch FROM sync_state WHERE company_id = $1 FOR UPDATE");
      state.bind_all(company_);
      buffer_.read_ahead(op_ids, keys, {&state});
      if (state.step()) {
        start(state);
        committed_seq_ = buffer_.last_seq();
        locked_ = true;
        return;
      }
      // The company's first write: its row, then the lock on it. What was read beside the
      // missing lock is read again under it.
      buffer_.forget();
      lease_->prepare("INSERT INTO sync_state (company_id) VALUES ($1) ON CONFLICT DO NOTHING")
          .bind_all(company_)
          .run();
    }
  }

  // A read-only view: the latest seq and the epoch as its snapshot (taken now) holds them.
  void read_snapshot_state() {
    auto q = lease_->prepare("SELECT last_seq, epoch FROM sync_state WHERE company_id = $1");
    if (q.bind_all(company_).step()) start(q);
  }

  void start(const Statement& state) {
    buffer_.start_after(state.integer(0));
    epoch_ = state.integer(1);
  }

  RecentChanges& recent_;
  ConnectionPool::Lease lease_;
  Transaction tx_;
  std::string company_;
  bool writing_;
  RecordBuffer buffer_;
  SqlConnection sql_;
  bool locked_ = false;
  bool copied_ = false;  // records were written around the buffer
  std::int64_t epoch_ = 1;
  std::int64_t committed_seq_ = 0;  // the company's latest seq when the lock was taken
  std::unique_ptr<LedgerTx> ledger_;
  std::unique_ptr<ReportReads> reports_;
  std::unique_ptr<NoticeTx> notices_;
  std::unique_ptr<CompanyCopy> copy_;
};

}  // namespace

std::unique_ptr<RecordTx> PgSyncRecords::write(const std::string& company_id) {
  return std::make_unique<PgRecordTx>(pool_, recent_, company_id, true);
}

std::unique_ptr<RecordTx> PgSyncRecords::read(const std::string& company_id) {
  return std::make_unique<PgRecordTx>(pool_, recent_, company_id, false);
}

void PgSyncRecords::new_epoch(const std::string& company_id) {
  recent_.forget(company_id);
  auto db = pool_.acquire();
  db->prepare(
        "INSERT INTO sync_state (company_id, epoch) VALUES ($1, 2)"
        " ON CONFLICT (company_id) DO UPDATE SET epoch = sync_state.epoch + 1")
      .bind_all(company_id)
      .run();
}

}  // namespace rezevo::store::postgres
