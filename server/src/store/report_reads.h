// The reads behind the reports: money rows of a period from both the carried-over ledger and
// the live events, each event's money fields, and a customer's newest debits. Scoped by the
// company of the RecordTx they belong to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rezevo::store {

// One row of money or work, from the ledger (`by` and `prev_due` none) or from an event.
struct MoneyRow {
  std::string kind;  // ledger: "payment", "charge"; events: "payment", "complete", "skip"
  std::string customer;
  std::optional<std::string> job;
  std::string date;  // YYYY-MM-DD
  std::int64_t pence = 0;
  std::optional<std::string> method;
  std::optional<std::string> by;        // who recorded or ticked it
  std::optional<std::string> prev_due;  // a tick's due date before it
  bool from_ledger = false;
};

// A tick's job and day, the worksheet it was ticked on and whether it is signed off.
struct TickDay {
  std::string job;
  std::string date;
  std::string worksheet;
  bool signed_off = false;
};

// A worksheet day handed in.
struct WorksheetDay {
  std::string worksheet;
  std::string date;
};

struct NamedRecord {
  std::string id;
  std::string name;
};

// An event's effect on its customer's balance.
struct EventAmount {
  std::string customer;
  std::string date;
  std::int64_t pence = 0;
};

struct DatedAmount {
  std::string date;
  std::int64_t pence = 0;
};

class ReportReads {
 public:
  virtual ~ReportReads() = default;

  // Payments dated from `from` to `to` (inclusive), ledger and events.
  virtual std::vector<MoneyRow> payments(const std::string& from, const std::string& to) = 0;
  // Visits dated from `from` to `to`: ledger charges and ticks done or not done.
  virtual std::vector<MoneyRow> visits(const std::string& from, const std::string& to) = 0;
  // Live ticks dated from `from` to `to` that name a job and a worksheet.
  virtual std::vector<TickDay> tick_days(const std::string& from, const std::string& to) = 0;
  // Live hand-ins dated from `from` to `to`.
  virtual std::vector<WorksheetDay> handins(const std::string& from, const std::string& to) = 0;
  // The company's live payment methods.
  virtual std::vector<NamedRecord> payment_methods() = 0;
  // Every live event that names a customer and moves a balance.
  virtual std::vector<EventAmount> event_amounts() = 0;
  // The date of the company's newest ledger row; none without rows.
  virtual std::optional<std::string> newest_ledger_date() = 0;
  // The customer's ledger rows above 0, newest first, until they add up to `pence` or run out.
  virtual std::vector<DatedAmount> newest_debits(const std::string& customer,
                                                 std::int64_t pence) = 0;
};

}  // namespace rezevo::store
