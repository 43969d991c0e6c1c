// SyncRecordStore on PostgreSQL: one row per record (tombstones included) in sync_records, the
// company's sequence counter and epoch in sync_state, op answers in sync_ops.
//
// Several processes may write one company at once. A write transaction first locks the
// company's sync_state row (SELECT ... FOR UPDATE) and holds it to its end, and hands out
// sequence numbers from that row: one company's writers therefore commit one after the other in
// sequence order, so a pull's snapshot always holds a gap-free prefix of the sequence and never
// skips a change that commits later with a lower number. The same lock makes "has this op_id
// been answered?" and the answer's insert one step. Other companies are not held up. The lock
// goes out in one round trip with a push's reads, and the writes with the commit (see
// record_buffer.h), so one company's writers wait for little more than two round trips each.
// A pull of what was pushed lately through this process is answered from its recent changes
// (see recent_changes.h).
#pragma once

#include "store/postgres/connection.h"
#include "store/postgres/recent_changes.h"
#include "store/sync_records.h"

namespace rezevo::store::postgres {

class PgSyncRecords final : public SyncRecordStore {
 public:
  explicit PgSyncRecords(ConnectionPool& pool) : pool_(pool) {}

  std::unique_ptr<RecordTx> write(const std::string& company_id) override;
  std::unique_ptr<RecordTx> read(const std::string& company_id) override;
  void new_epoch(const std::string& company_id) override;

 private:
  ConnectionPool& pool_;
  RecentChanges recent_;
};

}  // namespace rezevo::store::postgres
