// BackupJobStore on PostgreSQL, shared by every server process. A job's claim is a session
// advisory lock held on a connection of its own for as long as the job runs: when the process
// dies, the database ends the session and the lock goes with it.
#pragma once

#include "store/backup_jobs.h"
#include "store/postgres/connection.h"

namespace rezevo::store::postgres {

class PgBackupJobs final : public BackupJobStore {
 public:
  explicit PgBackupJobs(ConnectionPool& pool) : pool_(pool) {}

  std::unique_ptr<JobClaim> start(const std::string& company_id, const std::string& id,
                                  const std::string& kind, std::int64_t now) override;
  void set_stage(const std::string& company_id, const std::string& id,
                 const std::string& stage) override;
  void finish(const std::string& company_id, const std::string& id, std::int64_t records) override;
  void fail(const std::string& company_id, const std::string& id,
            const std::string& message) override;
  std::optional<BackupJob> get(const std::string& company_id, const std::string& id) override;

 private:
  ConnectionPool& pool_;
};

}  // namespace rezevo::store::postgres
