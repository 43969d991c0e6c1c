/*
 * Reads a company's report data on a connection it is handed, from two sources: the carried-over
 * ledger_entries rows and the synced event records in sync_records. Event fields are reached
 * through the connection's data_text and data_integer expressions. payments and visits join both
 * sources with UNION ALL, with ?1 as the company and ?2 and ?3 as the inclusive date range. The
 * other reads return tick days, hand-ins, payment method names, event amounts, the newest ledger
 * date and a customer's newest debits. The object holds a reference to the connection and must not
 * outlive it.
 */
#include "store/sql/sql_report_reads.h"

#include "store/report_columns.h"

namespace rezevo::store::sql {
namespace {

class SqlReportReads final : public ReportReads {
 public:
  SqlReportReads(Connection& db, std::string company_id)
      : db_(db), company_(std::move(company_id)) {}

  // Both halves give nine columns in the same order for read_money_row; the ledger half filters
  // dates inside ledger_columns, and the event half filters by its entry_date field.
  std::vector<MoneyRow> payments(const std::string& from, const std::string& to) override {
    return rows(ledger_columns() + " AND kind = 'payment' UNION ALL " + event_columns() + " AND " +
                    db_.data_text("kind") + " = 'payment' AND " + db_.data_text("entry_date") +
                    " BETWEEN ?2 AND ?3",
                from, to);
  }

  std::vector<MoneyRow> visits(const std::string& from, const std::string& to) override {
    // Visits are ledger 'charge' rows plus events of kind 'complete' or 'skip'.
    return rows(ledger_columns() + " AND kind = 'charge' UNION ALL " + event_columns() + " AND " +
                    db_.data_text("kind") + " IN ('complete', 'skip') AND " +
                    db_.data_text("entry_date") + " BETWEEN ?2 AND ?3",
                from, to);
  }

  std::vector<TickDay> tick_days(const std::string& from, const std::string& to) override {
    const std::string date = db_.data_text("entry_date");
    // The fourth column is 1 when the event has a signoff value and 0 when it has none; events
    // without a job or a worksheet are left out.
    auto q = db_.prepare("SELECT job_ref, " + date + ", worksheet_ref, CASE WHEN " +
                         db_.data_text("signoff") + " IS NULL THEN 0 ELSE 1 END FROM sync_records" +
                         kLiveEvents + " AND " + db_.data_text("kind") +
                         " IN ('complete', 'skip') AND job_ref IS NOT NULL AND worksheet_ref IS"
                         " NOT NULL AND " +
                         date + " BETWEEN ?2 AND ?3");
    q.bind_all(company_, from, to);
    std::vector<TickDay> out;
    while (q.step()) out.push_back({q.text(0), q.text(1), q.text(2), q.integer(3) != 0});
    return out;
  }

  std::vector<WorksheetDay> handins(const std::string& from, const std::string& to) override {
    const std::string date = db_.data_text("entry_date");
    // Only hand-in records that are not deleted, name a worksheet and fall in the date range.
    auto q = db_.prepare("SELECT worksheet_ref, " + date +
                         " FROM sync_records WHERE company_id = ?1 AND entity = 'handin' AND NOT"
                         " deleted AND worksheet_ref IS NOT NULL AND " +
                         date + " BETWEEN ?2 AND ?3");
    q.bind_all(company_, from, to);
    std::vector<WorksheetDay> out;
    while (q.step()) out.push_back({q.text(0), q.text(1)});
    return out;
  }

  std::vector<NamedRecord> payment_methods() override {
    auto q = db_.prepare("SELECT uuid, " + db_.data_text("name") +
                         " FROM sync_records WHERE company_id = ?1 AND entity = 'payment_method'"
                         " AND NOT deleted");
    q.bind_all(company_);
    std::vector<NamedRecord> out;
    while (q.step()) out.push_back({q.text(0), q.is_null(1) ? "" : q.text(1)});
    return out;
  }

  std::vector<EventAmount> event_amounts() override {
    const std::string customer = db_.data_text("customer");
    const std::string amount = db_.data_integer("amount_pence");
    // Not limited by date: every live event that names a customer and has a non-zero amount, where
    // a missing amount counts as zero. A missing date becomes an empty string.
    auto q = db_.prepare("SELECT " + customer + ", " + db_.data_text("entry_date") + ", " + amount +
                         " FROM sync_records" + kLiveEvents + " AND " + customer +
                         " IS NOT NULL AND coalesce(" + amount + ", 0) <> 0");
    q.bind_all(company_);
    std::vector<EventAmount> out;
    while (q.step()) out.push_back({q.text(0), q.is_null(1) ? "" : q.text(1), q.integer(2)});
    return out;
  }

  std::optional<std::string> newest_ledger_date() override {
    // Each kind's newest date through the index by kind and date, the kinds found one index
    // seek at a time, rather than a walk over every row of the company.
    auto q = db_.prepare(
        "WITH RECURSIVE k(kind) AS ("
        "  SELECT min(kind) FROM ledger_entries WHERE company_id = ?1"
        "  UNION ALL SELECT (SELECT min(kind) FROM ledger_entries"
        "   WHERE company_id = ?1 AND kind > k.kind) FROM k WHERE k.kind IS NOT NULL)"
        " SELECT max((SELECT max(entry_date) FROM ledger_entries"
        "  WHERE company_id = ?1 AND kind = k.kind)) FROM k");
    q.bind_all(company_);
    // With no ledger rows, the recursion yields one null kind and max gives null, hence nullopt.
    // Example: kinds 'charge' and 'payment' give the rows 'charge', 'payment' and a final null,
    // whose null subquery result max ignores.
    if (!q.step() || q.is_null(0)) return std::nullopt;
    return q.text(0);
  }

  std::vector<DatedAmount> newest_debits(const std::string& customer, std::int64_t pence) override {
    // Read newest first through the customer's index and stopped once the debt is covered: a
    // debtor owes for a few recent rows, not for the years of history behind them.
    auto q = db_.prepare(
        "SELECT entry_date, amount_pence FROM ledger_entries"
        " WHERE company_id = ?1 AND customer = ?2 AND amount_pence > 0"
        " ORDER BY entry_date DESC, id DESC");
    q.bind_all(company_, customer);
    std::vector<DatedAmount> out;
    // newer sums the amounts already read, and reading stops once it reaches pence. Example: pence
    // 50 with rows of 30, 30 and 10 returns the first two, since 30 < 50 reads on and 60 stops. A
    // pence of zero or less returns nothing.
    for (std::int64_t newer = 0; newer < pence && q.step(); newer += out.back().pence)
      out.push_back({q.text(0), q.integer(1)});
    return out;
  }

 private:
  // Binds ?1 to the company and is appended right after FROM sync_records.
  static constexpr const char* kLiveEvents =
      " WHERE company_id = ?1 AND entity = 'event' AND NOT deleted";

  // An event's money fields; `who` falls back to the person who stored it.
  std::string event_columns() const {
    // The trailing 0 marks event rows, against the 1 of ledger rows.
    return "SELECT " + db_.data_text("kind") + ", " + db_.data_text("customer") + ", " +
           db_.data_text("job") + ", " + db_.data_text("entry_date") + ", " +
           db_.data_integer("amount_pence") + ", " + db_.data_text("payment_method") +
           ", coalesce(" + db_.data_text("actor") + ", updated_by), " + db_.data_text("prev_due") +
           ", 0 FROM sync_records" + kLiveEvents;
  }

  static std::string ledger_columns() {
    // Ledger rows have no actor or prev_due, so those columns are NULL.
    return "SELECT kind, customer, job, entry_date, amount_pence, method, NULL, NULL, 1"
           " FROM ledger_entries WHERE company_id = ?1 AND entry_date BETWEEN ?2 AND ?3";
  }

  std::vector<MoneyRow> rows(const std::string& sql, const std::string& from,
                             const std::string& to) {
    // Binds company, from and to as ?1 to ?3, so every query passed here must use exactly those
    // parameters.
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
  return std::make_unique<SqlReportReads>(connection, std::move(company_id));
}

}  // namespace rezevo::store::sql
