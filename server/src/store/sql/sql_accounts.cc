/*
 * Implements the account store on the shared SQL seam: companies with their first admin, logins,
 * memberships, sessions, one-time e-mail and password tokens, and failed sign-ins counted by key.
 * Each public method borrows a connection or a unit of work from database_ for that one call and
 * keeps no state between calls. Plain reads and single-statement writes use with_connection, where
 * each statement commits alone. Work that reads and then writes on what it read runs in a
 * serializable unit, so on PostgreSQL it may run more than once and must write only to the
 * database.
 */
#include "store/sql/sql_accounts.h"

#include "store/sql/account_rows.h"

namespace rezevo::store::sql {
namespace {

// Any purpose other than verify_email is stored as "reset"; redeem_reset_token names 'reset'
// literally in its own statement, so the two texts must stay the same.
const char* purpose_text(TokenPurpose purpose) {
  return purpose == TokenPurpose::verify_email ? "verify" : "reset";
}

bool exists(Connection& db, std::string_view sql, const std::string& value) {
  return db.prepare(sql).bind_all(value).step();
}

// The name is checked first, so when both the name and the email are taken the answer is
// name_taken.
CreateCompanyOutcome free_or_taken(Connection& db, const std::string& name_key,
                                   const std::string& email) {
  if (exists(db, "SELECT 1 FROM companies WHERE name_key = ?1", name_key))
    return CreateCompanyOutcome::name_taken;
  if (exists(db, "SELECT 1 FROM users WHERE email = ?1", email))
    return CreateCompanyOutcome::email_taken;
  return CreateCompanyOutcome::created;
}

void insert_token(Connection& db, const NewAccountToken& token) {
  db.prepare(
        "INSERT INTO account_tokens (token_hash, purpose, user_id, created_at, expires_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind_all(token.token_hash, purpose_text(token.purpose), token.user_id, token.created_at,
                token.expires_at)
      .run();
}

// The token's state now; `user_id` is set when it is good.
RedeemOutcome token_state(Connection& db, const std::string& token_hash, TokenPurpose purpose,
                          std::int64_t now, std::string& user_id) {
  auto q = db.prepare(
      "SELECT user_id, expires_at, used_at IS NOT NULL FROM account_tokens"
      " WHERE token_hash = ?1 AND purpose = ?2");
  if (!q.bind_all(token_hash, purpose_text(purpose)).step()) return RedeemOutcome::unknown;
  // A used token reports used even once it is past its expiry, since this check comes first.
  if (q.flag(2)) return RedeemOutcome::used;
  // Expiry includes its own instant: with expires_at 1000, now 999 passes and now 1000 is expired.
  if (q.integer(1) <= now) return RedeemOutcome::expired;
  user_id = q.text(0);
  return RedeemOutcome::redeemed;
}

// Looks the token up and, when it is still good, marks it used.
RedeemOutcome take_token(Connection& db, const std::string& token_hash, TokenPurpose purpose,
                         std::int64_t now, std::string& user_id) {
  const auto state = token_state(db, token_hash, purpose, now, user_id);
  if (state != RedeemOutcome::redeemed) return state;
  // Runs only for a good token and inside the caller's serializable unit, so two redemptions of
  // one token cannot both see it unused and both succeed.
  db.prepare("UPDATE account_tokens SET used_at = ?2 WHERE token_hash = ?1")
      .bind_all(token_hash, now)
      .run();
  return RedeemOutcome::redeemed;
}

// A password set by the login's owner also confirms the address.
void set_password_of(Connection& db, const std::string& user_id, const std::string& hash) {
  db.prepare("UPDATE users SET password_hash = ?2, email_verified = true WHERE id = ?1")
      .bind_all(user_id, hash)
      .run();
}

std::int64_t failures_since(Connection& db, const std::string& key, std::int64_t since) {
  auto q = db.prepare("SELECT count(*) FROM login_failures WHERE key = ?1 AND at > ?2");
  // count(*) always returns exactly one row, so the result of step() is not checked before column
  // 0 is read; only failures strictly after since count.
  q.bind_all(key, since).step();
  return q.integer(0);
}

void forget_failures(Connection& db, std::int64_t forget_before) {
  // Clears old rows of every key, not only the one being recorded, so stale rows of keys no longer
  // tried go too.
  db.prepare("DELETE FROM login_failures WHERE at <= ?1").bind_all(forget_before).run();
}

void insert_failure(Connection& db, const std::string& key, std::int64_t at) {
  db.prepare("INSERT INTO login_failures (key, at) VALUES (?1, ?2)").bind_all(key, at).run();
}

}  // namespace

// Read outside any unit, so the answer can change before create_company runs, which repeats the
// same check inside its own unit.
CreateCompanyOutcome SqlAccounts::company_free(const std::string& name_key,
                                               const std::string& email) {
  return with_connection(database_,
                         [&](Connection& db) { return free_or_taken(db, name_key, email); });
}

CreateCompanyOutcome SqlAccounts::create_company(const NewCompany& company, const NewUser& admin,
                                                 const std::optional<NewAccountToken>& token,
                                                 const std::optional<OutgoingMail>& mail) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    // The check and the inserts share one serializable unit, so two sign-ups racing for one name
    // key or one email cannot both see it free and both insert.
    const auto outcome = free_or_taken(db, company.name_key, admin.email);
    if (outcome != CreateCompanyOutcome::created) return outcome;
    db.prepare("INSERT INTO companies (id, name, name_key, created_at) VALUES (?1, ?2, ?3, ?4)")
        .bind_all(company.id, company.name, company.name_key, company.created_at)
        .run();
    insert_user(db, admin);
    insert_membership(db, company.id, admin.id, "admin", company.created_at);
    if (token) insert_token(db, *token);
    if (mail) enqueue_mail(db, *mail, company.created_at);
    return CreateCompanyOutcome::created;
  });
}

std::optional<Login> SqlAccounts::find_login(const std::string& email) {
  return with_connection(database_, [&](Connection& db) -> std::optional<Login> {
    auto q = db.prepare(
        "SELECT id, email, name, password_hash, email_verified FROM users WHERE email = ?1");
    if (!q.bind_all(email).step()) return std::nullopt;
    return Login{q.text(0), q.text(1), q.text(2), q.text(3), q.flag(4)};
  });
}

std::vector<Membership> SqlAccounts::memberships(const std::string& user_id) {
  return with_connection(database_, [&](Connection& db) {
    auto q = db.prepare(
        "SELECT c.id, c.name, c.created_at, m.role, m.active FROM memberships m"
        " JOIN companies c ON c.id = m.company_id WHERE m.user_id = ?1"
        " ORDER BY c.created_at, " +
        db.binary_order("c.name"));
    q.bind_all(user_id);
    std::vector<Membership> out;
    while (q.step()) out.push_back({q.text(0), q.text(1), q.integer(2), q.text(3), q.flag(4)});
    return out;
  });
}

std::optional<std::string> SqlAccounts::company_name(const std::string& company_id) {
  return with_connection(database_, [&](Connection& db) -> std::optional<std::string> {
    auto q = db.prepare("SELECT name FROM companies WHERE id = ?1");
    if (!q.bind_all(company_id).step()) return std::nullopt;
    return q.text(0);
  });
}

void SqlAccounts::create_session(const NewSession& s) {
  database_.with_connection([&](Connection& db) {
    db.prepare(
          "INSERT INTO sessions (token_hash, user_id, company_id, device_name, created_at,"
          " last_used_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5)")
        .bind_all(s.token_hash, s.user_id, s.company_id, s.device_name, s.created_at)
        .run();
  });
}

std::optional<SessionIdentity> SqlAccounts::resolve_session(const std::string& token_hash,
                                                            std::int64_t now,
                                                            std::int64_t idle_limit) {
  return with_connection(database_, [&](Connection& db) -> std::optional<SessionIdentity> {
    auto q = db.prepare(
        "SELECT s.company_id, s.user_id, m.role, s.last_used_at FROM sessions s"
        " JOIN memberships m ON m.company_id = s.company_id AND m.user_id = s.user_id"
        " WHERE s.token_hash = ?1 AND s.revoked_at IS NULL AND m.active"
        " AND s.last_used_at > ?2");
    // A session is live while its last use is later than now minus idle_limit: with now 1000 and
    // idle_limit 300, a last use at 701 passes and one at 700 does not.
    if (!q.bind_all(token_hash, now - idle_limit).step()) return std::nullopt;
    SessionIdentity identity{q.text(0), q.text(1), q.text(2)};
    // Writing on every request would serialise readers behind the write lock;
    // a minute's precision is plenty for a 90-day idle limit.
    if (now - q.integer(3) >= 60) {
      // Commits by itself, outside any transaction; with now 1000, a last use at 940 is refreshed
      // and one at 941 is left as it is.
      db.prepare("UPDATE sessions SET last_used_at = ?2 WHERE token_hash = ?1")
          .bind_all(token_hash, now)
          .run();
    }
    return identity;
  });
}

void SqlAccounts::revoke_session(const std::string& token_hash, std::int64_t now) {
  database_.with_connection([&](Connection& db) {
    db.prepare("UPDATE sessions SET revoked_at = ?2 WHERE token_hash = ?1 AND revoked_at IS NULL")
        .bind_all(token_hash, now)
        .run();
  });
}

bool SqlAccounts::issue_token(const NewAccountToken& token, const OutgoingMail& mail,
                              int max_per_hour) {
  // The count and the insert share a serializable unit, so concurrent requests for one login
  // cannot both slip under the limit.
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    auto recent = db.prepare(
        "SELECT count(*) FROM account_tokens WHERE user_id = ?1 AND purpose = ?2"
        " AND created_at > ?3");
    // Counts tokens of this purpose created in the hour before this one: with created_at 10000,
    // tokens after 6400 count and one at exactly 6400 does not.
    recent.bind_all(token.user_id, purpose_text(token.purpose), token.created_at - 3600).step();
    if (recent.integer(0) >= max_per_hour) return false;
    insert_token(db, token);
    // The mail is queued in the same unit as the token, so it goes out only when the token is
    // stored.
    enqueue_mail(db, mail, token.created_at);
    return true;
  });
}

RedeemOutcome SqlAccounts::redeem_verify_token(const std::string& token_hash, std::int64_t now) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    std::string user_id;
    const auto outcome = take_token(db, token_hash, TokenPurpose::verify_email, now, user_id);
    // The address is marked verified only when the token is redeemed now, not when it is unknown,
    // used or expired.
    if (outcome == RedeemOutcome::redeemed)
      db.prepare("UPDATE users SET email_verified = true WHERE id = ?1").bind_all(user_id).run();
    return outcome;
  });
}

RedeemOutcome SqlAccounts::check_reset_token(const std::string& token_hash, std::int64_t now) {
  return with_connection(database_, [&](Connection& db) {
    std::string user_id;
    // Only reads, so the token stays unused and can be checked before the new password is given;
    // redeem_reset_token checks it again.
    return token_state(db, token_hash, TokenPurpose::reset_password, now, user_id);
  });
}

RedeemOutcome SqlAccounts::redeem_reset_token(const std::string& token_hash,
                                              const std::string& password_hash, std::int64_t now) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    std::string user_id;
    const auto outcome = take_token(db, token_hash, TokenPurpose::reset_password, now, user_id);
    if (outcome != RedeemOutcome::redeemed) return outcome;
    set_password_of(db, user_id, password_hash);
    // The empty company_id ends the login's sessions in every company, so no session from before
    // the reset stays live.
    revoke_sessions_of(db, user_id, "", now);
    // Any other reset link still out there must not undo this one.
    db.prepare(
          "UPDATE account_tokens SET used_at = ?2 WHERE user_id = ?1 AND purpose = 'reset'"
          " AND used_at IS NULL")
        .bind_all(user_id, now)
        .run();
    return outcome;
  });
}

bool SqlAccounts::set_password(const std::string& email, const std::string& password_hash,
                               std::int64_t now) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    // Finds the login by email rather than by token; returns false, with nothing changed, when no
    // login has that email.
    auto q = db.prepare("SELECT id FROM users WHERE email = ?1");
    if (!q.bind_all(email).step()) return false;
    const auto user_id = q.text(0);
    set_password_of(db, user_id, password_hash);
    revoke_sessions_of(db, user_id, "", now);
    return true;
  });
}

int SqlAccounts::count_failures(const std::string& key, std::int64_t since) {
  return with_connection(
      database_, [&](Connection& db) { return static_cast<int>(failures_since(db, key, since)); });
}

void SqlAccounts::record_failure(const std::string& key, std::int64_t at,
                                 std::int64_t forget_before) {
  // Locked isolation without lock(): the unit only deletes and inserts and acts on nothing it
  // read, so two records of one key at once can both land.
  database_.unit(Isolation::locked, [&](Connection& db) {
    forget_failures(db, forget_before);
    insert_failure(db, key, at);
  });
}

bool SqlAccounts::take_attempt(const std::string& key, std::int64_t at, std::int64_t since,
                               int limit, std::int64_t forget_before) {
  return in_unit(database_, Isolation::locked, [&](Connection& db) {
    // One key's attempts are counted and recorded one at a time, across every process.
    db.lock(key);
    forget_failures(db, forget_before);
    // With limit 5 and four failures after since, the attempt is allowed and recorded as the
    // fifth; the next call sees five and is refused without writing. An allowed attempt thus
    // counts against later calls until it ages out or is cleared.
    const bool under = failures_since(db, key, since) < limit;
    if (under) insert_failure(db, key, at);
    return under;
  });
}

void SqlAccounts::clear_failures(const std::string& key) {
  database_.with_connection([&](Connection& db) {
    // Removes the key's rows of every age, unlike forget_failures, which goes by time across all
    // keys.
    db.prepare("DELETE FROM login_failures WHERE key = ?1").bind_all(key).run();
  });
}

}  // namespace rezevo::store::sql
