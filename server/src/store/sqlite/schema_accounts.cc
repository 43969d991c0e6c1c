// Schema of the accounts area: companies, logins, memberships, sessions,
// e-mailed one-time tokens, failed sign-ins and the outgoing mail queue.
#include "store/sqlite/migrate.h"

namespace rezevo::store::sqlite {

// Runs first in all_migrations, since other areas' tables reference companies. Each entry's SQL
// goes through exec, so one entry may hold several statements. Once an entry's id is recorded it
// is never run again, so changing a released entry's SQL would not reach databases that already
// applied it.
std::vector<Migration> accounts_migrations() {
  // In accounts-0001, the memberships key allows one membership per user and company, and its
  // CHECK limits roles to admin and worker. accounts-0002 replaces mail_outbox_due with a partial
  // index on next_attempt_at that covers only unsent mail, so looking up due mail skips everything
  // already sent.
  return {
      {"accounts-0001", R"sql(
CREATE TABLE companies (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  email_verified INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE memberships (
  company_id TEXT NOT NULL REFERENCES companies(id),
  user_id TEXT NOT NULL REFERENCES users(id),
  role TEXT NOT NULL CHECK (role IN ('admin', 'worker')),
  active INTEGER NOT NULL DEFAULT 1,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (company_id, user_id)
);
CREATE INDEX memberships_by_user ON memberships(user_id);
CREATE TABLE sessions (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id),
  company_id TEXT NOT NULL REFERENCES companies(id),
  device_name TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  last_used_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX sessions_by_user ON sessions(user_id, company_id);
CREATE TABLE account_tokens (
  token_hash TEXT PRIMARY KEY,
  purpose TEXT NOT NULL CHECK (purpose IN ('verify', 'reset')),
  user_id TEXT NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  used_at INTEGER
);
CREATE INDEX account_tokens_by_user ON account_tokens(user_id, purpose, created_at);
CREATE TABLE login_failures (
  key TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX login_failures_by_key ON login_failures(key, at);
CREATE TABLE mail_outbox (
  id INTEGER PRIMARY KEY,
  recipient TEXT NOT NULL,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  next_attempt_at INTEGER NOT NULL,
  sent_at INTEGER,
  last_error TEXT
);
CREATE INDEX mail_outbox_due ON mail_outbox(sent_at, next_attempt_at);
)sql"},
      // Forgetting old sign-in failures by time, and finding due mail, without a full scan;
      // as the PostgreSQL store has them.
      {"accounts-0002", R"sql(
CREATE INDEX login_failures_by_time ON login_failures(at);
DROP INDEX mail_outbox_due;
CREATE INDEX mail_outbox_due ON mail_outbox(next_attempt_at) WHERE sent_at IS NULL;
)sql"},
  };
}

}  // namespace rezevo::store::sqlite
