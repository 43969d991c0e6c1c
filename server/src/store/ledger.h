// The carried-over ledger: each company's money history from before the event records (visits
// charged, payments with their method, adjustments, any other kind an import brings). It never
// travels with the sync; devices get its totals and pages of one customer's or job's rows.
//
// Totals per customer and per job are kept beside the rows and brought up to date with every
// write, so the balances answer reads a few thousand totals, never the hundreds of thousands of
// rows behind them. Also here: the audit rows of history corrections, each keeping an entry's
// whole earlier state so the correction can be undone once.
//
// A LedgerTx works inside the company's RecordTx (RecordTx::ledger()), so a correction of an
// event, its audit row and the job's next due date commit together or not at all.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rezevo::store {

struct LedgerEntry {
  std::string uuid;
  std::string customer;
  std::optional<std::string> job;
  std::string date;               // YYYY-MM-DD
  std::string kind;               // "charge", "payment", "adjustment" or another kind
  std::int64_t amount_pence = 0;  // above 0 owed; a payment is below 0
  std::optional<std::string> method;
  std::string details;
  std::int64_t id = 0;  // insertion order: on the same date the later row is newer
};

struct DatedMethod {
  std::string date;
  std::string method;
};

struct CustomerTotals {
  std::string customer;
  std::int64_t balance_pence = 0;
  std::optional<std::string> last_payment;  // date of the newest payment
  std::optional<DatedMethod> last_method;   // the newest payment that names a method
};

struct JobTotals {
  std::string job;
  std::int64_t balance_pence = 0;
  std::optional<DatedMethod> last_payment;  // the newest payment that names a method
  std::optional<std::string> last_visit;    // date of the newest charge
};

struct LedgerPage {
  std::int64_t total = 0;
  std::vector<LedgerEntry> entries;  // newest first
};

// One correction made through the history requests.
struct HistoryAudit {
  std::string id;
  std::string entity;  // "ledger_entry" or "event"
  std::string uuid;
  std::string action;      // "update" or "delete"
  nlohmann::json before;   // the entry's whole state before the change
  nlohmann::json after;    // its state after (null after a delete)
  nlohmann::json effects;  // what else the change moved (a job's next due), for undo
  bool undone = false;
};

class LedgerTx {
 public:
  virtual ~LedgerTx() = default;

  virtual std::optional<LedgerEntry> get(const std::string& uuid) = 0;
  // Adds the row (a new id) or replaces the row of that uuid (keeping its id, unless `entry.id`
  // names one: an undone delete comes back in its old place).
  virtual void put(const LedgerEntry& entry) = 0;
  virtual void remove(const std::string& uuid) = 0;

  // Many new rows at once (imports, generated companies); totals are rebuilt once at the end.
  virtual void add_many(const std::vector<LedgerEntry>& entries) = 0;

  virtual std::vector<CustomerTotals> customer_totals() = 0;
  virtual std::vector<JobTotals> job_totals() = 0;
  // The customer's rows, or only those of one of their jobs, newest first, at most `limit`.
  virtual LedgerPage page(const std::string& customer, const std::optional<std::string>& job,
                          std::int64_t limit) = 0;
  // The latest charge of the job: its date, or none.
  virtual std::optional<std::string> last_visit(const std::string& job) = 0;
  // Whether any row names the payment method.
  virtual bool method_in_use(const std::string& method) = 0;

  virtual void add_audit(const HistoryAudit& audit) = 0;
  virtual std::optional<HistoryAudit> audit(const std::string& id) = 0;
  virtual void mark_undone(const std::string& id) = 0;
};

}  // namespace rezevo::store
