// Schema of customer notices: each company's notice settings and run state, the log whose unique
// key makes every notice go out once, the records a notice is about (deleting one before the
// mail leaves withdraws it), the unsubscribe links already used and the server's signing key.
// The mail queue gains the sender's display name, the reply address, the unsubscribe link and
// one attachment (a statement's PDF, kept as base64 text).
#include "store/postgres/migrate.h"

namespace rezevo::store::postgres {

std::vector<Migration> notices_migrations() {
  return {
      {"notices-0001", R"sql(
CREATE TABLE notice_settings (
  company_id TEXT PRIMARY KEY REFERENCES companies(id),
  settings TEXT NOT NULL,
  reminders_on BOOLEAN NOT NULL DEFAULT false,
  reminders_for TEXT,
  last_run_at BIGINT,
  last_run_note TEXT
);
CREATE TABLE notice_log (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  company_id TEXT NOT NULL REFERENCES companies(id),
  notice_key TEXT NOT NULL,
  customer TEXT NOT NULL,
  kind TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('queued', 'limited', 'withdrawn')),
  created_at BIGINT NOT NULL,
  mail_id BIGINT,
  UNIQUE (company_id, notice_key)
);
CREATE INDEX notice_log_by_customer ON notice_log(company_id, customer, created_at);
CREATE INDEX notice_log_by_time ON notice_log(company_id, created_at);
CREATE INDEX notice_log_by_mail ON notice_log(mail_id);
CREATE TABLE notice_subjects (
  notice_id BIGINT NOT NULL REFERENCES notice_log(id),
  entity TEXT NOT NULL,
  uuid TEXT NOT NULL
);
CREATE INDEX notice_subjects_by_notice ON notice_subjects(notice_id);
CREATE TABLE notice_links_used (
  token_hash TEXT PRIMARY KEY,
  used_at BIGINT NOT NULL
);
CREATE TABLE server_keys (
  name TEXT PRIMARY KEY,
  key TEXT NOT NULL
);
ALTER TABLE mail_outbox ADD COLUMN from_name TEXT;
ALTER TABLE mail_outbox ADD COLUMN reply_to TEXT;
ALTER TABLE mail_outbox ADD COLUMN unsubscribe_url TEXT;
)sql"},
      {"notices-0002", R"sql(
ALTER TABLE notice_settings ADD COLUMN statements_on BOOLEAN NOT NULL DEFAULT false;
ALTER TABLE notice_settings ADD COLUMN statements_for TEXT;
ALTER TABLE mail_outbox ADD COLUMN attachment_name TEXT;
ALTER TABLE mail_outbox ADD COLUMN attachment_type TEXT;
ALTER TABLE mail_outbox ADD COLUMN attachment_base64 TEXT;
)sql"},
  };
}

}  // namespace rezevo::store::postgres
