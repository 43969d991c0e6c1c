// Whole-company reads and writes, for backups, restores and imports. A CompanyCopy works inside
// the company's RecordTx (RecordTx::company_copy()): in a read-only view it reads one
// consistent copy page by page, so memory does not grow with the company; in a write
// transaction it replaces the company under the company's lock, so no push lands in between.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/ledger.h"

namespace rezevo::store {

// A live record as a copy holds it; its fields stay JSON text.
struct CopiedRecord {
  std::string entity;
  std::string uuid;
  std::int64_t version = 0;
  std::int64_t seq = 0;  // its place when read; a write gives it the next one
  std::string data_json;
  std::string updated_by;
  std::string updated_at;
};

class CompanyCopy {
 public:
  virtual ~CompanyCopy() = default;

  // Live records after `after_seq`, in seq order, at most `limit`.
  virtual std::vector<CopiedRecord> records(std::int64_t after_seq, std::int64_t limit) = 0;
  // The same, of one entity only.
  virtual std::vector<CopiedRecord> records_of(const std::string& entity, std::int64_t after_seq,
                                               std::int64_t limit) = 0;
  // Carried-over ledger rows after `after` (from the start when none), ordered by customer, date
  // and id, at most `limit`. Rows added back in this order keep which of a customer's (and so
  // of a job's) rows of one date is newer, and each customer's rows come together.
  virtual std::vector<LedgerEntry> ledger_rows(const std::optional<LedgerEntry>& after,
                                               std::int64_t limit) = 0;
  virtual std::int64_t live_records() = 0;
  virtual std::int64_t live_records_of(const std::string& entity) = 0;
  virtual std::int64_t ledger_row_count() = 0;

  // Forgets every record (tombstones too), op answer, ledger row, total and history audit of
  // the company; its change counter stays, so the next records come after every earlier one.
  virtual void clear() = 0;
  // Adds the records as the latest changes, with the versions they carry.
  virtual void add(const std::vector<CopiedRecord>& records) = 0;
  // Ends a replacement: the change counter and a new data epoch, so every device starts again.
  virtual void finish() = 0;
};

}  // namespace rezevo::store
