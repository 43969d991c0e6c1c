// Creating a company, confirming the address, signing in and out, and every
// refusal of those requests with its exact sentence and status.
#include <gtest/gtest.h>

#include <ctime>

#include "support/accounts.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using nlohmann::json;

// The whole path of one account: registering, being refused before confirming, confirming by the
// mailed link, signing in, reading /me and signing out.
TEST(Account, CreateConfirmSignInAndOut) {
  TempDir dirs;
  ServerProcess server(dirs);
  Api api(server.port());
  std::vector<std::string> seen;

  const auto created =
      api.post("/auth/register-company", registration("Acme Windows", "Ann@Example.com"));
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.json["verify_required"], true);
  EXPECT_EQ(created.json["email"], "ann@example.com");
  // With mail set up, registering gives no session; one comes only from signing in after
  // confirming.
  EXPECT_FALSE(created.json.contains("token"));

  // Unconfirmed: the right password still does not sign in.
  const auto early =
      api.post("/auth/login", {{"email", "ann@example.com"}, {"password", kPassword}});
  EXPECT_EQ(early.status, 403);
  EXPECT_EQ(early.detail(),
            "Please confirm your email address first: open the link we emailed you.");

  const auto mail = wait_for_mail(server.mail_dir(), seen);
  ASSERT_TRUE(mail);
  EXPECT_NE(mail->find("To: ann@example.com"), std::string::npos);
  // The link points at the server's own address and port and carries the token in the verify
  // query.
  EXPECT_NE(mail->find("http://127.0.0.1:" + std::to_string(server.port()) + "/?verify="),
            std::string::npos);
  const auto token = link_token(*mail, "verify");
  ASSERT_FALSE(token.empty());

  EXPECT_EQ(api.post("/auth/verify-email", {{"token", token}}).status, 200);
  const auto again = api.post("/auth/verify-email", {{"token", token}});
  // A used link answers 409 with its own sentence, not the refusal for an unknown token.
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.detail(), "This link has already been used. Ask for a new one if you need to.");

  // Different case and a trailing space still find the account, so sign-in keys the address the
  // same way registration does.
  const auto session = sign_in(api, "ANN@example.com ");
  ASSERT_FALSE(session.token.empty());
  const auto me = api.get("/me", session.token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json["user"]["id"], session.user_id);
  EXPECT_EQ(me.json["user"]["name"], "Ann Smith");
  EXPECT_EQ(me.json["user"]["email"], "ann@example.com");
  EXPECT_EQ(me.json["user"]["role"], "admin");
  EXPECT_EQ(me.json["company"]["id"], session.tenant_id);
  EXPECT_EQ(me.json["company"]["name"], "Acme Windows");

  EXPECT_EQ(api.post("/auth/logout", json::object(), session.token).status, 200);
  const auto after = api.get("/me", session.token);
  EXPECT_EQ(after.status, 401);
  // The revoked token gets the same sentence as a made-up one (see SignInRefusals).
  EXPECT_EQ(after.detail(), "session expired or revoked");

  // The access log saw every request but none of the secrets.
  const auto log = server.log();
  EXPECT_NE(log.find("POST /auth/verify-email 200"), std::string::npos) << log;
  // The password, the confirmation token and the session token must each be missing from the log,
  // even though the request lines are there.
  for (const std::string& secret : {std::string(kPassword), token, session.token})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST(Account, RegistrationRefusals) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  // Ann's company must exist first, so that the name and address clashes below have something to
  // clash with.
  ASSERT_FALSE(sign_up(api, "Acme Windows", "ann@example.com").token.empty());

  // Takes the body by value, so each case changes its own copy of base.
  auto with = [](json body, const std::string& field, json value) {
    body[field] = std::move(value);
    return body;
  };
  const auto base = registration("Bright Panes", "bob@example.com");
  struct Case {
    std::string what;
    json body;
    int status;
    std::string detail;  // "" for a field error list
  };
  const Case cases[] = {
      {"terms not accepted", with(base, "accept_terms", false), 400,
       "Please tick the box to accept the Terms and the Privacy Policy."},
      {"terms missing",
       [&] {
         auto b = base;
         b.erase("accept_terms");
         return b;
       }(),
       400, "Please tick the box to accept the Terms and the Privacy Policy."},
      {"invalid email", with(base, "email", "bob@"), 400, "invalid email"},
      {"no company name", with(base, "company_name", "   "), 400, "a company name is needed"},
      {"name taken ignoring case", with(base, "company_name", " ACME   windows "), 409,
       "that company name is already taken; please choose another (add your town, for example)"},
      {"email has a login", with(base, "email", "ANN@example.com"), 409,
       "an account with this email already exists; sign in and add a company instead"},
      {"password of 9 characters", with(base, "password", "123456789"), 422, ""},
      {"password not text", with(base, "password", 1234567890), 422, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = api.post("/auth/register-company", c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.detail.empty()) {
      // Password errors come as a list of field errors pointing at body.password instead of one
      // sentence.
      ASSERT_TRUE(reply.json["detail"].is_array()) << reply.body;
      EXPECT_EQ(reply.json["detail"][0]["loc"], json::array({"body", "password"}));
    } else {
      EXPECT_EQ(reply.detail(), c.detail);
    }
  }
  // None of the refused attempts left anything behind.
  EXPECT_FALSE(sign_up(api, "Bright Panes", "bob@example.com").token.empty());
}

TEST(Account, SignInRefusals) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  sign_up(api, "Acme Windows", "ann@example.com");

  struct Case {
    std::string what;
    json body;
    int status;
    std::string detail;
  };
  // An unknown address and a wrong password get the same status and sentence, so the reply does
  // not tell which one was wrong.
  const Case cases[] = {
      {"unknown address",
       {{"email", "nobody@example.com"}, {"password", kPassword}},
       401,
       "wrong email or password"},
      {"wrong password",
       {{"email", "ann@example.com"}, {"password", "wrong password"}},
       401,
       "wrong email or password"},
      {"company not theirs",
       {{"email", "ann@example.com"},
        {"password", kPassword},
        {"tenant_id", "00000000-0000-4000-8000-000000000000"}},
       403,
       "no active access to this company"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto reply = api.post("/auth/login", c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.detail(), c.detail);
  }

  const auto none = api.get("/me");
  EXPECT_EQ(none.status, 401);
  EXPECT_EQ(none.detail(), "missing bearer token");
  const auto bogus = api.get("/me", "not-a-real-token");
  EXPECT_EQ(bogus.status, 401);
  EXPECT_EQ(bogus.detail(), "session expired or revoked");

  // A session unused for 90 days has ended; one unused for 89 has not.
  const auto db = server.database();
  const auto idle = sign_in(api, "ann@example.com");
  // Ages every session then in the table by 90 days and a minute; "recent" is made afterwards and
  // so is untouched.
  run_sql(db, "UPDATE sessions SET last_used_at = last_used_at - 90 * 86400 - 60");
  const auto recent = sign_in(api, "ann@example.com");
  // Only sessions used in the last hour move back 89 days: idle's last use is already about 90
  // days back, so it fails the filter. This leaves recent 89 days old.
  run_sql(db,
          "UPDATE sessions SET last_used_at = last_used_at - 89 * 86400"
          " WHERE last_used_at > " +
              std::to_string(std::time(nullptr) - 3600));
  EXPECT_EQ(api.get("/me", idle.token).status, 401);
  EXPECT_EQ(api.get("/me", recent.token).status, 200);
}

TEST(Account, RepeatedFailuresAreThrottled) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  sign_up(api, "Acme Windows", "ann@example.com");
  sign_up(api, "Bright Panes", "bob@example.com");

  // Five wrong passwords for one address are enough to lock it.
  for (int i = 0; i < 5; ++i) {
    const auto reply = api.post(
        "/auth/login", {{"email", "ann@example.com"}, {"password", "guess " + std::to_string(i)}});
    ASSERT_EQ(reply.status, 401);
  }
  // Locked: even the right password is refused for a while.
  const auto locked =
      api.post("/auth/login", {{"email", "ann@example.com"}, {"password", kPassword}});
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.detail(), "too many failed attempts; try again later");
  // Another address from the same client is not locked by these five.
  EXPECT_FALSE(sign_in(api, "bob@example.com").token.empty());

  // Once the failures age out of the window, the address signs in again.
  run_sql(server.database(), "UPDATE login_failures SET at = at - 3600");
  EXPECT_FALSE(sign_in(api, "ann@example.com").token.empty());
}

TEST(Account, ClosedSignupAndNoMail) {
  TempDir dirs;
  ServerProcess server(dirs, {"--signup", "closed"}, /*with_mail=*/false);
  Api api(server.port());

  const auto config = api.get("/config");
  // /config tells the client up front that sign-up and mail are off.
  EXPECT_EQ(config.json["signup_open"], false);
  EXPECT_EQ(config.json["mail"], false);

  struct Case {
    std::string path;
    json body;
    int status;
    std::string detail;
  };
  // Each route that needs sign-up or mail refuses with a sentence that tells the user what to do
  // instead.
  const Case cases[] = {
      {"/auth/register-company", registration("Acme", "ann@example.com"), 403,
       "Sign-up is closed on this server. Ask whoever runs it to create your company."},
      {"/auth/resend-verification",
       {{"email", "ann@example.com"}},
       400,
       "Email is not set up on this server."},
      {"/auth/forgot-password",
       {{"email", "ann@example.com"}},
       400,
       "Resetting a password by email is not set up on this server. Ask your administrator to "
       "reset it."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto reply = api.post(c.path, c.body);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.detail(), c.detail);
  }
}

TEST(Account, WithoutMailASignUpSignsInAtOnce) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  // Without mail there is no confirmation step, so the sign-up returns a working session at once.
  const auto session = sign_up(api, "Acme Windows", "ann@example.com");
  const auto me = api.get("/me", session.token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.json["company"]["name"], "Acme Windows");
  EXPECT_FALSE(sign_in(api, "ann@example.com").token.empty());
}

TEST(Account, ResendingTheConfirmationSendsAFreshLink) {
  TempDir dirs;
  ServerProcess server(dirs);
  Api api(server.port());
  std::vector<std::string> seen;
  api.post("/auth/register-company", registration("Acme Windows", "ann@example.com"));
  ASSERT_TRUE(wait_for_mail(server.mail_dir(), seen));

  // The same answer for an address with no login, and no mail for it.
  for (const std::string email : {"ann@example.com", "nobody@example.com"}) {
    const auto reply = api.post("/auth/resend-verification", {{"email", email}});
    EXPECT_EQ(reply.status, 200);
    // The known and the unknown address get the same answer, so the route does not tell whether an
    // address has a login.
    EXPECT_EQ(reply.json, json({{"ok", true}}));
  }
  const auto mail = wait_for_mail(server.mail_dir(), seen);
  ASSERT_TRUE(mail);
  EXPECT_NE(mail->find("To: ann@example.com"), std::string::npos);
  // The token from the resent mail confirms the address, so the resend made a working link; the
  // first mail's token was never used.
  EXPECT_EQ(api.post("/auth/verify-email", {{"token", link_token(*mail, "verify")}}).status, 200);
  EXPECT_FALSE(sign_in(api, "ann@example.com").token.empty());
  EXPECT_FALSE(wait_for_mail(server.mail_dir(), seen, 2));
}

TEST(Account, ALoginOfSeveralCompaniesChoosesOne) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  const auto ann = sign_up(api, "Acme Windows", "ann@example.com");
  const auto bob = sign_up(api, "Bright Panes", "bob@example.com");
  // Data from before the one-company rule: Ann is also a worker at Bright Panes.
  run_sql(server.database(),
          "INSERT INTO memberships (company_id, user_id, role, active, created_at) VALUES ('" +
              bob.tenant_id + "', '" + ann.user_id + "', 'worker', true, 0)");

  const auto choose =
      api.post("/auth/login", {{"email", "ann@example.com"}, {"password", kPassword}});
  // With two memberships and no choice given, sign-in answers 200 with a list to choose from and
  // no token.
  ASSERT_EQ(choose.status, 200);
  ASSERT_TRUE(choose.json["choose_company"].is_array()) << choose.body;
  ASSERT_EQ(choose.json["choose_company"].size(), 2u);
  for (const auto& c : choose.json["choose_company"]) {
    EXPECT_TRUE(c.contains("tenant_id") && c.contains("name") && c.contains("role") &&
                c.contains("created"));
  }

  const auto picked = api.post(
      "/auth/login",
      {{"email", "ann@example.com"}, {"password", kPassword}, {"tenant_id", bob.tenant_id}});
  ASSERT_EQ(picked.status, 200);
  EXPECT_EQ(picked.json["tenant_id"], bob.tenant_id);
  // The chosen company decides the role: Ann is admin at Acme but worker here.
  EXPECT_EQ(picked.json["role"], "worker");
  EXPECT_EQ(api.get("/me", picked.json["token"]).json["company"]["name"], "Bright Panes");

  const auto by_name = api.post(
      "/auth/login",
      {{"email", "ann@example.com"}, {"password", kPassword}, {"company_name", "acme windows"}});
  // A company name also chooses, matched without regard to case.
  EXPECT_EQ(by_name.json["tenant_id"], ann.tenant_id);
}

}  // namespace
}  // namespace rezevo::test
