// The company's people: who may manage them, the rules of adding, changing
// and removing, and that no company reaches another's people.
#include <gtest/gtest.h>

#include "support/accounts.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

class People : public ::testing::Test {
 protected:
  TempDir dirs;
  ServerProcess server{dirs, {}, /*with_mail=*/false};
  Api api{server.port()};
  Session admin = sign_up(api, "Acme Windows", "ann@example.com");
};

TEST_F(People, AdminAddsAndListsPeople) {
  const auto id = add_person(api, admin, "Walt Worker", "Walt@Example.com", "worker");
  const auto list = api.get("/users", admin.token);
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.json.size(), 2u);
  const auto walt = list.json[1];
  EXPECT_EQ(walt, json({{"id", id},
                        {"name", "Walt Worker"},
                        {"email", "walt@example.com"},
                        {"role", "worker"},
                        {"active", true}}));
  // The temporary password signs the person in straight away.
  const auto session = sign_in(api, "walt@example.com");
  EXPECT_EQ(api.get("/me", session.token).json["user"]["role"], "worker");
}

TEST_F(People, AddingRefusals) {
  const json valid = {
      {"name", "Walt"}, {"email", "walt@example.com"}, {"password", kPassword}, {"role", "worker"}};
  auto with = [&](const std::string& field, json value) {
    auto b = valid;
    if (value.is_null())
      b.erase(field);
    else
      b[field] = std::move(value);
    return b;
  };
  struct Case {
    std::string what;
    json body;
    int status;
    std::string detail;  // "" for a field error list
  };
  const Case cases[] = {
      {"no password", with("password", nullptr), 400, "a temporary password is required"},
      {"short password", with("password", "123456789"), 400, "a temporary password is required"},
      {"unknown role", with("role", "owner"), 400, "role must be one of admin, worker"},
      {"invalid email", with("email", "walt"), 400, "invalid email"},
      {"email with a login", with("email", "ANN@example.com"), 409,
       "that email address already has a login. Each login belongs to one company only: use a "
       "different email address for this person"},
      {"no name", with("name", "  "), 422, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = api.post("/users", c.body, admin.token);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.detail.empty()) {
      EXPECT_TRUE(reply.json["detail"].is_array());
    } else {
      EXPECT_EQ(reply.detail(), c.detail);
    }
  }
  EXPECT_EQ(api.get("/users", admin.token).json.size(), 1u);
}

TEST_F(People, WorkersCannotManagePeople) {
  const auto walt_id = add_person(api, admin, "Walt", "walt@example.com", "worker");
  const auto walt = sign_in(api, "walt@example.com");
  const Reply replies[] = {
      api.get("/users", walt.token),
      api.post(
          "/users",
          {{"name", "X"}, {"email", "x@example.com"}, {"password", kPassword}, {"role", "admin"}},
          walt.token),
      api.patch("/users/" + walt_id, {{"role", "admin"}}, walt.token),
  };
  for (const auto& reply : replies) {
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.detail(), "your role (worker) cannot do this");
  }
  EXPECT_EQ(api.get("/users", admin.token).json[1]["role"], "worker");
}

TEST_F(People, ACompanyKeepsAnAdmin) {
  for (const auto& body : {json{{"role", "worker"}}, json{{"active", false}}}) {
    const auto reply = api.patch("/users/" + admin.user_id, body, admin.token);
    EXPECT_EQ(reply.status, 409);
    EXPECT_EQ(reply.detail(), "a company must keep at least one admin");
  }
  // With a second admin, the first may step down.
  const auto bea_id = add_person(api, admin, "Bea", "bea@example.com", "worker");
  const auto promoted = api.patch("/users/" + bea_id, {{"role", "admin"}}, admin.token);
  EXPECT_EQ(promoted.status, 200);
  EXPECT_EQ(promoted.json["role"], "admin");
  EXPECT_EQ(api.patch("/users/" + admin.user_id, {{"role", "worker"}}, admin.token).status, 200);
  // Ann's session now carries the worker role.
  EXPECT_EQ(api.get("/users", admin.token).status, 403);
}

TEST_F(People, RemovingEndsSessionsAtOnceAndRestoringAllowsSignIn) {
  const auto walt_id = add_person(api, admin, "Walt", "walt@example.com", "worker");
  const auto walt = sign_in(api, "walt@example.com");
  ASSERT_EQ(api.get("/me", walt.token).status, 200);

  const auto removed = api.patch("/users/" + walt_id, {{"active", false}}, admin.token);
  ASSERT_EQ(removed.status, 200);
  EXPECT_EQ(removed.json["active"], false);
  EXPECT_EQ(api.get("/me", walt.token).status, 401);
  const auto refused =
      api.post("/auth/login", {{"email", "walt@example.com"}, {"password", kPassword}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.detail(), "this account has no active company");

  EXPECT_EQ(api.patch("/users/" + walt_id, {{"active", true}}, admin.token).status, 200);
  EXPECT_FALSE(sign_in(api, "walt@example.com").token.empty());
  EXPECT_EQ(api.get("/me", walt.token).status, 401);  // the old session stays ended
}

TEST_F(People, ChangeRefusals) {
  const auto walt_id = add_person(api, admin, "Walt", "walt@example.com", "worker");
  struct Case {
    std::string what;
    std::string id;
    json body;
    int status;
  };
  const Case cases[] = {
      {"unknown id", "00000000-0000-4000-8000-000000000000", {{"active", false}}, 404},
      {"not an id", "nonsense", {{"role", "worker"}}, 404},
      {"unknown role", walt_id, {{"role", "boss"}}, 400},
      {"nothing to change", walt_id, json::object(), 422},
      {"active not a flag", walt_id, {{"active", "no"}}, 422},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = api.patch("/users/" + c.id, c.body, admin.token);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.status == 404) {
      EXPECT_EQ(reply.detail(), "no such user in this company");
    }
  }
}

TEST_F(People, CompaniesCannotReachEachOthersPeople) {
  const auto bob = sign_up(api, "Bright Panes", "bob@example.com");
  const auto carl_id = add_person(api, bob, "Carl", "carl@example.com", "worker");

  const auto list = api.get("/users", admin.token);
  ASSERT_EQ(list.json.size(), 1u);
  EXPECT_EQ(list.json[0]["id"], admin.user_id);

  for (const auto& body : {json{{"active", false}}, json{{"role", "admin"}}}) {
    for (const auto& id : {carl_id, bob.user_id}) {
      const auto reply = api.patch("/users/" + id, body, admin.token);
      EXPECT_EQ(reply.status, 404);
      EXPECT_EQ(reply.detail(), "no such user in this company");
    }
  }
  // Ann cannot sign in to Bright Panes by naming its id either.
  const auto hop = api.post(
      "/auth/login",
      {{"email", "ann@example.com"}, {"password", kPassword}, {"tenant_id", bob.tenant_id}});
  EXPECT_EQ(hop.status, 403);
  // Bright Panes is untouched.
  const auto theirs = api.get("/users", bob.token);
  ASSERT_EQ(theirs.json.size(), 2u);
  for (const auto& p : theirs.json) EXPECT_EQ(p["active"], true);
  EXPECT_EQ(theirs.json[1]["role"], "worker");
}

}  // namespace
}  // namespace rezevo::test
