// The forgotten-password road: the e-mailed link, its single use and time
// limit, and the sessions that end with a reset.
#include <gtest/gtest.h>

#include "support/accounts.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// Each test gets a fresh server with its own temporary directory and mail folder. SetUp registers
// a company, reads the verification mail and confirms the address, so the account is usable before
// any test body runs. request_link asks for a reset and returns the token from the next mail, or
// an empty string when none arrives. seen collects mails already read, so each wait_for_mail
// returns only a newer one. The fields must stay in their declared order, since server is built
// from dirs and api from server's port.
class PasswordReset : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto created = api.post("/auth/register-company", {{"company_name", "Acme Windows"},
                                                             {"name", "Ann"},
                                                             {"email", "ann@example.com"},
                                                             {"password", kPassword},
                                                             {"accept_terms", true}});
    ASSERT_EQ(created.status, 201);
    const auto mail = wait_for_mail(server.mail_dir(), seen);
    ASSERT_TRUE(mail);
    ASSERT_EQ(api.post("/auth/verify-email", {{"token", link_token(*mail, "verify")}}).status, 200);
  }

  std::string request_link() {
    EXPECT_EQ(api.post("/auth/forgot-password", {{"email", "ann@example.com"}}).status, 200);
    const auto mail = wait_for_mail(server.mail_dir(), seen);
    EXPECT_TRUE(mail);
    return mail ? link_token(*mail, "reset") : "";
  }

  TempDir dirs;
  ServerProcess server{dirs};
  Api api{server.port()};
  std::vector<std::string> seen;
};

TEST_F(PasswordReset, NewPasswordWorksAndEndsOtherSessions) {
  const auto before = sign_in(api, "ann@example.com");
  const auto token = request_link();
  ASSERT_FALSE(token.empty());

  const auto short_one =
      api.post("/auth/reset-password", {{"token", token}, {"new_password", "short"}});
  EXPECT_EQ(short_one.status, 422);
  // A validation error gives the failing field's location as a path, here the new_password field
  // of the body.
  EXPECT_EQ(short_one.json["detail"][0]["loc"], json::array({"body", "new_password"}));

  const auto reset =
      api.post("/auth/reset-password", {{"token", token}, {"new_password", "a brand new secret"}});
  ASSERT_EQ(reset.status, 200) << reset.body;

  // The session opened before the reset now gets 401, and the old password no longer signs in.
  EXPECT_EQ(api.get("/me", before.token).status, 401);
  EXPECT_EQ(api.post("/auth/login", {{"email", "ann@example.com"}, {"password", kPassword}}).status,
            401);
  EXPECT_FALSE(sign_in(api, "ann@example.com", "a brand new secret").token.empty());

  const auto reused =
      api.post("/auth/reset-password", {{"token", token}, {"new_password", "yet another secret"}});
  // A used token gets 409 with its own message, distinct from the 400 given for an invalid or
  // expired link.
  EXPECT_EQ(reused.status, 409);
  EXPECT_EQ(reused.detail(), "This link has already been used. Ask for a new one if you need to.");
}

TEST_F(PasswordReset, BadAndExpiredLinksAreRefused) {
  const auto bogus = api.post("/auth/reset-password",
                              {{"token", "made-up"}, {"new_password", "a brand new secret"}});
  EXPECT_EQ(bogus.status, 400);
  EXPECT_EQ(bogus.detail(), "This link is not valid. Ask for a new one.");

  const auto token = request_link();
  // Moving expires_at before created_at makes every reset token expired at once, without waiting.
  run_sql(server.database(),
          "UPDATE account_tokens SET expires_at = created_at - 1 WHERE purpose = 'reset'");
  const auto expired =
      api.post("/auth/reset-password", {{"token", token}, {"new_password", "a brand new secret"}});
  EXPECT_EQ(expired.status, 400);
  EXPECT_EQ(expired.detail(), "This link has expired. Ask for a new one.");
  // The refused reset leaves the original password working.
  EXPECT_FALSE(sign_in(api, "ann@example.com").token.empty());
}

TEST_F(PasswordReset, UnknownAddressGetsTheSameAnswerAndNoMail) {
  // The unknown address, even with a company name added, gets a reply identical in status and body
  // to the known one, so the answer does not reveal whether an account exists.
  const auto unknown = api.post(
      "/auth/forgot-password", {{"email", "nobody@example.com"}, {"company_name", "Acme Windows"}});
  const auto known = api.post("/auth/forgot-password", {{"email", "ann@example.com"}});
  EXPECT_EQ(unknown.status, known.status);
  EXPECT_EQ(unknown.body, known.body);
  const auto mail = wait_for_mail(server.mail_dir(), seen);
  ASSERT_TRUE(mail);
  EXPECT_NE(mail->find("To: ann@example.com"), std::string::npos);
  // Only the known address gets a mail; a second wait with a limit of 2 finds no mail for the
  // unknown one.
  EXPECT_FALSE(wait_for_mail(server.mail_dir(), seen, 2));
}

}  // namespace
}  // namespace rezevo::test
