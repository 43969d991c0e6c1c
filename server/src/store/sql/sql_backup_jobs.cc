/*
 * Records backup jobs per company: start takes the job's claim from the database and inserts a
 * running row, set_stage, finish and fail update that row, and get reads it. Before start inserts
 * and before get reads, fail_abandoned marks as error any of the company's running jobs for which
 * Database::job_claimed is false. A stuck job therefore neither blocks a new one nor reads as
 * running. finish and fail change only rows still running, so a job already turned to error keeps
 * that state.
 */
#include "store/sql/sql_backup_jobs.h"

#include <vector>

namespace rezevo::store::sql {

void SqlBackupJobs::fail_abandoned(Connection& db, const std::string& company_id) {
  // All ids are read before any update, so no update runs while this select is still being
  // stepped.
  auto q = db.prepare("SELECT id FROM backup_jobs WHERE company_id = ?1 AND state = 'running'");
  q.bind_all(company_id);
  std::vector<std::string> running;
  while (q.step()) running.push_back(q.text(0));
  for (const auto& id : running) {
    if (database_.job_claimed(db, id)) continue;
    // Repeating state = 'running' leaves alone a job that finished between the select and this
    // update.
    db.prepare(
          "UPDATE backup_jobs SET state = 'error' WHERE company_id = ?1 AND id = ?2"
          " AND state = 'running'")
        .bind_all(company_id, id)
        .run();
  }
}

// Runs on its own connection outside any unit, with company, job and value bound in that order.
template <typename Value>
void SqlBackupJobs::update(std::string_view sql, const std::string& company_id,
                           const std::string& id, const Value& value) {
  database_.with_connection(
      [&](Connection& db) { db.prepare(sql).bind_all(company_id, id, value).run(); });
}

std::unique_ptr<JobClaim> SqlBackupJobs::start(const std::string& company_id, const std::string& id,
                                               const std::string& kind, std::int64_t now) {
  auto claim = database_.claim_job(id);
  // Without the claim no row is written.
  if (!claim) return nullptr;
  // The partial unique index on running jobs refuses a second one, however requests interleave.
  const bool added = in_unit(database_, Isolation::locked, [&](Connection& db) {
    // Done in the same locked unit as the insert, so an abandoned running row becomes an error
    // first and no longer makes the unique index refuse the new job.
    fail_abandoned(db, company_id);
    // With ON CONFLICT DO NOTHING a refused insert changes zero rows, which is how a refusal shows
    // up here.
    return db.prepare(
                 "INSERT INTO backup_jobs (company_id, id, kind, state, stage, created_at)"
                 " VALUES (?1, ?2, ?3, 'running', 'unlock', ?4) ON CONFLICT DO NOTHING")
               .bind_all(company_id, id, kind, now)
               .run() > 0;
  });
  // When the row was not added, the claim is destroyed here along with this scope.
  return added ? std::move(claim) : nullptr;
}

void SqlBackupJobs::set_stage(const std::string& company_id, const std::string& id,
                              const std::string& stage) {
  update("UPDATE backup_jobs SET stage = ?3 WHERE company_id = ?1 AND id = ?2", company_id, id,
         stage);
}

void SqlBackupJobs::finish(const std::string& company_id, const std::string& id,
                           std::int64_t records) {
  update(
      "UPDATE backup_jobs SET state = 'done', records = ?3 WHERE company_id = ?1 AND id = ?2"
      " AND state = 'running'",
      company_id, id, records);
}

void SqlBackupJobs::fail(const std::string& company_id, const std::string& id,
                         const std::string& message) {
  update(
      "UPDATE backup_jobs SET state = 'error', message = ?3 WHERE company_id = ?1 AND id = ?2"
      " AND state = 'running'",
      company_id, id, message);
}

std::optional<BackupJob> SqlBackupJobs::get(const std::string& company_id, const std::string& id) {
  return with_connection(database_, [&](Connection& db) -> std::optional<BackupJob> {
    // Runs first so a running job whose claim is gone reads as error.
    fail_abandoned(db, company_id);
    auto q = db.prepare(
        "SELECT id, kind, state, stage, records, message FROM backup_jobs"
        " WHERE company_id = ?1 AND id = ?2");
    if (!q.bind_all(company_id, id).step()) return std::nullopt;
    return BackupJob{q.text(0), q.text(1), q.text(2), q.text(3), q.integer(4), q.text(5)};
  });
}

}  // namespace rezevo::store::sql
