// The administrative commands for running the service without e-mail.
#include <gtest/gtest.h>

#include <regex>

#include "support/accounts.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

// Runs the server's command-line subcommands against a temporary data directory, then checks their
// printed output and the effect they have on a server started afterwards. printed_password takes
// the first run of non-space characters after "password: " in a command's output. It returns an
// empty string when no password is printed, and the length check then fails on that. One test
// creates a company, signs in with the printed password, then resets it from standard input and
// sees the old session refused. Another seeds a demo company and reads its balances, and the last
// feeds a table of bad invocations and checks their exit codes and messages.
std::string printed_password(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex("password: (\\S+)")) ? std::string(m[1]) : "";
}

TEST(AdminCommands, CreateACompanyAndResetAPassword) {
  TempDir dirs;
  const auto created =
      run_server_command(dirs, {"create-company", "--name", "Acme Windows", "--admin-name", "Ann",
                                "--email", "ann@example.com"});
  ASSERT_EQ(created.exit_code, 0) << created.err;
  const auto first_password = printed_password(created.out);
  // Ten characters matches the "at least 10" rule that a chosen password must meet in
  // RefuseBadInput; an empty match fails here with the whole output shown.
  ASSERT_GE(first_password.size(), 10u) << created.out;

  // The command works beside a running server, and the server needs no e-mail for it.
  ServerProcess server(dirs);
  Api api(server.port());
  const auto session = sign_in(api, "ann@example.com", first_password);
  ASSERT_EQ(api.get("/me", session.token).json["company"]["name"], "Acme Windows");

  // The address is given in a different case, so this only passes if login lookup ignores case;
  // the trailing newline on standard input must not become part of the password, since the sign-in
  // below uses it without one.
  const auto reset =
      run_server_command(dirs, {"reset-password", "--email", "ANN@example.com", "--password-stdin"},
                         "chosen on the console\n");
  ASSERT_EQ(reset.exit_code, 0) << reset.err;
  // The chosen password must not be echoed back in the command's output.
  EXPECT_EQ(reset.out.find("chosen on the console"), std::string::npos);
  // The reset ends the session opened with the old password, so the same token now gets 401.
  EXPECT_EQ(api.get("/me", session.token).status, 401);
  EXPECT_FALSE(sign_in(api, "ann@example.com", "chosen on the console").token.empty());
}

// The generated company comes with its carried-over ledger, so balances show from the start.
TEST(AdminCommands, SeedADemoCompanyWithItsLedger) {
  TempDir dirs;
  const auto seeded = run_server_command(
      dirs, {"seed-demo", "--company", "Demo Co", "--customers", "4", "--ledger-rows", "40"});
  ASSERT_EQ(seeded.exit_code, 0) << seeded.err;
  std::smatch m;
  // The seed prints the admin's email and password on an "admin:" line, separated by two spaces;
  // groups 1 and 2 feed sign_in below.
  ASSERT_TRUE(std::regex_search(seeded.out, m, std::regex("admin: (\\S+)  (\\S+)"))) << seeded.out;

  ServerProcess server(dirs);
  Api api(server.port());
  const auto session = sign_in(api, m.str(1), m.str(2));
  // With four customers seeded, a non-empty customer list shows that balances exist straight after
  // seeding, without any further requests.
  const auto balances = api.get("/balances?include_events=false", session.token);
  ASSERT_EQ(balances.status, 200) << balances.body;
  EXPECT_FALSE(balances.json["customers"].empty()) << balances.body;
}

TEST(AdminCommands, RefuseBadInput) {
  TempDir dirs;
  // A first company is created so the "already taken" case has a name to collide with; "ACME"
  // differs from it only in case, so company names compare without case.
  run_server_command(dirs, {"create-company", "--name", "Acme", "--admin-name", "Ann", "--email",
                            "ann@example.com"});
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string message;
  };
  // Exit code 2 marks usage errors (a missing or unknown flag, a non-number), while 1 marks
  // well-formed requests that the command refuses (a taken name, a short password, an unknown
  // login).
  const Case cases[] = {
      {{"create-company", "--name", "ACME", "--admin-name", "Bo", "--email", "bo@example.com"},
       "",
       1,
       "already taken"},
      {{"create-company", "--name", "Other", "--email", "bo@example.com"},
       "",
       2,
       "--admin-name is required"},
      {{"create-company", "--name", "Other", "--admin-name", "Bo", "--email", "bo@example.com",
        "--password-stdin"},
       "short\n",
       1,
       "at least 10"},
      {{"reset-password", "--email", "nobody@example.com"}, "", 1, "no login"},
      {{"reset-password", "--mail", "x"}, "", 2, "unexpected argument"},
      {{"seed-demo", "--company", "Demo", "--ledger-rows", "many"}, "", 2, "whole number"},
  };
  for (const auto& c : cases) {
    // All cases share one loop, so the trace names the failing one in the test output.
    SCOPED_TRACE(c.args.front() + " " + c.message);
    const auto result = run_server_command(dirs, c.args, c.input);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace rezevo::test
