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
      // Lookups by reference ask for live records only; with the deletion flag in the key they
      // skip the tombstones, which otherwise pile up under a worksheet used week after week.
      {"sync-0002", R"sql(
DROP INDEX sync_records_by_customer;
DROP INDEX sync_records_by_job;
DROP INDEX sync_records_by_worksheet;
DROP INDEX sync_records_by_user;
CREATE INDEX sync_records_by_customer ON sync_records(company_id, customer_ref, deleted)
  WHERE customer_ref IS NOT NULL;
CREATE INDEX sync_records_by_job ON sync_records(company_id, job_ref, deleted)
  WHERE job_ref IS NOT NULL;
CREATE INDEX sync_records_by_worksheet ON sync_records(company_id, worksheet_ref, deleted)
  WHERE worksheet_ref IS NOT NULL;
CREATE INDEX sync_records_by_user ON sync_records(company_id, user_ref, deleted)
  WHERE user_ref IS NOT NULL;
-- A sign-off wants only the events its worksheet has not yet had signed off, not its history.
CREATE INDEX sync_records_unsigned_events ON sync_records(company_id, worksheet_ref)
  WHERE entity = 'event' AND deleted = 0 AND json_extract(data, '$.signoff') IS NULL;
)sql"},
      // The seq at which each record was first stored: a device whose cursor is below it never
      // held the record, so a pull leaves its tombstone out. Records stored before this step
      // count as first stored at 0, so their tombstones are always sent.
      {"sync-0003", R"sql(
ALTER TABLE sync_records ADD COLUMN first_seq INTEGER NOT NULL DEFAULT 0;
)sql"},
  };
}

}  // namespace rezevo::store::sqlite
