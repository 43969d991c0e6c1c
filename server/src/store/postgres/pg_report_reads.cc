/*
 * Reads money rows for a company's reports over the connection of its record transaction. payments
 * and visits join ledger_entries rows and not-deleted event records from sync_records with UNION
 * ALL, both shaped into the same nine columns that read_money_row reads. event_amounts and
 * newest_debits answer per-customer questions. Every query binds the company as $1.
 */
#include "store/postgres/pg_report_reads.h"

#include "store/report_columns.h"

namespace rezevo::store::postgres {
namespace {

// An event's money fields; `who` falls back to the person who stored it.
constexpr const char* kEventColumns =
    "SELECT data ->> 'kind', data ->> 'customer', data ->> 'job', data ->> 'entry_date',"
    " (data ->> 'amount_pence')::bigint, data ->> 'payment_method',"
    " coalesce(data ->> 'actor', updated_by), data ->> 'prev_due', 0"
    " FROM sync_records WHERE company_id = $1 AND entity = 'event' AND NOT deleted";

// The columns match kEventColumns in shape. Ledger rows have no actor or prev_due, so those
// columns are NULL, and the last column is 1 for ledger rows and 0 for event rows.
constexpr const char* kLedgerColumns =
    "SELECT kind, customer, job, entry_date, amount_pence, method, NULL, NULL, 1"
    " FROM ledger_entries WHERE company_id = $1 AND entry_date BETWEEN $2 AND $3";

class PgReportReads final : public ReportReads {
 public:
  PgReportReads(Connection& db, std::string company_id)
      : db_(db), company_(std::move(company_id)) {}

  std::vector<MoneyRow> payments(const std::string& from, const std::string& to) override {
    // $2 and $3 filter both halves: the ledger half on its entry_date column, the event half on
    // the entry_date text in data.
    return rows(std::string(kLedgerColumns) + " AND kind = 'payment' UNION ALL " + kEventColumns +
                    " AND data ->> 'kind' = 'payment' AND data ->> 'entry_date' BETWEEN $2 AND $3",
                from, to);
  }

  std::vector<MoneyRow> visits(const std::string& from, const std::string& to) override {
    // A visit is either a ledger charge or an event whose kind is complete or skip.
    return rows(std::string(kLedgerColumns) + " AND kind = 'charge' UNION ALL " + kEventColumns +
                    " AND data ->> 'kind' IN ('complete', 'skip')"
                    " AND data ->> 'entry_date' BETWEEN $2 AND $3",
                from, to);
  }

  std::vector<EventAmount> event_amounts() override {
    // An event without amount_pence counts as 0 and is then dropped together with other zero
    // amounts; events without a customer are dropped as well.
    auto q = db_.prepare(
        "SELECT customer, entry_date, amount FROM (SELECT data ->> 'customer' AS customer,"
        "  data ->> 'entry_date' AS entry_date,"
        "  coalesce((data ->> 'amount_pence')::bigint, 0) AS amount FROM sync_records"
        "  WHERE company_id = $1 AND entity = 'event' AND NOT deleted) e"
        " WHERE customer IS NOT NULL AND amount <> 0");
    q.bind_all(company_);
    std::vector<EventAmount> out;
    while (q.step()) out.push_back({q.text(0), q.is_null(1) ? "" : q.text(1), q.integer(2)});
    return out;
  }

  std::vector<DatedAmount> newest_debits(const std::string& customer, std::int64_t pence) override {
    // newer is the sum of this customer's positive entries that are newer than the row. Rows are
    // kept while newer stays under pence, so rows come back until they cover pence. Example:
    // debits of 30, 50 and 40, newest first, with pence 60 give newer values of 0, 30 and 80, so
    // only the first two rows are returned.
    auto q = db_.prepare(
        "SELECT entry_date, amount_pence FROM (SELECT entry_date, amount_pence, id,"
        "  sum(amount_pence) OVER (ORDER BY entry_date DESC, id DESC"
        "   ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS newer"
        "  FROM ledger_entries WHERE company_id = $1 AND customer = $2 AND amount_pence > 0) d"
        " WHERE coalesce(newer, 0) < $3 ORDER BY entry_date DESC, id DESC");
    q.bind_all(company_, customer, pence);
    std::vector<DatedAmount> out;
    while (q.step()) out.push_back({q.text(0), q.integer(1)});
    return out;
  }

 private:
  // Binds company, from and to as $1 to $3, which both halves of the SQL use.
  std::vector<MoneyRow> rows(const std::string& sql, const std::string& from,
                             const std::string& to) {
    auto q = db_.prepare(sql);
    q.bind_all(company_, from, to);
    std::vector<MoneyRow> out;
    while (q.step()) out.push_back(read_money_row(q));
    return out;
  }

  // The connection is held by reference, so it must outlive this object.
  Connection& db_;
  std::string company_;
};

}  // namespace

std::unique_ptr<ReportReads> make_report_reads(Connection& connection, std::string company_id) {
  return std::make_unique<PgReportReads>(connection, std::move(company_id));
}

}  // namespace rezevo::store::postgres
