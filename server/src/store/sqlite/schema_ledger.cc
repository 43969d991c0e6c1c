// Schema of the money area: the carried-over ledger's rows, the totals kept beside them per
// customer and per job, and the audit rows of history corrections.
#include "store/sqlite/migrate.h"

namespace rezevo::store::sqlite {

std::vector<Migration> ledger_migrations() {
  return {
      {"ledger-0001", R"sql(
CREATE TABLE ledger_entries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  company_id TEXT NOT NULL REFERENCES companies(id),
  uuid TEXT NOT NULL,
  customer TEXT NOT NULL,
  job TEXT,
  entry_date TEXT NOT NULL,
  kind TEXT NOT NULL,
  amount_pence INTEGER NOT NULL,
  method TEXT,
  details TEXT NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX ledger_entries_by_uuid ON ledger_entries(company_id, uuid);
CREATE INDEX ledger_entries_by_customer ON ledger_entries(company_id, customer, entry_date, id);
CREATE INDEX ledger_entries_by_job ON ledger_entries(company_id, job, entry_date, id)
  WHERE job IS NOT NULL;
CREATE TABLE ledger_customer_totals (
  company_id TEXT NOT NULL,
  customer TEXT NOT NULL,
  balance_pence INTEGER NOT NULL,
  last_payment TEXT,
  last_method_date TEXT,
  last_method TEXT,
  PRIMARY KEY (company_id, customer)
) WITHOUT ROWID;
CREATE TABLE ledger_job_totals (
  company_id TEXT NOT NULL,
  job TEXT NOT NULL,
  balance_pence INTEGER NOT NULL,
  last_payment_date TEXT,
  last_payment_method TEXT,
  last_visit TEXT,
  PRIMARY KEY (company_id, job)
) WITHOUT ROWID;
CREATE TABLE history_audit (
  company_id TEXT NOT NULL REFERENCES companies(id),
  id TEXT NOT NULL,
  entity TEXT NOT NULL,
  uuid TEXT NOT NULL,
  action TEXT NOT NULL,
  before TEXT NOT NULL,
  after TEXT NOT NULL,
  effects TEXT NOT NULL,
  undone INTEGER NOT NULL DEFAULT 0,
  at INTEGER NOT NULL,
  PRIMARY KEY (company_id, id)
) WITHOUT ROWID;
)sql"},
      // Whether a payment method is still named by the ledger (before it may be deleted).
      {"ledger-0002", R"sql(
CREATE INDEX ledger_entries_by_method ON ledger_entries(company_id, method)
  WHERE method IS NOT NULL;
)sql"},
      // The reports read a period's rows by kind and date.
      {"ledger-0003", R"sql(
CREATE INDEX ledger_entries_by_kind_date ON ledger_entries(company_id, kind, entry_date);
)sql"},
  };
}

}  // namespace rezevo::store::sqlite
