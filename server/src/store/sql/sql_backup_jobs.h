// BackupJobStore over the shared seam (database.h), on either database. A job's claim comes from
// the database (Database::claim_job); a running job whose claim nobody holds is stored as
// failed when its company's jobs are next looked at.
#pragma once

#include "store/backup_jobs.h"
#include "store/sql/database.h"

namespace rezevo::store::sql {

class SqlBackupJobs final : public BackupJobStore {
 public:
  explicit SqlBackupJobs(Database& database) : database_(database) {}

  std::unique_ptr<JobClaim> start(const std::string& company_id, const std::string& id,
                                  const std::string& kind, std::int64_t now) override;
  void set_stage(const std::string& company_id, const std::string& id,
                 const std::string& stage) override;
  void finish(const std::string& company_id, const std::string& id, std::int64_t records) override;
  void fail(const std::string& company_id, const std::string& id,
            const std::string& message) override;
  std::optional<BackupJob> get(const std::string& company_id, const std::string& id) override;

 private:
  void fail_abandoned(Connection& db, const std::string& company_id);
  // Runs the update on the company's job (?1 company, ?2 job, ?3 value).
  template <typename Value>
  void update(std::string_view sql, const std::string& company_id, const std::string& id,
              const Value& value);

  Database& database_;
};

}  // namespace rezevo::store::sql
