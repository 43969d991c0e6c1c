// Writes a whole company into a write transaction as a file yields it, a batch at a time, so
// memory holds one batch however large the file. Used by the restore and by both imports.
#pragma once

#include <vector>

#include "store/sync_records.h"

namespace rezevo::backup {

class BatchedCopy {
 public:
  explicit BatchedCopy(store::RecordTx& tx) : tx_(tx) {}

  void record(store::CopiedRecord&& r);
  // Records read before a ledger row are written before it, keeping the file's order.
  void ledger(store::LedgerEntry&& e);
  // Writes what is left and finishes the copy; the caller commits.
  void finish();

 private:
  void write_records();
  void write_ledger();

  store::RecordTx& tx_;
  std::vector<store::CopiedRecord> records_;
  std::vector<store::LedgerEntry> ledger_;
};

}  // namespace rezevo::backup
