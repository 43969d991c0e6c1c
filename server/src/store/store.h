// The server's one store: every company's data behind per-area interfaces.
// Request handlers see only these interfaces; the SQLite implementation is
// the embedded default and the PostgreSQL one serves several processes.
// A new area (sync records, ledgers, ...) adds its interface here and its
// implementation beside the others.
#pragma once

#include <memory>
#include <string>

#include "store/accounts.h"
#include "store/backup_jobs.h"
#include "store/mail_queue.h"
#include "store/notices.h"
#include "store/people.h"
#include "store/sync_records.h"

namespace rezevo::store {

class Store {
 public:
  virtual ~Store() = default;

  virtual AccountStore& accounts() = 0;
  virtual PeopleStore& people() = 0;
  virtual MailQueueStore& mail_queue() = 0;
  virtual SyncRecordStore& sync_records() = 0;
  virtual BackupJobStore& backup_jobs() = 0;
  virtual NoticeStore& notices() = 0;

  // A cheap round trip to the database, for the health check.
  virtual bool ping() = 0;
};

// Opens the store named by `database` ("sqlite:PATH" or a "postgresql://" URL), creating it when
// missing and bringing its schema up to date. Throws StoreError.
std::unique_ptr<Store> open_store(const std::string& database);

}  // namespace rezevo::store
