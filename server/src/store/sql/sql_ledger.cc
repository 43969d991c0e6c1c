/*
 * Reads and writes one company's ledger entries over a connection, together with cached
 * per-customer and per-job totals. put, remove and add_many change ledger_entries and then rebuild
 * the totals rows of every customer and job they touched. Each rebuild deletes the old totals row
 * and inserts a fresh one aggregated from the entries. Reads return single entries, totals,
 * newest-first pages, last visits and audit rows. must_write makes every writer throw StoreError
 * unless the view was opened for writing.
 */
#include "store/sql/sql_ledger.h"

#include <set>

#include "store/ledger_columns.h"
#include "store/store_error.h"
#include "util/clock.h"

namespace rezevo::store::sql {
namespace {

// The date and method sit in adjacent columns; if either is NULL there is no dated method.
std::optional<DatedMethod> dated_method(const Query& q, int column) {
  if (q.is_null(column) || q.is_null(column + 1)) return std::nullopt;
  return DatedMethod{q.text(column), q.text(column + 1)};
}

// The totals of one customer's or one job's rows (?1 company, ?2 the customer or job); no rows,
// no totals row. The newest payment that names a method comes from the subquery.
//
// Where a customer's or a job's own rows are wanted, the kind is compared as `kind || ''`: an
// index term on it would let SQLite, having no table statistics, walk every row of that kind in
// the company through the reports' index by kind and date, making each ledger write cost the
// size of the whole ledger.
constexpr std::string_view kCustomerTotals =
    "INSERT INTO ledger_customer_totals (company_id, customer, balance_pence, last_payment,"
    " last_method_date, last_method)"
    " SELECT CAST(?1 AS TEXT), CAST(?2 AS TEXT), sum(l.amount_pence),"
    "  max(CASE WHEN l.kind = 'payment' THEN l.entry_date END), m.entry_date, m.method"
    " FROM ledger_entries l LEFT JOIN (SELECT entry_date, method FROM ledger_entries"
    "  WHERE company_id = ?1 AND customer = ?2 AND kind || '' = 'payment' AND method IS NOT NULL"
    "  ORDER BY entry_date DESC, id DESC LIMIT 1) m ON true"
    " WHERE l.company_id = ?1 AND l.customer = ?2 GROUP BY m.entry_date, m.method";
// Shaped like the customer totals, but keyed by job. The newest named payment fills the payment
// date and method, and the latest charge date is the last visit. Grouping by the subquery's single
// result gives one group when the job has rows and none when it has none. A plain aggregate would
// instead insert a row with a NULL balance.
constexpr std::string_view kJobTotals =
    "INSERT INTO ledger_job_totals (company_id, job, balance_pence, last_payment_date,"
    " last_payment_method, last_visit)"
    " SELECT CAST(?1 AS TEXT), CAST(?2 AS TEXT), sum(l.amount_pence), m.entry_date, m.method,"
    "  max(CASE WHEN l.kind = 'charge' THEN l.entry_date END)"
    " FROM ledger_entries l LEFT JOIN (SELECT entry_date, method FROM ledger_entries"
    "  WHERE company_id = ?1 AND job = ?2 AND kind || '' = 'payment' AND method IS NOT NULL"
    "  ORDER BY entry_date DESC, id DESC LIMIT 1) m ON true"
    " WHERE l.company_id = ?1 AND l.job = ?2 GROUP BY m.entry_date, m.method";

// Holds no state besides the connection, company and write flag; the totals tables are the only
// cache and live in the database.
class SqlLedgerTx final : public LedgerTx {
 public:
  SqlLedgerTx(Connection& db, std::string company_id, bool writing)
      : db_(db), company_(std::move(company_id)), writing_(writing) {}

  std::optional<LedgerEntry> get(const std::string& uuid) override {
    auto q = db_.prepare("SELECT " + std::string(kLedgerColumns) +
                         " FROM ledger_entries WHERE company_id = ?1 AND uuid = ?2");
    if (!q.bind_all(company_, uuid).step()) return std::nullopt;
    return read_ledger_entry(q);
  }

  void put(const LedgerEntry& entry) override {
    must_write();
    // The stored entry is read first so that, if the update moves it to another customer or job,
    // the old owners' totals are rebuilt too.
    const auto before = get(entry.uuid);
    if (before) {
      db_.prepare(
             "UPDATE ledger_entries SET customer = ?3, job = ?4, entry_date = ?5, kind = ?6,"
             " amount_pence = ?7, method = ?8, details = ?9 WHERE company_id = ?1 AND uuid = ?2")
          .bind_all(company_, entry.uuid, entry.customer, entry.job, entry.date, entry.kind,
                    entry.amount_pence, entry.method, entry.details)
          .run();
      // For example, moving an entry from customer A to B rebuilds A here from its remaining rows
      // and B below.
      refresh(*before);
    } else {
      // A new entry goes through the bulk insert as a one-element span.
      db_.add_ledger_rows(company_, {&entry, 1});
    }
    refresh(entry);
  }

  void remove(const std::string& uuid) override {
    must_write();
    const auto before = get(uuid);
    // An unknown uuid is a no-op.
    if (!before) return;
    db_.prepare("DELETE FROM ledger_entries WHERE company_id = ?1 AND uuid = ?2")
        .bind_all(company_, uuid)
        .run();
    refresh(*before);
  }

  void add_many(const std::vector<LedgerEntry>& entries) override {
    must_write();
    db_.add_ledger_rows(company_, entries);
    // The sets collapse repeats, so 100 entries spread over 3 customers cause 3 customer rebuilds,
    // not 100.
    std::set<std::string> customers;
    std::set<std::string> jobs;
    for (const auto& e : entries) {
      customers.insert(e.customer);
      if (e.job) jobs.insert(*e.job);
    }
    for (const auto& c : customers) refresh_customer(c);
    for (const auto& j : jobs) refresh_job(j);
  }

  std::vector<CustomerTotals> customer_totals() override {
    auto q = db_.prepare(
        "SELECT customer, balance_pence, last_payment, last_method_date, last_method"
        " FROM ledger_customer_totals WHERE company_id = ?1");
    q.bind_all(company_);
    std::vector<CustomerTotals> out;
    while (q.step())
      out.push_back({q.text(0), q.integer(1), optional_text(q, 2), dated_method(q, 3)});
    return out;
  }

  std::vector<JobTotals> job_totals() override {
    auto q = db_.prepare(
        "SELECT job, balance_pence, last_payment_date, last_payment_method, last_visit"
        " FROM ledger_job_totals WHERE company_id = ?1");
    q.bind_all(company_);
    std::vector<JobTotals> out;
    while (q.step())
      out.push_back({q.text(0), q.integer(1), dated_method(q, 2), optional_text(q, 4)});
    return out;
  }

  // total counts every matching row, while entries holds only the newest limit of them. A null job
  // binds NULL, so the CAST test passes for every job of the customer.
  LedgerPage page(const std::string& customer, const std::optional<std::string>& job,
                  std::int64_t limit) override {
    const std::string where =
        " FROM ledger_entries WHERE company_id = ?1 AND customer = ?2"
        " AND (CAST(?3 AS TEXT) IS NULL OR job = ?3)";
    LedgerPage page;
    auto count = db_.prepare("SELECT count(*)" + where);
    count.bind_all(company_, customer, job).step();
    page.total = count.integer(0);
    auto q = db_.prepare("SELECT " + std::string(kLedgerColumns) + where +
                         " ORDER BY entry_date DESC, id DESC LIMIT ?4");
    q.bind_all(company_, customer, job, limit);
    while (q.step()) page.entries.push_back(read_ledger_entry(q));
    return page;
  }

  std::optional<std::string> last_visit(const std::string& job) override {
    // kind || '' is used here for the same reason as in the totals queries above.
    auto q = db_.prepare(
        "SELECT max(entry_date) FROM ledger_entries"
        " WHERE company_id = ?1 AND job = ?2 AND kind || '' = 'charge'");
    q.bind_all(company_, job).step();
    // max over no matching rows yields NULL.
    return optional_text(q, 0);
  }

  bool method_in_use(const std::string& method) override {
    auto q = db_.prepare(
        "SELECT EXISTS (SELECT 1 FROM ledger_entries WHERE company_id = ?1 AND method = ?2)");
    q.bind_all(company_, method).step();
    return q.flag(0);
  }

  // The JSON fields are stored as dumped text and the time is taken from the clock at insert.
  void add_audit(const HistoryAudit& a) override {
    must_write();
    db_.prepare(
           "INSERT INTO history_audit (company_id, id, entity, uuid, action, before, after,"
           " effects, undone, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
        .bind_all(company_, a.id, a.entity, a.uuid, a.action, a.before.dump(), a.after.dump(),
                  a.effects.dump(), a.undone, util::now_seconds())
        .run();
  }

  std::optional<HistoryAudit> audit(const std::string& id) override {
    auto q = db_.prepare(
        "SELECT id, entity, uuid, action, before, after, effects, undone FROM history_audit"
        " WHERE company_id = ?1 AND id = ?2");
    if (!q.bind_all(company_, id).step()) return std::nullopt;
    // The stored text is parsed back, so before, after and effects return as JSON values.
    return HistoryAudit{q.text(0),
                        q.text(1),
                        q.text(2),
                        q.text(3),
                        nlohmann::json::parse(q.text(4)),
                        nlohmann::json::parse(q.text(5)),
                        nlohmann::json::parse(q.text(6)),
                        q.flag(7)};
  }

  void mark_undone(const std::string& id) override {
    must_write();
    db_.prepare("UPDATE history_audit SET undone = true WHERE company_id = ?1 AND id = ?2")
        .bind_all(company_, id)
        .run();
  }

 private:
  void must_write() const {
    if (!writing_) throw StoreError("a read-only view of the ledger cannot write");
  }

  // Brings the totals of the entry's customer and job up to date with the rows.
  void refresh(const LedgerEntry& e) {
    // Every entry has a customer, but a job only when one is set.
    refresh_customer(e.customer);
    if (e.job) refresh_job(*e.job);
  }

  void refresh_customer(const std::string& customer) {
    rebuild("DELETE FROM ledger_customer_totals WHERE company_id = ?1 AND customer = ?2",
            kCustomerTotals, customer);
  }

  void refresh_job(const std::string& job) {
    rebuild("DELETE FROM ledger_job_totals WHERE company_id = ?1 AND job = ?2", kJobTotals, job);
  }

  // If no entries remain, the insert adds nothing, so the owner's totals row is simply gone.
  void rebuild(std::string_view remove, std::string_view insert, const std::string& owner) {
    db_.prepare(remove).bind_all(company_, owner).run();
    db_.prepare(insert).bind_all(company_, owner).run();
  }

  Connection& db_;
  std::string company_;
  bool writing_;
};

}  // namespace

std::unique_ptr<LedgerTx> make_ledger_tx(Connection& connection, std::string company_id,
                                         bool writing) {
  return std::make_unique<SqlLedgerTx>(connection, std::move(company_id), writing);
}

}  // namespace rezevo::store::sql
