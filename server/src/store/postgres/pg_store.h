// The PostgreSQL store, for a service that outgrows one machine: several rezevo-server processes
// can share one database. Each process keeps a pool of connections (one per busy worker
// thread) and nothing else: sessions, sign-in throttling, op answers, sequence counters and the
// mail queue all live in the database.
#pragma once

#include <string>

#include "store/postgres/connection.h"
#include "store/postgres/pg_sync_records.h"
#include "store/postgres/sql_backend.h"
#include "store/sql/sql_accounts.h"
#include "store/sql/sql_backup_jobs.h"
#include "store/sql/sql_mail_queue.h"
#include "store/sql/sql_notices.h"
#include "store/sql/sql_people.h"
#include "store/store.h"

namespace rezevo::store::postgres {

class PgStore final : public Store {
 public:
  // Connects to `url` (a libpq connection URL) and applies pending migrations.
  explicit PgStore(const std::string& url);

  AccountStore& accounts() override { return accounts_; }
  PeopleStore& people() override { return people_; }
  MailQueueStore& mail_queue() override { return mail_queue_; }
  SyncRecordStore& sync_records() override { return sync_records_; }
  BackupJobStore& backup_jobs() override { return backup_jobs_; }
  NoticeStore& notices() override { return notices_; }
  bool ping() override;

 private:
  ConnectionPool pool_;
  SqlDatabase database_{pool_};
  sql::SqlAccounts accounts_{database_};
  sql::SqlPeople people_{database_};
  sql::SqlMailQueue mail_queue_{database_};
  PgSyncRecords sync_records_{pool_};
  sql::SqlBackupJobs backup_jobs_{database_};
  sql::SqlNotices notices_{database_};
};

}  // namespace rezevo::store::postgres
