/*
 * Keeps a company's people, meaning the memberships joined to their users, over the shared
 * Connection. Reads go through with_connection. Each change runs in one serializable in_unit: find
 * loads the membership, change counts the active admins that would remain, and only then is the
 * single column written. A deactivation that goes through also revokes the user's sessions for
 * that company in the same unit, so the membership and its sessions change together.
 */
#include "store/sql/sql_people.h"

#include "store/sql/account_rows.h"

namespace rezevo::store::sql {
namespace {

// Binds ?1 to the company and ends on its WHERE clause, so callers can append further conditions
// or an ORDER BY.
constexpr std::string_view kSelectPerson =
    "SELECT u.id, u.name, u.email, m.role, m.active FROM memberships m"
    " JOIN users u ON u.id = m.user_id WHERE m.company_id = ?1";

// Column indexes follow kSelectPerson: id, name, email, role, active.
Person read_person(const Query& q) {
  return {q.text(0), q.text(1), q.text(2), q.text(3), q.flag(4)};
}

std::optional<Person> find(Connection& db, const std::string& company_id,
                           const std::string& user_id) {
  // Adds the user as ?2; nullopt means the user has no membership in this company, even if the
  // user belongs to another one.
  auto q = db.prepare(std::string(kSelectPerson) + " AND m.user_id = ?2");
  if (!q.bind_all(company_id, user_id).step()) return std::nullopt;
  return read_person(q);
}

// Active admins the company would have if `user_id` became `role`/`active`.
std::int64_t admins_after(Connection& db, const std::string& company_id, const std::string& user_id,
                          const std::string& role, bool active) {
  auto q = db.prepare(
      "SELECT count(*) FROM memberships WHERE company_id = ?1 AND user_id <> ?2"
      " AND role = 'admin' AND active");
  q.bind_all(company_id, user_id).step();
  // Counts the other users' active admin memberships, then adds one if the new role and state make
  // this user an active admin. Example: with active admins A and B, demoting A gives 1 + 0 = 1,
  // which is allowed; with A alone it gives 0 + 0 = 0.
  return q.integer(0) + ((role == "admin" && active) ? 1 : 0);
}

// Changes one column of the membership unless that leaves the company without an active admin.
template <typename Value>
ChangePersonOutcome change(Connection& db, const std::string& company_id,
                           const std::string& user_id, std::string_view column, const Value& value,
                           const std::string& role_after, bool active_after) {
  // Zero means the company would keep no active admin, so nothing is written. The column name is
  // pasted into the SQL, and the only callers pass the fixed "role" or "active".
  if (admins_after(db, company_id, user_id, role_after, active_after) == 0)
    return ChangePersonOutcome::last_admin;
  db.prepare("UPDATE memberships SET " + std::string(column) +
             " = ?3 WHERE company_id = ?1 AND user_id = ?2")
      .bind_all(company_id, user_id, value)
      .run();
  return ChangePersonOutcome::changed;
}

}  // namespace

std::vector<Person> SqlPeople::list(const std::string& company_id) {
  return with_connection(database_, [&](Connection& db) {
    // Sorts by name ignoring case, then by email in byte order to settle ties between equal names.
    auto q = db.prepare(std::string(kSelectPerson) + " ORDER BY " + db.nocase_order("u.name") +
                        ", " + db.binary_order("u.email"));
    q.bind_all(company_id);
    std::vector<Person> out;
    while (q.step()) out.push_back(read_person(q));
    return out;
  });
}

AddPersonOutcome SqlPeople::add(const std::string& company_id, const NewUser& user,
                                const std::string& role) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    // The email is looked up inside the serializable unit before the insert, so a duplicate
    // returns email_taken.
    if (db.prepare("SELECT 1 FROM users WHERE email = ?1").bind_all(user.email).step())
      return AddPersonOutcome::email_taken;
    insert_user(db, user);
    insert_membership(db, company_id, user.id, role, user.created_at);
    return AddPersonOutcome::added;
  });
}

ChangePersonOutcome SqlPeople::set_role(const std::string& company_id, const std::string& user_id,
                                        const std::string& role) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    const auto person = find(db, company_id, user_id);
    if (!person) return ChangePersonOutcome::no_such_user;
    // The new role is checked together with the person's current active flag.
    return change(db, company_id, user_id, "role", role, role, person->active);
  });
}

ChangePersonOutcome SqlPeople::set_active(const std::string& company_id, const std::string& user_id,
                                          bool active, std::int64_t now) {
  return in_unit(database_, Isolation::serializable, [&](Connection& db) {
    const auto person = find(db, company_id, user_id);
    if (!person) return ChangePersonOutcome::no_such_user;
    // The person's current role is kept while only the active flag changes.
    const auto outcome = change(db, company_id, user_id, "active", active, person->role, active);
    // Sessions are revoked only when the change went through and the user is being deactivated;
    // reactivating someone leaves sessions as they are.
    if (outcome == ChangePersonOutcome::changed && !active)
      revoke_sessions_of(db, user_id, company_id, now);
    return outcome;
  });
}

std::optional<Person> SqlPeople::get(const std::string& company_id, const std::string& user_id) {
  return with_connection(database_, [&](Connection& db) { return find(db, company_id, user_id); });
}

}  // namespace rezevo::store::sql
