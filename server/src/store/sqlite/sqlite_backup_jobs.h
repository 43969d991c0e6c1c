// BackupJobStore on SQLite. Every process that opens the database file runs on this machine,
// so a job's claim is an exclusive lock on a small file beside the database: the system drops
// it when the process ends, however it ends.
#pragma once

#include <string>

#include "store/backup_jobs.h"
#include "store/sqlite/connection.h"

namespace rezevo::store::sqlite {

class SqliteBackupJobs final : public BackupJobStore {
 public:
  SqliteBackupJobs(ConnectionPool& pool, std::string database_path)
      : pool_(pool), database_path_(std::move(database_path)) {}

  std::unique_ptr<JobClaim> start(const std::string& company_id, const std::string& id,
                                  const std::string& kind, std::int64_t now) override;
  void set_stage(const std::string& company_id, const std::string& id,
                 const std::string& stage) override;
  void finish(const std::string& company_id, const std::string& id, std::int64_t records) override;
  void fail(const std::string& company_id, const std::string& id,
            const std::string& message) override;
  std::optional<BackupJob> get(const std::string& company_id, const std::string& id) override;

 private:
  std::string claim_path(const std::string& id) const;
  // Marks the company's running jobs whose claim nobody holds as failed.
  void fail_abandoned(Connection& db, const std::string& company_id);

  ConnectionPool& pool_;
  std::string database_path_;
};

}  // namespace rezevo::store::sqlite
