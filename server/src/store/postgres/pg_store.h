// The PostgreSQL store, for a service that outgrows one machine: several rezevo-server processes
// can share one database. Each process keeps a pool of connections (one per busy worker
// thread) and nothing else: sessions, sign-in throttling, op answers, sequence counters and the
// mail queue all live in the database.
#pragma once

#include <string>

#include "store/postgres/connection.h"
#include "store/postgres/pg_accounts.h"
#include "store/postgres/pg_backup_jobs.h"
#include "store/postgres/pg_mail_queue.h"
#include "store/postgres/pg_people.h"
#include "store/postgres/pg_sync_records.h"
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
  bool ping() override;

 private:
  ConnectionPool pool_;
  PgAccounts accounts_{pool_};
  PgPeople people_{pool_};
  PgMailQueue mail_queue_{pool_};
  PgSyncRecords sync_records_{pool_};
  PgBackupJobs backup_jobs_{pool_};
};

}  // namespace rezevo::store::postgres
