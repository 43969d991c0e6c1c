// Schema of the backup area: the background jobs of restores, imports and exports. At most one job
// of a company is running, which the partial unique index holds however requests interleave.
#include "store/sqlite/migrate.h"

namespace rezevo::store::sqlite {

std::vector<Migration> backup_migrations() {
  return {
      {"backup-0001", R"sql(
CREATE TABLE backup_jobs (
  company_id TEXT NOT NULL REFERENCES companies(id),
  id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('restore', 'import')),
  state TEXT NOT NULL CHECK (state IN ('running', 'done', 'error')),
  stage TEXT NOT NULL,
  records INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  PRIMARY KEY (company_id, id)
) WITHOUT ROWID;
CREATE UNIQUE INDEX backup_jobs_running ON backup_jobs(company_id) WHERE state = 'running';
)sql"},
      // Exports run as jobs too. SQLite cannot change a CHECK, so the table is made again.
      {"backup-0002", R"sql(
CREATE TABLE backup_jobs_new (
  company_id TEXT NOT NULL REFERENCES companies(id),
  id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('restore', 'import', 'export')),
  state TEXT NOT NULL CHECK (state IN ('running', 'done', 'error')),
  stage TEXT NOT NULL,
  records INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  PRIMARY KEY (company_id, id)
) WITHOUT ROWID;
INSERT INTO backup_jobs_new SELECT company_id, id, kind, state, stage, records, message, created_at
  FROM backup_jobs;
DROP TABLE backup_jobs;
ALTER TABLE backup_jobs_new RENAME TO backup_jobs;
CREATE UNIQUE INDEX backup_jobs_running ON backup_jobs(company_id) WHERE state = 'running';
)sql"},
  };
}

}  // namespace rezevo::store::sqlite
