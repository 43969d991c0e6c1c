// Schema of the sync area: every company's synced records with their change sequence, the
// answers given to pushed op_ids, and each company's data epoch and sequence counter. Keyed by
// company first, so a distributed engine can place each company's rows together.
// A record's fields are kept as `json`, which stores the text as written: a pull sends it out
// again without re-encoding.
#include "store/postgres/migrate.h"

namespace rezevo::store::postgres {

std::vector<Migration> sync_migrations() {
  return {
      {"sync-0001", R"sql(
CREATE TABLE sync_state (
  company_id TEXT PRIMARY KEY REFERENCES companies(id),
  epoch BIGINT NOT NULL DEFAULT 1,
  last_seq BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE sync_records (
  company_id TEXT NOT NULL REFERENCES companies(id),
  entity TEXT NOT NULL,
  uuid TEXT NOT NULL,
  version BIGINT NOT NULL,
  seq BIGINT NOT NULL,
  data JSON,
  deleted BOOLEAN NOT NULL DEFAULT false,
  updated_by TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  customer_ref TEXT,
  job_ref TEXT,
  worksheet_ref TEXT,
  user_ref TEXT,
  -- The seq at which the record was first stored: a pull from below it leaves its tombstone out.
  first_seq BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (company_id, entity, uuid)
);
CREATE UNIQUE INDEX sync_records_by_seq ON sync_records(company_id, seq);
CREATE INDEX sync_records_by_entity ON sync_records(company_id, entity, seq);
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
  WHERE entity = 'event' AND NOT deleted AND (data ->> 'signoff') IS NULL;
CREATE TABLE sync_ops (
  company_id TEXT NOT NULL REFERENCES companies(id),
  op_id TEXT NOT NULL,
  answer TEXT NOT NULL,
  at BIGINT NOT NULL,
  PRIMARY KEY (company_id, op_id)
);
)sql"},
  };
}

}  // namespace rezevo::store::postgres
