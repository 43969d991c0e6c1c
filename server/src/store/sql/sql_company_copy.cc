/*
 * Gives a paged view of one company's synced records and ledger rows over one connection. The read
 * side pages records by seq and ledger rows by a (customer, date, id) cursor, and counts live
 * rows. The write side is open only when `writing` is set, since must_write throws StoreError
 * otherwise. It clears the company's tables and adds records, each under a new seq counted up from
 * last_seq. finish then bumps the epoch and stores the highest seq, so it belongs after the last
 * add.
 */
#include "store/sql/sql_company_copy.h"

#include <nlohmann/json.hpp>

#include "store/ledger_columns.h"
#include "store/record_refs.h"
#include "store/store_error.h"

namespace rezevo::store::sql {
namespace {

class SqlCompanyCopy final : public CompanyCopy {
 public:
  SqlCompanyCopy(Connection& db, std::string company_id, bool writing, std::int64_t last_seq)
      : db_(db), company_(std::move(company_id)), writing_(writing), seq_(last_seq) {}

  // Returns up to limit live records with seq above after_seq, in seq order. The caller passes the
  // last seq of one page to get the next, e.g. a page ending at seq 7 is followed by after_seq 7.
  std::vector<CopiedRecord> records(std::int64_t after_seq, std::int64_t limit) override {
    auto q = db_.prepare(
        "SELECT entity, uuid, version, seq, data, updated_by, updated_at FROM sync_records"
        " WHERE company_id = ?1 AND seq > ?2 AND NOT deleted ORDER BY seq LIMIT ?3");
    q.bind_all(company_, after_seq, limit);
    return copied(q);
  }

  std::vector<CopiedRecord> records_of(const std::string& entity, std::int64_t after_seq,
                                       std::int64_t limit) override {
    auto q = db_.prepare(
        "SELECT entity, uuid, version, seq, data, updated_by, updated_at FROM sync_records"
        " WHERE company_id = ?1 AND entity = ?2 AND seq > ?3 AND NOT deleted ORDER BY seq"
        " LIMIT ?4");
    q.bind_all(company_, entity, after_seq, limit);
    return copied(q);
  }

  std::vector<LedgerEntry> ledger_rows(const std::optional<LedgerEntry>& after,
                                       std::int64_t limit) override {
    // The cursor compares in the order of the index by customer, so each page is a range of it.
    auto q = db_.prepare("SELECT " + std::string(kLedgerColumns) +
                         " FROM ledger_entries WHERE company_id = ?1"
                         " AND (customer, entry_date, id) > (?2, ?3, CAST(?4 AS BIGINT))"
                         " ORDER BY customer, entry_date, id LIMIT ?5");
    // Binds the previous page's last customer, date and id, so the tuple comparison picks up just
    // after that row.
    q.bind_all(company_, after ? after->customer : "", after ? after->date : "",
               after ? after->id : 0, limit);
    std::vector<LedgerEntry> out;
    while (q.step()) out.push_back(read_ledger_entry(q));
    return out;
  }

  std::int64_t live_records() override {
    return count("SELECT count(*) FROM sync_records WHERE company_id = ?1 AND NOT deleted");
  }

  std::int64_t live_records_of(const std::string& entity) override {
    auto q = db_.prepare(
        "SELECT count(*) FROM sync_records WHERE company_id = ?1 AND entity = ?2"
        " AND NOT deleted");
    q.bind_all(company_, entity).step();
    return q.integer(0);
  }

  std::int64_t ledger_row_count() override {
    return count("SELECT count(*) FROM ledger_entries WHERE company_id = ?1");
  }

  // sync_state is left as it is here; only finish changes it.
  void clear() override {
    must_write();
    for (const char* table : {"sync_records", "sync_ops", "ledger_entries",
                              "ledger_customer_totals", "ledger_job_totals", "history_audit"})
      db_.prepare(std::string("DELETE FROM ") + table + " WHERE company_id = ?1")
          .bind_all(company_)
          .run();
  }

  void add(const std::vector<CopiedRecord>& records) override {
    must_write();
    std::vector<RecordRow> rows;
    rows.reserve(records.size());
    for (const auto& r : records) {
      // A malformed data_json throws here, before add_records, so this call writes none of the
      // batch.
      const auto data = nlohmann::json::parse(r.data_json);
      // Each record takes the next seq, e.g. last_seq 40 and three records give seqs 41, 42 and
      // 43, leaving seq_ at 43.
      rows.push_back({&r, ++seq_, ref_of(data, "customer"), ref_of(data, "job"),
                      ref_of(data, "worksheet"), ref_of(data, "user")});
    }
    db_.add_records(company_, rows);
  }

  // The epoch goes up by one, and last_seq only ever rises: a stored 50 with seq_ 43 stays 50.
  void finish() override {
    must_write();
    db_.prepare(
           "UPDATE sync_state SET epoch = epoch + 1,"
           " last_seq = CASE WHEN last_seq > ?2 THEN last_seq ELSE ?2 END WHERE company_id = ?1")
        .bind_all(company_, seq_)
        .run();
  }

 private:
  template <typename Query>
  static std::vector<CopiedRecord> copied(Query& q) {
    std::vector<CopiedRecord> out;
    while (q.step())
      out.push_back(
          {q.text(0), q.text(1), q.integer(2), q.integer(3), q.text(4), q.text(5), q.text(6)});
    return out;
  }

  void must_write() const {
    if (!writing_) throw StoreError("a read-only view of the company cannot write");
  }

  // Only for queries whose sole parameter is the company.
  std::int64_t count(const char* sql) {
    auto q = db_.prepare(sql);
    q.bind_all(company_).step();
    return q.integer(0);
  }

  Connection& db_;
  std::string company_;
  bool writing_;
  // The last seq handed out, starting from the company's last_seq.
  std::int64_t seq_;
};

}  // namespace

std::unique_ptr<CompanyCopy> make_company_copy(Connection& connection, std::string company_id,
                                               bool writing, std::int64_t last_seq) {
  return std::make_unique<SqlCompanyCopy>(connection, std::move(company_id), writing, last_seq);
}

}  // namespace rezevo::store::sql
