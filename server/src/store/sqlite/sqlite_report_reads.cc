/*
 * Reads money figures for reports from two sources: the ledger_entries table and event records in
 * sync_records, whose fields sit in JSON. payments and visits join the two sources with UNION ALL
 * over matching column lists, binding company, from and to as ?1 to ?3 for both halves.
 * event_amounts and newest_debits each read one source. Every query runs on the connection and
 * company given to make_report_reads.
 */
#include "store/sqlite/sqlite_report_reads.h"

#include "store/report_columns.h"

namespace rezevo::store::sqlite {
namespace {

// An event's money fields; `who` falls back to the person who stored it.
constexpr const char* kEventColumns =
    "SELECT json_extract(data, '$.kind'), json_extract(data, '$.customer'),"
    " json_extract(data, '$.job'), json_extract(data, '$.entry_date'),"
    " json_extract(data, '$.amount_pence'), json_extract(data, '$.payment_method'),"
    " coalesce(json_extract(data, '$.actor'), updated_by), json_extract(data, '$.prev_due'), 0"
    " FROM sync_records WHERE company_id = ?1 AND entity = 'event' AND deleted = 0";

// Has the same nine columns as kEventColumns so the two can be joined. Ledger rows have no actor
// or prev_due, and the final 1, against the events' 0, tells the two sources apart.
constexpr const char* kLedgerColumns =
    "SELECT kind, customer, job, entry_date, amount_pence, method, NULL, NULL, 1"
    " FROM ledger_entries WHERE company_id = ?1 AND entry_date BETWEEN ?2 AND ?3";

class SqliteReportReads final : public ReportReads {
 public:
  SqliteReportReads(Connection& db, std::string company_id)
      : db_(db), company_(std::move(company_id)) {}

  std::vector<MoneyRow> payments(const std::string& from, const std::string& to) override {
    // Ledger payments plus live payment events, each limited to the inclusive range from..to.
    return rows(std::string(kLedgerColumns) + " AND kind = 'payment' UNION ALL " + kEventColumns +
                    " AND json_extract(data, '$.kind') = 'payment'"
                    " AND json_extract(data, '$.entry_date') BETWEEN ?2 AND ?3",
                from, to);
  }

  std::vector<MoneyRow> visits(const std::string& from, const std::string& to) override {
    // A visit is either a charge in the ledger or a completed or skipped event.
    return rows(std::string(kLedgerColumns) + " AND kind = 'charge' UNION ALL " + kEventColumns +
                    " AND json_extract(data, '$.kind') IN ('complete', 'skip')"
                    " AND json_extract(data, '$.entry_date') BETWEEN ?2 AND ?3",
                from, to);
  }

  // A missing amount counts as 0 and so leaves the event out; a missing entry_date reads as an
  // empty string.
  std::vector<EventAmount> event_amounts() override {
    auto q = db_.prepare(
        "SELECT json_extract(data, '$.customer'), json_extract(data, '$.entry_date'),"
        " json_extract(data, '$.amount_pence') FROM sync_records"
        " WHERE company_id = ?1 AND entity = 'event' AND deleted = 0"
        " AND json_extract(data, '$.customer') IS NOT NULL"
        " AND coalesce(json_extract(data, '$.amount_pence'), 0) <> 0");
    q.bind_all(company_);
    std::vector<EventAmount> out;
    while (q.step()) out.push_back({q.text(0), q.is_null(1) ? "" : q.text(1), q.integer(2)});
    return out;
  }

  std::vector<DatedAmount> newest_debits(const std::string& customer, std::int64_t pence) override {
    // For each positive ledger row, newer is the sum of the rows strictly newer in date-then-id
    // order, and rows are kept while that sum is below pence. Example: debits 30, 50 and 40,
    // newest first, with pence 60 give newer values of 0, 30 and 80, so 30 and 50 come back,
    // together covering 60.
    auto q = db_.prepare(
        "SELECT entry_date, amount_pence FROM (SELECT entry_date, amount_pence, id,"
        "  sum(amount_pence) OVER (ORDER BY entry_date DESC, id DESC"
        "   ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS newer"
        "  FROM ledger_entries WHERE company_id = ?1 AND customer = ?2 AND amount_pence > 0)"
        " WHERE coalesce(newer, 0) < ?3 ORDER BY entry_date DESC, id DESC");
    q.bind_all(company_, customer, pence);
    std::vector<DatedAmount> out;
    while (q.step()) out.push_back({q.text(0), q.integer(1)});
    return out;
  }

 private:
  std::vector<MoneyRow> rows(const std::string& sql, const std::string& from,
                             const std::string& to) {
    auto q = db_.prepare(sql);
    q.bind_all(company_, from, to);
    std::vector<MoneyRow> out;
    while (q.step()) out.push_back(read_money_row(q));
    return out;
  }

  Connection& db_;
  std::string company_;
};

}  // namespace

std::unique_ptr<ReportReads> make_report_reads(Connection& connection, std::string company_id) {
  return std::make_unique<SqliteReportReads>(connection, std::move(company_id));
}

}  // namespace rezevo::store::sqlite
