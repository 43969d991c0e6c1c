/*
 * Keeps backup jobs in the backup_jobs table and ties each running row to a flock claim on a lock
 * file beside the database. start takes the claim and inserts the running row in one transaction;
 * the caller keeps the returned claim while the job works and calls set_stage, then finish or
 * fail. When the claim object is destroyed, or its process dies, the lock is gone. The next start
 * or get for that company then turns the still-running row into an error through fail_abandoned.
 */
#include "store/sqlite/sqlite_backup_jobs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "store/store_error.h"

namespace rezevo::store::sqlite {
namespace {

// An open file with an exclusive lock; both end with the object (or the process).
class FileClaim final : public JobClaim {
 public:
  FileClaim(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileClaim() override {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    close(fd_);
  }
  FileClaim(const FileClaim&) = delete;
  FileClaim& operator=(const FileClaim&) = delete;

 private:
  int fd_;
  std::string path_;
};

// Returns nullptr when another open file already holds the exclusive lock; a failure to open the
// file at all throws StoreError.
std::unique_ptr<FileClaim> try_claim(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw StoreError("cannot open the job's lock file " + path);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<FileClaim>(fd, path);
}

// Whether some process holds the claim (the file is gone once its job has ended).
bool claimed(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

// The column order must match the SELECT in get: id, kind, state, stage, records, message.
BackupJob read_job(const Statement& q) {
  return {q.text(0), q.text(1), q.text(2), q.text(3), q.integer(4), q.text(5)};
}

}  // namespace

std::string SqliteBackupJobs::claim_path(const std::string& id) const {
  return database_path_ + "-job-" + id + ".lock";
}

void SqliteBackupJobs::fail_abandoned(Connection& db, const std::string& company_id) {
  auto q = db.prepare("SELECT id FROM backup_jobs WHERE company_id = ?1 AND state = 'running'");
  q.bind_all(company_id);
  std::vector<std::string> gone;
  // Ids are gathered before any update, so no UPDATE runs while this SELECT is still stepping over
  // the same rows.
  while (q.step())
    if (!claimed(claim_path(q.text(0)))) gone.push_back(q.text(0));
  // The repeated state check leaves alone a job that is no longer running.
  for (const auto& id : gone)
    db.prepare(
          "UPDATE backup_jobs SET state = 'error' WHERE company_id = ?1 AND id = ?2"
          " AND state = 'running'")
        .bind_all(company_id, id)
        .run();
}

std::unique_ptr<JobClaim> SqliteBackupJobs::start(const std::string& company_id,
                                                  const std::string& id, const std::string& kind,
                                                  std::int64_t now) {
  auto db = pool_.acquire();
  Transaction tx(*db);
  // Abandoned rows are cleared first, so a job whose process died no longer counts as running in
  // the check below.
  fail_abandoned(*db, company_id);
  auto running =
      db->prepare("SELECT 1 FROM backup_jobs WHERE company_id = ?1 AND state = 'running'");
  // Allows one running job per company: any still-running row refuses the new start.
  if (running.bind_all(company_id).step()) return nullptr;
  // The claim is taken before the row is written; if the insert throws, the claim's destructor
  // removes the file again.
  auto claim = try_claim(claim_path(id));
  if (!claim) return nullptr;
  db->prepare(
        "INSERT INTO backup_jobs (company_id, id, kind, state, stage, created_at)"
        " VALUES (?1, ?2, ?3, 'running', 'unlock', ?4)")
      .bind_all(company_id, id, kind, now)
      .run();
  tx.commit();
  return claim;
}

void SqliteBackupJobs::set_stage(const std::string& company_id, const std::string& id,
                                 const std::string& stage) {
  pool_.acquire()
      ->prepare("UPDATE backup_jobs SET stage = ?3 WHERE company_id = ?1 AND id = ?2")
      .bind_all(company_id, id, stage)
      .run();
}

void SqliteBackupJobs::finish(const std::string& company_id, const std::string& id,
                              std::int64_t records) {
  // The state check keeps a job already failed as abandoned in its error state.
  pool_.acquire()
      ->prepare(
          "UPDATE backup_jobs SET state = 'done', records = ?3 WHERE company_id = ?1 AND id = ?2"
          " AND state = 'running'")
      .bind_all(company_id, id, records)
      .run();
}

void SqliteBackupJobs::fail(const std::string& company_id, const std::string& id,
                            const std::string& message) {
  pool_.acquire()
      ->prepare(
          "UPDATE backup_jobs SET state = 'error', message = ?3 WHERE company_id = ?1"
          " AND id = ?2 AND state = 'running'")
      .bind_all(company_id, id, message)
      .run();
}

std::optional<BackupJob> SqliteBackupJobs::get(const std::string& company_id,
                                               const std::string& id) {
  auto db = pool_.acquire();
  // Lets a reader see a job whose claim is gone as failed, instead of running forever.
  fail_abandoned(*db, company_id);
  auto q = db->prepare(
      "SELECT id, kind, state, stage, records, message FROM backup_jobs"
      " WHERE company_id = ?1 AND id = ?2");
  if (!q.bind_all(company_id, id).step()) return std::nullopt;
  return read_job(q);
}

}  // namespace rezevo::store::sqlite
