// SyncRecordStore on SQLite: one row per record (tombstones included) in sync_records, the
// company's sequence counter and epoch in sync_state, op answers in sync_ops.
#pragma once

#include "store/sqlite/connection.h"
#include "store/sqlite/writer_turns.h"
#include "store/sync_records.h"

namespace rezevo::store::sqlite {

class SqliteSyncRecords final : public SyncRecordStore {
 public:
  explicit SqliteSyncRecords(ConnectionPool& pool) : pool_(pool) {}

  std::unique_ptr<RecordTx> write(const std::string& company_id) override;
  std::unique_ptr<RecordTx> read(const std::string& company_id) override;
  void new_epoch(const std::string& company_id) override;

 private:
  ConnectionPool& pool_;
  WriterTurns turns_;
};

}  // namespace rezevo::store::sqlite
