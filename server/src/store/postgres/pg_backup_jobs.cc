/*
 * Tracks backup jobs in backup_jobs and ties each running job to a session-level advisory lock on
 * its id. A LockClaim holds that lock on its own leased connection for as long as the caller keeps
 * the claim. start takes the lock and then inserts the row. Both start and get first sweep the
 * company's running jobs and mark as error those whose lock can be taken, which is what a job's
 * lock looks like once its session is gone. finish and fail change only rows that are still
 * running, so a job the sweep has already failed stays failed.
 */
#include "store/postgres/pg_backup_jobs.h"

#include <vector>

namespace rezevo::store::postgres {
namespace {

// The advisory locks of jobs: this class and the hash of the job's id.
constexpr const char* kLock = "pg_advisory_lock(7311201, hashtext($1))";
constexpr const char* kTryLock = "pg_try_advisory_lock(7311201, hashtext($1))";
constexpr const char* kUnlock = "pg_advisory_unlock(7311201, hashtext($1))";

// Holding the lease keeps this connection out of the pool, so the session, and the lock with it,
// stays with the claim until the claim is destroyed.
class LockClaim final : public JobClaim {
 public:
  // Waits for the lock (a fresh job id: nobody else holds it).
  LockClaim(ConnectionPool& pool, std::string id) : lease_(pool.acquire()), id_(std::move(id)) {
    // Blocks until the lock is free.
    lease_->prepare(std::string("SELECT ") + kLock).bind_all(id_).step();
  }
  ~LockClaim() override {
    try {
      lease_->prepare(std::string("SELECT ") + kUnlock).bind_all(id_).step();
    } catch (const StoreError&) {
      // The connection is gone, and the lock with it.
    }
  }
  LockClaim(const LockClaim&) = delete;
  LockClaim& operator=(const LockClaim&) = delete;

 private:
  ConnectionPool::Lease lease_;
  std::string id_;
};

// Marks the company's running jobs whose lock nobody holds as failed.
void fail_abandoned(Connection& db, const std::string& company_id) {
  auto q = db.prepare("SELECT id FROM backup_jobs WHERE company_id = $1 AND state = 'running'");
  q.bind_all(company_id);
  std::vector<std::string> running;
  while (q.step()) running.push_back(q.text(0));
  for (const auto& id : running) {
    auto taken = db.prepare(std::string("SELECT ") + kTryLock);
    taken.bind_all(id).step();
    // false: another session holds the lock, so the job is still alive.
    if (!taken.flag(0)) continue;
    // The lock is released at once; otherwise this pooled connection would keep holding it, and a
    // later LockClaim for the same id would wait on it.
    db.prepare(std::string("SELECT ") + kUnlock).bind_all(id).step();
    db.prepare(
          "UPDATE backup_jobs SET state = 'error' WHERE company_id = $1 AND id = $2"
          " AND state = 'running'")
        .bind_all(company_id, id)
        .run();
  }
}

}  // namespace

std::unique_ptr<JobClaim> PgBackupJobs::start(const std::string& company_id, const std::string& id,
                                              const std::string& kind, std::int64_t now) {
  // The lock is taken before the row is inserted, so a concurrent sweep never finds the new row
  // running without its lock.
  auto claim = std::make_unique<LockClaim>(pool_, id);
  auto db = pool_.acquire();
  fail_abandoned(*db, company_id);
  try {
    const auto added = db->prepare(
                             "INSERT INTO backup_jobs (company_id, id, kind, state, stage,"
                             " created_at) VALUES ($1, $2, $3, 'running', 'unlock', $4)"
                             " ON CONFLICT DO NOTHING")
                           .bind_all(company_id, id, kind, now)
                           .run();
    // Zero rows means a row with that key already exists. Returning drops the claim, which
    // releases the lock.
    if (added == 0) return nullptr;
  } catch (const PgError& e) {
    // 23505 is the standard unique-violation code; it is treated the same as a conflicting insert.
    if (e.sqlstate() == "23505") return nullptr;
    throw;
  }
  return claim;
}

void PgBackupJobs::set_stage(const std::string& company_id, const std::string& id,
                             const std::string& stage) {
  // Unlike finish and fail, this update does not depend on the job's state.
  pool_.acquire()
      ->prepare("UPDATE backup_jobs SET stage = $3 WHERE company_id = $1 AND id = $2")
      .bind_all(company_id, id, stage)
      .run();
}

void PgBackupJobs::finish(const std::string& company_id, const std::string& id,
                          std::int64_t records) {
  pool_.acquire()
      ->prepare(
          "UPDATE backup_jobs SET state = 'done', records = $3 WHERE company_id = $1 AND id = $2"
          " AND state = 'running'")
      .bind_all(company_id, id, records)
      .run();
}

void PgBackupJobs::fail(const std::string& company_id, const std::string& id,
                        const std::string& message) {
  pool_.acquire()
      ->prepare(
          "UPDATE backup_jobs SET state = 'error', message = $3 WHERE company_id = $1"
          " AND id = $2 AND state = 'running'")
      .bind_all(company_id, id, message)
      .run();
}

std::optional<BackupJob> PgBackupJobs::get(const std::string& company_id, const std::string& id) {
  auto db = pool_.acquire();
  // Sweeping first means a job whose holder has gone is reported as error rather than as running.
  fail_abandoned(*db, company_id);
  auto q = db->prepare(
      "SELECT id, kind, state, stage, records, message FROM backup_jobs"
      " WHERE company_id = $1 AND id = $2");
  if (!q.bind_all(company_id, id).step()) return std::nullopt;
  return BackupJob{q.text(0), q.text(1), q.text(2), q.text(3), q.integer(4), q.text(5)};
}

}  // namespace rezevo::store::postgres
