// Schema of the backup area: the background jobs of restores, imports and exports. At most one job
// of a company is running, which the partial unique index holds however requests interleave.
#include "store/postgres/migrate.h"

namespace rezevo::store::postgres {

std::vector<Migration> backup_migrations() {
  return {
      {"backup-0001", R"sql(
CREATE TABLE backup_jobs (
  company_id TEXT NOT NULL REFERENCES companies(id),
  id TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('restore', 'import')),
  state TEXT NOT NULL CHECK (state IN ('running', 'done', 'error')),
  stage TEXT NOT NULL,
  records BIGINT NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  PRIMARY KEY (company_id, id)
);
CREATE UNIQUE INDEX backup_jobs_running ON backup_jobs(company_id) WHERE state = 'running';
)sql"},
      // Exports run as jobs too.
      {"backup-0002", R"sql(
ALTER TABLE backup_jobs DROP CONSTRAINT backup_jobs_kind_check;
ALTER TABLE backup_jobs ADD CONSTRAINT backup_jobs_kind_check
  CHECK (kind IN ('restore', 'import', 'export'));
)sql"},
  };
}

}  // namespace rezevo::store::postgres
