// The SQLite store: one database file in WAL mode, a connection per worker
// thread from the pool, and the per-area implementations over it.
#pragma once

#include <string>

#include "store/sqlite/connection.h"
#include "store/sqlite/sqlite_accounts.h"
#include "store/sqlite/sqlite_backup_jobs.h"
#include "store/sqlite/sqlite_mail_queue.h"
#include "store/sqlite/sqlite_people.h"
#include "store/sqlite/sqlite_sync_records.h"
#include "store/store.h"

namespace rezevo::store::sqlite {

class SqliteStore final : public Store {
 public:
  // Creates the file when missing and applies pending migrations.
  explicit SqliteStore(const std::string& path);

  AccountStore& accounts() override { return accounts_; }
  PeopleStore& people() override { return people_; }
  MailQueueStore& mail_queue() override { return mail_queue_; }
  SyncRecordStore& sync_records() override { return sync_records_; }
  BackupJobStore& backup_jobs() override { return backup_jobs_; }
  bool ping() override;

 private:
  ConnectionPool pool_;
  SqliteAccounts accounts_{pool_};
  SqlitePeople people_{pool_};
  SqliteMailQueue mail_queue_{pool_};
  SqliteSyncRecords sync_records_{pool_};
  SqliteBackupJobs backup_jobs_;
};

}  // namespace rezevo::store::sqlite
