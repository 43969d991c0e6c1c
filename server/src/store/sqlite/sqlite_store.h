// The SQLite store: one database file in WAL mode, a connection per worker
// thread from the pool, the record store over it and the shared areas over
// the seam (store/sql).
#pragma once

#include <string>

#include "store/sql/sql_accounts.h"
#include "store/sql/sql_backup_jobs.h"
#include "store/sql/sql_mail_queue.h"
#include "store/sql/sql_notices.h"
#include "store/sql/sql_people.h"
#include "store/sqlite/connection.h"
#include "store/sqlite/sql_backend.h"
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
  NoticeStore& notices() override { return notices_; }
  bool ping() override;

 private:
  ConnectionPool pool_;
  SqlDatabase database_;
  sql::SqlAccounts accounts_{database_};
  sql::SqlPeople people_{database_};
  sql::SqlMailQueue mail_queue_{database_};
  SqliteSyncRecords sync_records_{pool_};
  sql::SqlBackupJobs backup_jobs_{database_};
  sql::SqlNotices notices_{database_};
};

}  // namespace rezevo::store::sqlite
