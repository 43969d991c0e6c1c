// What the server confirmed survives a restart and a killed process.
#include <gtest/gtest.h>

#include "support/accounts.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

// Starts a server without mail on a temporary directory and writes a company, users and a session.
// It then stops the process and starts a new one on the same directory to check that all of it is
// still there. The first test stops with terminate and expects exit code 0, while the second ends
// the process with kill_hard straight after its last confirmed answer. The Session and ids are
// declared outside the inner block so they outlast the first server.
TEST(Durability, ARestartKeepsCompaniesPeopleAndSessions) {
  TempDir dirs;
  Session admin;
  std::string walt_id;
  {
    ServerProcess server(dirs, {}, /*with_mail=*/false);
    Api api(server.port());
    admin = sign_up(api, "Acme Windows", "ann@example.com");
    walt_id = add_person(api, admin, "Walt", "walt@example.com", "worker");
    // The clean stop must succeed before the second server opens the same directory.
    EXPECT_EQ(server.terminate(), 0);
  }
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  const auto me = api.get("/me", admin.token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json["company"]["name"], "Acme Windows");
  const auto people = api.get("/users", admin.token);
  // Two users in creation order, the admin and the added worker, so index 1 must be the worker.
  ASSERT_EQ(people.json.size(), 2u);
  EXPECT_EQ(people.json[1]["id"], walt_id);
  EXPECT_FALSE(sign_in(api, "walt@example.com").token.empty());
}

TEST(Durability, AKilledProcessLosesNothingItConfirmed) {
  TempDir dirs;
  Session admin;
  {
    ServerProcess server(dirs, {}, /*with_mail=*/false);
    Api api(server.port());
    admin = sign_up(api, "Acme Windows", "ann@example.com");
    for (int i = 0; i < 5; ++i)
      add_person(api, admin, "Worker " + std::to_string(i),
                 "w" + std::to_string(i) + "@example.com", "worker");
    // Demoting the only admin is refused with 409; it is the last answer before the kill, and it
    // must leave the admin's role unchanged.
    ASSERT_EQ(api.patch("/users/" + admin.user_id, {{"role", "worker"}}, admin.token).status, 409);
    server.kill_hard();
  }
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  EXPECT_EQ(api.get("/me", admin.token).status, 200);
  // Six users means the admin plus all five added, and the admin's session still answers.
  EXPECT_EQ(api.get("/users", admin.token).json.size(), 6u);
  EXPECT_FALSE(sign_in(api, "w4@example.com").token.empty());
}

}  // namespace
}  // namespace rezevo::test
