// E-mail through a real SMTP exchange: account mail reaches the relay, and a password in the
// relay's address is never sent over a connection without TLS.
#include <gtest/gtest.h>

#include "support/accounts.h"
#include "support/server_process.h"
#include "support/smtp_sink.h"

namespace rezevo::test {
namespace {

TEST(Smtp, AccountMailReachesTheRelay) {
  SmtpSink relay;
  TempDir dirs;
  ServerProcess server(dirs, {"--smtp", "smtp://127.0.0.1:" + std::to_string(relay.port())}, false);
  Api api(server.port());
  ASSERT_EQ(
      api.post("/auth/register-company", registration("Acme Windows", "ann@example.com")).status,
      201);

  const auto mail = relay.next_message(30);
  ASSERT_TRUE(mail) << server.log();
  EXPECT_NE(mail->find("To: ann@example.com"), std::string::npos) << *mail;
  const auto token = link_token(*mail, "verify");
  ASSERT_FALSE(token.empty()) << *mail;
  EXPECT_EQ(api.post("/auth/verify-email", {{"token", token}}).status, 200);
  EXPECT_NE(relay.received().find("RCPT TO:<ann@example.com>"), std::string::npos);
}

TEST(Smtp, APasswordIsNeverSentWithoutTls) {
  SmtpSink relay;  // offers AUTH, never STARTTLS
  TempDir dirs;
  const std::string url = "smtp://mailer:s3cret-pass@127.0.0.1:" + std::to_string(relay.port());
  ServerProcess server(dirs, {"--smtp", url}, false);
  Api api(server.port());
  ASSERT_EQ(
      api.post("/auth/register-company", registration("Acme Windows", "ann@example.com")).status,
      201);

  ASSERT_TRUE(relay.wait_for_session(30)) << server.log();
  const std::string sent = relay.received();
  EXPECT_EQ(sent.find("AUTH"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("MAIL FROM"), std::string::npos) << sent;
  EXPECT_FALSE(relay.next_message(1));
  EXPECT_EQ(server.log().find("s3cret-pass"), std::string::npos);
}

}  // namespace
}  // namespace rezevo::test
