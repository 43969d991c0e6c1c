// Schema of the sync area: every company's synced records with their change sequence, the
// answers given to pushed op_ids, and each company's data epoch.
#include "store/sqlite/migrate.h"

namespace rezevo::store::sqlite {

std::vector<Migration> sync_migrations() {
  return {
      {"sync-0001", R"sql(
CREATE TABLE sync_state (
  company_id TEXT PRIMARY KEY REFERENCES companies(id),
  epoch INTEGER NOT NULL DEFAULT 1,
  last_seq INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sync_records (
  company_id TEXT NOT NULL REFERENCES companies(id),
  entity TEXT NOT NULL,
  uuid TEXT NOT NULL,
  version INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  data TEXT,
  deleted INTEGER NOT NULL DEFAULT 0,
  updated_by TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  customer_ref TEXT,
  job_ref TEXT,
  worksheet_ref TEXT,
  user_ref TEXT,
  PRIMARY KEY (company_id, entity, uuid)
) WITHOUT ROWID;
CREATE UNIQUE INDEX sync_records_by_seq ON sync_records(company_id, seq);
CREATE INDEX sync_records_by_entity ON sync_records(company_id, entity, seq);
CREATE INDEX sync_records_by_customer ON sync_records(company_id, customer_ref)
  WHERE customer_ref IS NOT NULL;
CREATE INDEX sync_records_by_job ON sync_records(company_id, job_ref) WHERE job_ref IS NOT NULL;
CREATE INDEX sync_records_by_worksheet ON sync_records(company_id, worksheet_ref)
  WHERE worksheet_ref IS NOT NULL;
CREATE INDEX sync_records_by_user ON sync_records(company_id, user_ref)
  WHERE user_ref IS NOT NULL;
CREATE TABLE sync_ops (
  company_id TEXT NOT NULL REFERENCES companies(id),
  op_id TEXT NOT NULL,
  answer TEXT NOT NULL,
  at INTEGER NOT NULL,
  PRIMARY KEY (company_id, op_id)
) WITHOUT ROWID;
)sql"},
  };
}

}  // namespace rezevo::store::sqlite
