/*
 * Registers the admin endpoints that list, create and change a company's people. Each handler
 * first resolves the session and requires an admin, then reads and checks the JSON body, and
 * passes the admin's company_id to every store call. person_json gives list, create and update
 * responses the same five-field shape. refuse_change turns the store's change outcomes into HTTP
 * errors.
 */
#include "people/routes.h"

#include "auth/passwords.h"
#include "auth/session.h"
#include "auth/signup.h"
#include "http/errors.h"
#include "http/json_body.h"
#include "http/messages.h"
#include "people/messages.h"
#include "util/clock.h"
#include "util/ids.h"
#include "util/text.h"

namespace rezevo::people {

namespace {

using nlohmann::json;

json person_json(const store::Person& p) {
  return {
      {"id", p.id}, {"name", p.name}, {"email", p.email}, {"role", p.role}, {"active", p.active}};
}

std::string checked_role(const std::string& role) {
  // Only the two literal roles pass; anything else, an empty role included, is a 400.
  if (role != "admin" && role != "worker") throw http::HttpError(400, http::msg::kRoleMustBeOneOf);
  return role;
}

void refuse_change(store::ChangePersonOutcome outcome) {
  switch (outcome) {
    case store::ChangePersonOutcome::no_such_user:
      throw http::HttpError(404, http::msg::kNoSuchUser);
    case store::ChangePersonOutcome::last_admin:
      throw http::HttpError(409, http::msg::kKeepOneAdmin);
    case store::ChangePersonOutcome::changed:
      return;
  }
}

}  // namespace

void register_routes(http::Router& router, app::Services& services) {
  // The route lambdas capture these references, so services must outlive every request the router
  // serves.
  auto& accounts = services.store.accounts();
  auto& people = services.store.people();

  router.add("GET", "/users", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    auto list = json::array();
    for (const auto& p : people.list(who.company_id)) list.push_back(person_json(p));
    http::write_json(res, list);
  });

  router.add("POST", "/users", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    http::JsonBody body(req.raw);
    // Missing fields become empty strings so the checks below report them: an absent name is
    // refused as required, and an absent password fails the minimum length.
    const auto name = util::trim(body.optional_text("name").value_or(""));
    const auto email = body.optional_text("email").value_or("");
    const auto password = body.optional_text("password").value_or("");
    const auto role = body.optional_text("role").value_or("");
    if (name.empty()) body.reject("name", msg::kFieldRequired);
    if (util::char_count(name) > 200) body.reject("name", msg::kNameTooLong);
    body.finish();
    const auto address = auth::checked_email(email);
    // A password shorter than the minimum is reported as a missing temporary password, before
    // check_password_length runs its own checks.
    if (util::char_count(password) < auth::kMinPasswordLength)
      throw http::HttpError(400, http::msg::kTemporaryPasswordRequired);
    auth::check_password_length(password, "password");
    checked_role(role);

    // The admin hands the temporary password over in person, which vouches
    // for the address.
    const store::NewUser user{
        util::new_uuid(), address, name, auth::hash_password(password), true, util::now_seconds()};
    // Only email_taken is refused; any other add outcome is treated as success.
    if (people.add(who.company_id, user, role) == store::AddPersonOutcome::email_taken)
      throw http::HttpError(409, http::msg::kEmailHasLogin);
    // Answers from the values just stored, not from a reread, with active true as in the NewUser
    // above.
    http::write_json(res, person_json({user.id, name, address, role, true}), 201);
  });

  router.add("PATCH", "/users/{id}", [&](const http::Request& req, httplib::Response& res) {
    const auto who = auth::require_session(accounts, req);
    auth::require_admin(who);
    http::JsonBody body(req.raw);
    const auto active = body.optional_flag("active");
    const auto role = body.optional_text("role");
    // Exactly one of active or role per request: neither and both are each refused.
    if (!body.has("active") && !body.has("role")) body.reject("active", msg::kActiveOrRole);
    if (body.has("active") && body.has("role")) body.reject("role", msg::kNotBoth);
    body.finish();

    const auto& id = req.param("id");
    // With no role, *active is read unchecked, which relies on the checks above having refused a
    // body that has neither field.
    if (role) {
      refuse_change(people.set_role(who.company_id, id, checked_role(*role)));
    } else {
      refuse_change(people.set_active(who.company_id, id, *active, util::now_seconds()));
    }
    // Rereads the person so the response shows the stored state; a person not found on reread is a
    // 404.
    const auto person = people.get(who.company_id, id);
    if (!person) throw http::HttpError(404, http::msg::kNoSuchUser);
    http::write_json(res, person_json(*person));
  });
}

}  // namespace rezevo::people
