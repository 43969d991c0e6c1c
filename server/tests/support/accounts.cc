/*
 * Drives the usual account steps through Api: each helper posts one request and reads the session
 * or id out of the JSON answer. A refusal records a non-fatal gtest failure instead of throwing,
 * so the test carries on with empty values.
 */
#include "support/accounts.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

namespace rezevo::test {

namespace {
// After the failure an empty Session comes back, and its empty token makes later requests go out
// without an Authorization header.
Session session_of(const Reply& reply) {
  if (!reply.json.is_object() || !reply.json.contains("token")) {
    ADD_FAILURE() << "no session in " << reply.status << " " << reply.body;
    return {};
  }
  return {reply.json["token"], reply.json["tenant_id"], reply.json["user_id"]};
}
}  // namespace

// Only builds the body; unlike sign_up it posts nothing and names the admin "Ann Smith".
nlohmann::json registration(const std::string& company, const std::string& email) {
  return {{"company_name", company},
          {"name", "Ann Smith"},
          {"email", email},
          {"password", kPassword},
          {"accept_terms", true}};
}

Session sign_up(Api& api, const std::string& company, const std::string& email) {
  return session_of(api.post("/auth/register-company", {{"company_name", company},
                                                        {"name", "Admin of " + company},
                                                        {"email", email},
                                                        {"password", kPassword},
                                                        {"accept_terms", true}}));
}

Session sign_in(Api& api, const std::string& email, const std::string& password) {
  return session_of(
      api.post("/auth/login", {{"email", email}, {"password", password}, {"device_name", "test"}}));
}

// Expects 201 and returns "" when the answer has no id.
std::string add_person(Api& api, const Session& admin, const std::string& name,
                       const std::string& email, const std::string& role) {
  const auto reply = api.post(
      "/users", {{"name", name}, {"email", email}, {"password", kPassword}, {"role", role}},
      admin.token);
  EXPECT_EQ(reply.status, 201) << reply.body;
  return reply.json.value("id", "");
}

// With kind "verify", a mail holding "?verify=ab_1-x" gives "ab_1-x"; the match stops at the first
// character outside letters, digits, "_" and "-", and no link gives "".
std::string link_token(const std::string& mail, const std::string& kind) {
  const std::regex link("\\?" + kind + "=([A-Za-z0-9_-]+)");
  std::smatch m;
  if (!std::regex_search(mail, m, link)) return "";
  return m[1];
}

}  // namespace rezevo::test
