/*
 * Buffers records and ledger rows from a backup file and writes them to the transaction in
 * batches. Records are always flushed before ledger rows, so the file's order is kept.
 */
#include "backup/batched_copy.h"

namespace rezevo::backup {
namespace {

constexpr std::size_t kRecordBatch = 2000;
constexpr std::size_t kLedgerBatch = 5000;

}  // namespace

void BatchedCopy::record(store::CopiedRecord&& r) {
  records_.push_back(std::move(r));
  if (records_.size() == kRecordBatch) write_records();
}

void BatchedCopy::ledger(store::LedgerEntry&& e) {
  // Flushes pending records first, so they reach the store before any ledger row.
  if (!records_.empty()) write_records();
  ledger_.push_back(std::move(e));
  if (ledger_.size() == kLedgerBatch) write_ledger();
}

void BatchedCopy::finish() {
  write_records();
  write_ledger();
  tx_.company_copy().finish();
}

void BatchedCopy::write_records() {
  if (!records_.empty()) tx_.company_copy().add(records_);
  // Clearing after add keeps the vector's memory for the next batch.
  records_.clear();
}

void BatchedCopy::write_ledger() {
  if (!ledger_.empty()) tx_.ledger().add_many(ledger_);
  ledger_.clear();
}

}  // namespace rezevo::backup
