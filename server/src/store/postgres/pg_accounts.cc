/*
 * Stores accounts in PostgreSQL: users, companies, memberships, sessions, one-use verification and
 * reset tokens, and records of login failures. Each public method leases its own connection from
 * the pool. Operations that read and then write run through pool_.serializable, so the checks and
 * the writes behave as one unit and are repeated from the start after a conflict; the lambdas
 * therefore touch only the database and captured inputs, which makes them safe to run again. The
 * helpers above the public methods run on whatever connection and transaction the caller passes
 * in.
 */
#include "store/postgres/pg_accounts.h"

namespace rezevo::store::postgres {

namespace {

// Every purpose other than verify_email is stored as "reset"; redeem_reset_token's sweep of
// leftover links matches on that same literal.
const char* purpose_text(TokenPurpose purpose) {
  return purpose == TokenPurpose::verify_email ? "verify" : "reset";
}

// True when the query returns at least one row.
bool exists(Connection& db, std::string_view sql, const std::string& value) {
  return db.prepare(sql).bind_all(value).step();
}

void enqueue_mail(Connection& db, const OutgoingMail& mail, std::int64_t now) {
  // $4 fills both created_at and next_attempt_at, so the mail is due at once.
  db.prepare(
        "INSERT INTO mail_outbox (recipient, subject, body, created_at, next_attempt_at)"
        " VALUES ($1, $2, $3, $4, $4)")
      .bind_all(mail.to, mail.subject, mail.body, now)
      .run();
}

void insert_token(Connection& db, const NewAccountToken& token) {
  db.prepare(
        "INSERT INTO account_tokens (token_hash, purpose, user_id, created_at, expires_at)"
        " VALUES ($1, $2, $3, $4, $5)")
      .bind_all(token.token_hash, purpose_text(token.purpose), token.user_id, token.created_at,
                token.expires_at)
      .run();
}

// The token's state now; `user_id` is set when it is good.
RedeemOutcome token_state(Connection& db, const std::string& token_hash, TokenPurpose purpose,
                          std::int64_t now, std::string& user_id) {
  // The checks run in order: unknown, then used, then expired, so a token that is both used and
  // expired reports used. A token counts as expired once expires_at <= now; with expires_at = 1000
  // and now = 1000 it is expired.
  auto q = db.prepare(
      "SELECT user_id, expires_at, used_at IS NOT NULL FROM account_tokens"
      " WHERE token_hash = $1 AND purpose = $2");
  if (!q.bind_all(token_hash, purpose_text(purpose)).step()) return RedeemOutcome::unknown;
  if (q.flag(2)) return RedeemOutcome::used;
  if (q.integer(1) <= now) return RedeemOutcome::expired;
  user_id = q.text(0);
  return RedeemOutcome::redeemed;
}

// Looks the token up and, when it is still good, marks it used.
RedeemOutcome take_token(Connection& db, const std::string& token_hash, TokenPurpose purpose,
                         std::int64_t now, std::string& user_id) {
  // user_id is filled only when the outcome is redeemed.
  const auto state = token_state(db, token_hash, purpose, now, user_id);
  if (state != RedeemOutcome::redeemed) return state;
  // Under its serializable caller, two concurrent redemptions of the same token conflict. One of
  // them is retried, and on the retry it finds the token used.
  db.prepare("UPDATE account_tokens SET used_at = $2 WHERE token_hash = $1")
      .bind_all(token_hash, now)
      .run();
  return RedeemOutcome::redeemed;
}

void set_password_of(Connection& db, const std::string& user_id, const std::string& hash) {
  db.prepare("UPDATE users SET password_hash = $2, email_verified = true WHERE id = $1")
      .bind_all(user_id, hash)
      .run();
}

}  // namespace

void insert_user(Connection& db, const NewUser& user) {
  db.prepare(
        "INSERT INTO users (id, email, name, password_hash, email_verified, created_at)"
        " VALUES ($1, $2, $3, $4, $5, $6)")
      .bind_all(user.id, user.email, user.name, user.password_hash, user.email_verified,
                user.created_at)
      .run();
}

void revoke_sessions_of(Connection& db, const std::string& user_id, const std::string& company_id,
                        std::int64_t now) {
  // An empty company_id matches every company. The reset and set-password paths pass "" so that
  // every session of the user is revoked.
  db.prepare(
        "UPDATE sessions SET revoked_at = $3 WHERE user_id = $1"
        " AND ($2 = '' OR company_id = $2) AND revoked_at IS NULL")
      .bind_all(user_id, company_id, now)
      .run();
}

// This is a check made outside any transaction, so its answer can be stale by the time it is used;
// create_company checks again inside its own transaction.
CreateCompanyOutcome PgAccounts::company_free(const std::string& name_key,
                                              const std::string& email) {
  auto db = pool_.acquire();
  if (exists(*db, "SELECT 1 FROM companies WHERE name_key = $1", name_key))
    return CreateCompanyOutcome::name_taken;
  if (exists(*db, "SELECT 1 FROM users WHERE email = $1", email))
    return CreateCompanyOutcome::email_taken;
  return CreateCompanyOutcome::created;
}

CreateCompanyOutcome PgAccounts::create_company(const NewCompany& company, const NewUser& admin,
                                                const std::optional<NewAccountToken>& token,
                                                const std::optional<OutgoingMail>& mail) {
  // Two sign-ups for the same name cannot both commit: one is retried and returns name_taken. The
  // name is checked before the email, so when both are taken the result is name_taken.
  return pool_.serializable([&](Connection& db) {
    if (exists(db, "SELECT 1 FROM companies WHERE name_key = $1", company.name_key))
      return CreateCompanyOutcome::name_taken;
    if (exists(db, "SELECT 1 FROM users WHERE email = $1", admin.email))
      return CreateCompanyOutcome::email_taken;
    db.prepare("INSERT INTO companies (id, name, name_key, created_at) VALUES ($1, $2, $3, $4)")
        .bind_all(company.id, company.name, company.name_key, company.created_at)
        .run();
    insert_user(db, admin);
    db.prepare(
          "INSERT INTO memberships (company_id, user_id, role, active, created_at)"
          " VALUES ($1, $2, 'admin', true, $3)")
        .bind_all(company.id, admin.id, company.created_at)
        .run();
    // The token and the mail are written in the same transaction, so a mail is queued only when
    // the company really was created.
    if (token) insert_token(db, *token);
    if (mail) enqueue_mail(db, *mail, company.created_at);
    return CreateCompanyOutcome::created;
  });
}

std::optional<Login> PgAccounts::find_login(const std::string& email) {
  auto db = pool_.acquire();
  auto q = db->prepare(
      "SELECT id, email, name, password_hash, email_verified FROM users WHERE email = $1");
  if (!q.bind_all(email).step()) return std::nullopt;
  return Login{q.text(0), q.text(1), q.text(2), q.text(3), q.flag(4)};
}

std::vector<Membership> PgAccounts::memberships(const std::string& user_id) {
  auto db = pool_.acquire();
  // COLLATE "C" breaks ties between equal creation times in byte order, whatever the database's
  // locale.
  auto q = db->prepare(
      "SELECT c.id, c.name, c.created_at, m.role, m.active FROM memberships m"
      " JOIN companies c ON c.id = m.company_id WHERE m.user_id = $1"
      " ORDER BY c.created_at, c.name COLLATE \"C\"");
  q.bind_all(user_id);
  std::vector<Membership> out;
  while (q.step()) out.push_back({q.text(0), q.text(1), q.integer(2), q.text(3), q.flag(4)});
  return out;
}

std::optional<std::string> PgAccounts::company_name(const std::string& company_id) {
  auto db = pool_.acquire();
  auto q = db->prepare("SELECT name FROM companies WHERE id = $1");
  if (!q.bind_all(company_id).step()) return std::nullopt;
  return q.text(0);
}

void PgAccounts::create_session(const NewSession& s) {
  auto db = pool_.acquire();
  db->prepare(
        "INSERT INTO sessions (token_hash, user_id, company_id, device_name, created_at,"
        " last_used_at) VALUES ($1, $2, $3, $4, $5, $5)")
      .bind_all(s.token_hash, s.user_id, s.company_id, s.device_name, s.created_at)
      .run();
}

std::optional<SessionIdentity> PgAccounts::resolve_session(const std::string& token_hash,
                                                           std::int64_t now,
                                                           std::int64_t idle_limit) {
  auto db = pool_.acquire();
  auto q = db->prepare(
      "SELECT s.company_id, s.user_id, m.role, s.last_used_at FROM sessions s"
      " JOIN memberships m ON m.company_id = s.company_id AND m.user_id = s.user_id"
      " WHERE s.token_hash = $1 AND s.revoked_at IS NULL AND m.active"
      " AND s.last_used_at > $2");
  // A session is found only when it is not revoked, its membership is active, and it was last used
  // strictly after now - idle_limit.
  if (!q.bind_all(token_hash, now - idle_limit).step()) return std::nullopt;
  SessionIdentity identity{q.text(0), q.text(1), q.text(2)};
  // A minute's precision is plenty for a 90-day idle limit, and spares a write per request.
  if (now - q.integer(3) >= 60) {
    db->prepare("UPDATE sessions SET last_used_at = $2 WHERE token_hash = $1")
        .bind_all(token_hash, now)
        .run();
  }
  return identity;
}

void PgAccounts::revoke_session(const std::string& token_hash, std::int64_t now) {
  auto db = pool_.acquire();
  db->prepare("UPDATE sessions SET revoked_at = $2 WHERE token_hash = $1 AND revoked_at IS NULL")
      .bind_all(token_hash, now)
      .run();
}

bool PgAccounts::issue_token(const NewAccountToken& token, const OutgoingMail& mail,
                             int max_per_hour) {
  // This is a rate limit per user and purpose: it counts tokens created in the hour before this
  // one, strictly after created_at - 3600. With max_per_hour = 3 and three tokens already in that
  // hour, the call returns false and neither the token nor the mail is written.
  return pool_.serializable([&](Connection& db) {
    auto recent = db.prepare(
        "SELECT count(*) FROM account_tokens WHERE user_id = $1 AND purpose = $2"
        " AND created_at > $3");
    // count(*) always yields one row, so the result of step() is not checked.
    recent.bind_all(token.user_id, purpose_text(token.purpose), token.created_at - 3600).step();
    if (recent.integer(0) >= max_per_hour) return false;
    insert_token(db, token);
    enqueue_mail(db, mail, token.created_at);
    return true;
  });
}

RedeemOutcome PgAccounts::redeem_verify_token(const std::string& token_hash, std::int64_t now) {
  // The token is marked used and the email is verified together, or neither happens.
  return pool_.serializable([&](Connection& db) {
    std::string user_id;
    const auto outcome = take_token(db, token_hash, TokenPurpose::verify_email, now, user_id);
    if (outcome == RedeemOutcome::redeemed)
      db.prepare("UPDATE users SET email_verified = true WHERE id = $1").bind_all(user_id).run();
    return outcome;
  });
}

// This only reads the token and never marks it used.
RedeemOutcome PgAccounts::check_reset_token(const std::string& token_hash, std::int64_t now) {
  auto db = pool_.acquire();
  std::string user_id;
  return token_state(*db, token_hash, TokenPurpose::reset_password, now, user_id);
}

RedeemOutcome PgAccounts::redeem_reset_token(const std::string& token_hash,
                                             const std::string& password_hash, std::int64_t now) {
  return pool_.serializable([&](Connection& db) {
    std::string user_id;
    const auto outcome = take_token(db, token_hash, TokenPurpose::reset_password, now, user_id);
    if (outcome != RedeemOutcome::redeemed) return outcome;
    set_password_of(db, user_id, password_hash);
    // The empty company id revokes the user's sessions in every company.
    revoke_sessions_of(db, user_id, "", now);
    // Any other reset link still out there must not undo this one.
    db.prepare(
          "UPDATE account_tokens SET used_at = $2 WHERE user_id = $1 AND purpose = 'reset'"
          " AND used_at IS NULL")
        .bind_all(user_id, now)
        .run();
    return outcome;
  });
}

bool PgAccounts::set_password(const std::string& email, const std::string& password_hash,
                              std::int64_t now) {
  // An unknown email returns false and changes nothing.
  return pool_.serializable([&](Connection& db) {
    auto q = db.prepare("SELECT id FROM users WHERE email = $1");
    if (!q.bind_all(email).step()) return false;
    const auto user_id = q.text(0);
    set_password_of(db, user_id, password_hash);
    revoke_sessions_of(db, user_id, "", now);
    return true;
  });
}

// Counts only failures strictly after `since`.
int PgAccounts::count_failures(const std::string& key, std::int64_t since) {
  auto db = pool_.acquire();
  auto q = db->prepare("SELECT count(*) FROM login_failures WHERE key = $1 AND at > $2");
  q.bind_all(key, since).step();
  return static_cast<int>(q.integer(0));
}

void PgAccounts::record_failure(const std::string& key, std::int64_t at,
                                std::int64_t forget_before) {
  auto db = pool_.acquire();
  Transaction tx(*db, Isolation::read_committed);
  db->prepare("DELETE FROM login_failures WHERE at <= $1").bind_all(forget_before).run();
  db->prepare("INSERT INTO login_failures (key, at) VALUES ($1, $2)").bind_all(key, at).run();
  tx.commit();
}

// Returns true and records the attempt only while the key is under its limit. With limit = 5, four
// recent rows lead to an insert and true; five rows lead to false with no insert.
bool PgAccounts::take_attempt(const std::string& key, std::int64_t at, std::int64_t since,
                              int limit, std::int64_t forget_before) {
  auto db = pool_.acquire();
  Transaction tx(*db, Isolation::read_committed);
  // One key's attempts are counted and recorded one at a time, across every process.
  db->prepare("SELECT pg_advisory_xact_lock(hashtext($1))").bind_all(key).step();
  db->prepare("DELETE FROM login_failures WHERE at <= $1").bind_all(forget_before).run();
  bool under = false;
  {
    auto q = db->prepare("SELECT count(*) FROM login_failures WHERE key = $1 AND at > $2");
    q.bind_all(key, since).step();
    under = q.integer(0) < limit;
  }
  if (under)
    db->prepare("INSERT INTO login_failures (key, at) VALUES ($1, $2)").bind_all(key, at).run();
  tx.commit();
  return under;
}

void PgAccounts::clear_failures(const std::string& key) {
  auto db = pool_.acquire();
  // Removes every recorded failure for the key, whatever its age.
  db->prepare("DELETE FROM login_failures WHERE key = $1").bind_all(key).run();
}

}  // namespace rezevo::store::postgres
