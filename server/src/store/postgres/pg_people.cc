/*
 * Lists, adds and changes a company's members by joining memberships to users. Each change runs
 * inside pool_.serializable, so its reads and its write happen in one transaction. Before writing,
 * set_role and set_active ask admins_after whether the company would still have an active admin,
 * and refuse the change if not. Deactivating a member also revokes their sessions in that same
 * transaction.
 */
#include "store/postgres/pg_people.h"

#include "store/postgres/pg_accounts.h"

namespace rezevo::store::postgres {

namespace {

constexpr std::string_view kSelectPerson =
    "SELECT u.id, u.name, u.email, m.role, m.active FROM memberships m"
    " JOIN users u ON u.id = m.user_id WHERE m.company_id = $1";

// The column order follows kSelectPerson: id, name, email, role, active.
Person read_person(const Statement& q) {
  return {q.text(0), q.text(1), q.text(2), q.text(3), q.flag(4)};
}

std::optional<Person> find(Connection& db, const std::string& company_id,
                           const std::string& user_id) {
  auto q = db.prepare(std::string(kSelectPerson) + " AND m.user_id = $2");
  // No row means the user has no membership in this company, even when the user exists.
  if (!q.bind_all(company_id, user_id).step()) return std::nullopt;
  return read_person(q);
}

// Active admins the company would have if `user_id` became `role`/`active`.
std::int64_t admins_after(Connection& db, const std::string& company_id, const std::string& user_id,
                          const std::string& role, bool active) {
  // Only the other members are counted here; the member being changed is added back below under
  // its new role and active flag.
  auto q = db.prepare(
      "SELECT count(*) FROM memberships WHERE company_id = $1 AND user_id <> $2"
      " AND role = 'admin' AND active");
  q.bind_all(company_id, user_id).step();
  // Example: one other active admin and a member becoming a non-admin gives 1 + 0 = 1, so the
  // change goes ahead. With no other active admin the result is 0 and the change is refused.
  return q.integer(0) + ((role == "admin" && active) ? 1 : 0);
}

}  // namespace

std::vector<Person> PgPeople::list(const std::string& company_id) {
  auto db = pool_.acquire();
  // Case folded the way SQLite's NOCASE does: ASCII letters only.
  auto q = db->prepare(std::string(kSelectPerson) +
                       " ORDER BY translate(u.name, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ',"
                       " 'abcdefghijklmnopqrstuvwxyz') COLLATE \"C\", u.email COLLATE \"C\"");
  q.bind_all(company_id);
  std::vector<Person> out;
  while (q.step()) out.push_back(read_person(q));
  return out;
}

AddPersonOutcome PgPeople::add(const std::string& company_id, const NewUser& user,
                               const std::string& role) {
  return pool_.serializable([&](Connection& db) {
    // An email taken by any user, in any company, stops the add before any row is written.
    if (db.prepare("SELECT 1 FROM users WHERE email = $1").bind_all(user.email).step())
      return AddPersonOutcome::email_taken;
    // The user row is written before the membership row that names its id, and a new membership
    // starts active.
    insert_user(db, user);
    db.prepare(
          "INSERT INTO memberships (company_id, user_id, role, active, created_at)"
          " VALUES ($1, $2, $3, true, $4)")
        .bind_all(company_id, user.id, role, user.created_at)
        .run();
    return AddPersonOutcome::added;
  });
}

ChangePersonOutcome PgPeople::set_role(const std::string& company_id, const std::string& user_id,
                                       const std::string& role) {
  return pool_.serializable([&](Connection& db) {
    const auto person = find(db, company_id, user_id);
    if (!person) return ChangePersonOutcome::no_such_user;
    // The member's current active flag is kept and only the new role is tested.
    if (admins_after(db, company_id, user_id, role, person->active) == 0)
      return ChangePersonOutcome::last_admin;
    db.prepare("UPDATE memberships SET role = $3 WHERE company_id = $1 AND user_id = $2")
        .bind_all(company_id, user_id, role)
        .run();
    return ChangePersonOutcome::changed;
  });
}

ChangePersonOutcome PgPeople::set_active(const std::string& company_id, const std::string& user_id,
                                         bool active, std::int64_t now) {
  return pool_.serializable([&](Connection& db) {
    const auto person = find(db, company_id, user_id);
    if (!person) return ChangePersonOutcome::no_such_user;
    // The current role is kept and only the new active flag is tested.
    if (admins_after(db, company_id, user_id, person->role, active) == 0)
      return ChangePersonOutcome::last_admin;
    db.prepare("UPDATE memberships SET active = $3 WHERE company_id = $1 AND user_id = $2")
        .bind_all(company_id, user_id, active)
        .run();
    // Sessions are revoked only on deactivation, inside the same transaction as the update.
    if (!active) revoke_sessions_of(db, user_id, company_id, now);
    return ChangePersonOutcome::changed;
  });
}

std::optional<Person> PgPeople::get(const std::string& company_id, const std::string& user_id) {
  auto db = pool_.acquire();
  return find(*db, company_id, user_id);
}

}  // namespace rezevo::store::postgres
