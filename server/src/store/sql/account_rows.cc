/*
 * Inserts users, memberships and queued mail, and revokes sessions, on a connection the caller
 * lends, so each write joins whatever unit of work is open on it.
 */
#include "store/sql/account_rows.h"

namespace rezevo::store::sql {

void insert_user(Connection& db, const NewUser& user) {
  db.prepare(
        "INSERT INTO users (id, email, name, password_hash, email_verified, created_at)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind_all(user.id, user.email, user.name, user.password_hash, user.email_verified,
                user.created_at)
      .run();
}

void insert_membership(Connection& db, const std::string& company_id, const std::string& user_id,
                       const std::string& role, std::int64_t now) {
  db.prepare(
        "INSERT INTO memberships (company_id, user_id, role, active, created_at)"
        " VALUES (?1, ?2, ?3, true, ?4)")
      .bind_all(company_id, user_id, role, now)
      .run();
}

void enqueue_mail(Connection& db, const OutgoingMail& mail, std::int64_t now) {
  // ?4 is bound once and used twice: a newly queued mail's first attempt is due the moment it is
  // queued.
  db.prepare(
        "INSERT INTO mail_outbox (recipient, subject, body, created_at, next_attempt_at)"
        " VALUES (?1, ?2, ?3, ?4, ?4)")
      .bind_all(mail.to, mail.subject, mail.body, now)
      .run();
}

void revoke_sessions_of(Connection& db, const std::string& user_id, const std::string& company_id,
                        std::int64_t now) {
  // An empty company_id makes ?2 = '' true, so every unrevoked session of the login ends; sessions
  // already revoked keep their first revoked_at.
  db.prepare(
        "UPDATE sessions SET revoked_at = ?3 WHERE user_id = ?1"
        " AND (?2 = '' OR company_id = ?2) AND revoked_at IS NULL")
      .bind_all(user_id, company_id, now)
      .run();
}

}  // namespace rezevo::store::sql
