// Limits on sign-in, sign-up and password-reset attempts: counted before the slow password
// hash so parallel guesses cannot slip under them, kept per client address without locking
// out a correct password, read from a forwarded address only behind a named proxy, and mail
// that carries nothing of the sender's words but plain one-line names.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "support/accounts.h"
#include "support/raw_http.h"
#include "support/server_process.h"

namespace rezevo::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

json login(const std::string& email, const std::string& password) {
  return {{"email", email}, {"password", password}};
}

TEST(SignInLimits, ParallelGuessesAreCountedBeforeTheyAreChecked) {
  TempDir dirs;
  // Room for all 40 connections at once, so only the sign-in limit answers 429.
  ServerProcess server(dirs, {"--connections-per-client", "64"}, /*with_mail=*/false);
  Api setup(server.port());
  sign_up(setup, "Acme Windows", "ann@example.com");

  std::vector<std::future<int>> guesses;
  for (int i = 0; i < 40; ++i)
    guesses.push_back(std::async(std::launch::async, [&server, i] {
      Api api(server.port());
      const auto guess = login("ann@example.com", "guess number " + std::to_string(i));
      // A connection dropped before any answer (status 0, seen under load) is sent again;
      // an answered guess is never repeated, so the counts below stay exact.
      int status = api.post("/auth/login", guess).status;
      if (status == 0) status = api.post("/auth/login", guess).status;
      return status;
    }));
  int checked = 0;
  int refused = 0;
  std::string others;
  for (auto& g : guesses) {
    const int status = g.get();
    checked += status == 401;
    refused += status == 429;
    if (status != 401 && status != 429) others += std::to_string(status) + " ";
  }
  EXPECT_EQ(checked, 5);
  EXPECT_EQ(refused, 35) << "other answers: " << others;
}

TEST(SignInLimits, OneClientCannotLockOutOthersAndOnlyANamedProxyIsBelieved) {
  TempDir dirs;
  ServerProcess server(dirs, {"--trusted-proxy", "127.0.0.1"}, /*with_mail=*/false);
  Api api(server.port());
  sign_up(api, "Acme Windows", "ann@example.com");
  sign_up(api, "Bright Panes", "bob@example.com");
  const auto via_proxy = [&](const std::string& client, const json& body) {
    return api.send("POST", "/auth/login", body.dump(), {{"X-Forwarded-For", client}}).status;
  };

  // 31 failures with made-up addresses from one client behind the proxy.
  for (int i = 0; i < 31; ++i)
    ASSERT_EQ(via_proxy("198.51.100.7",
                        login("nobody" + std::to_string(i) + "@example.com", "some password")),
              i < 30 ? 401 : 429);
  // That client is refused before any password is hashed, so a right one cannot be told apart.
  EXPECT_EQ(via_proxy("198.51.100.7", login("bob@example.com", "wrong password")), 429);
  EXPECT_EQ(via_proxy("198.51.100.7", login("ann@example.com", kPassword)), 429);
  // Other clients behind the same proxy are told plainly.
  EXPECT_EQ(via_proxy("198.51.100.8", login("bob@example.com", "wrong password")), 401);
  EXPECT_EQ(via_proxy("10.0.0.1, 198.51.100.9", login("bob@example.com", "wrong again")), 401);

  // A connection from anywhere else names its own address, whatever it writes.
  RawConnection other(server.port(), "127.0.0.2");
  ASSERT_TRUE(
      other.send(json_request("POST", "/auth/login", login("bob@example.com", "still wrong").dump(),
                              "X-Forwarded-For: 198.51.100.7\r\n")));
  EXPECT_EQ(status_of(other.read_all(20s)), 401);
}

TEST(SignInLimits, GuessesLockOnlyTheGuessingClientOutOfALogin) {
  TempDir dirs;
  ServerProcess server(dirs, {"--connections-per-client", "64"}, /*with_mail=*/false);
  Api api(server.port());
  sign_up(api, "Acme Windows", "ann@example.com");
  const auto sign_in_from = [&](const std::string& source, const std::string& password) {
    RawConnection conn(server.port(), source);
    EXPECT_TRUE(
        conn.send(json_request("POST", "/auth/login", login("ann@example.com", password).dump())));
    return status_of(conn.read_all(20s));
  };

  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(sign_in_from("127.0.0.2", "guess " + std::to_string(i)), 401);
  EXPECT_EQ(sign_in_from("127.0.0.2", kPassword), 429);
  // Ann, signing in from anywhere else, is not locked out by someone else's guesses.
  EXPECT_EQ(sign_in_from("127.0.0.3", kPassword), 200);

  // Right passwords at once, even after a wrong one, all sign in.
  ASSERT_EQ(sign_in_from("127.0.0.4", "one typo"), 401);
  std::vector<std::future<int>> right;
  for (int i = 0; i < 8; ++i)
    right.push_back(
        std::async(std::launch::async, [&] { return sign_in_from("127.0.0.4", kPassword); }));
  for (auto& r : right) EXPECT_EQ(r.get(), 200);
}

// A made-up address of any length was kept as a key for a day.
TEST(SignInLimits, AnOverlongAddressIsNeverStored) {
  TempDir dirs;
  ServerProcess server(dirs, {}, /*with_mail=*/false);
  Api api(server.port());
  sign_up(api, "Acme Windows", "ann@example.com");
  const auto stored_bytes = [&] {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(server.data_dir()))
      if (entry.is_regular_file()) total += entry.file_size();
    return total;
  };
  const auto before = stored_bytes();
  const std::string huge = std::string(900'000, 'a') + "@example.com";
  // Counted like guesses at one login that cannot exist, without a hash.
  for (int i = 0; i < 8; ++i) {
    const auto reply = api.post("/auth/login", login(huge + std::to_string(i), "some password"));
    EXPECT_EQ(reply.status, i < 5 ? 401 : 429);
  }
  if (!dirs.on_postgres()) {
    EXPECT_LT(stored_bytes(), before + 1'000'000);
  }
}

TEST(SignInLimits, SignUpsAreLimitedAndTheirMailCarriesNoOutsideLinesOrLinks) {
  TempDir dirs;
  ServerProcess server(dirs);
  Api api(server.port());
  std::vector<std::string> seen;

  json first = registration("Evil.example Windows", "first@example.com");
  first["name"] = "Ann\r\nBcc: victim@example.com\n\nVisit http://evil.example/win";
  ASSERT_EQ(api.post("/auth/register-company", first).status, 201);
  const auto mail = wait_for_mail(server.mail_dir(), seen);
  ASSERT_TRUE(mail);
  for (const char* outside : {"evil.example", "http://evil", "Bcc:", "victim"})
    EXPECT_EQ(mail->find(outside), std::string::npos) << outside << " in:\n" << *mail;
  EXPECT_NE(mail->find("Hello,\r\n"), std::string::npos) << *mail;
  EXPECT_NE(mail->find("for your company on"), std::string::npos) << *mail;

  // A plain name and company still greet the person.
  ASSERT_EQ(
      api.post("/auth/register-company", registration("Bright Panes", "second@example.com")).status,
      201);
  const auto plain = wait_for_mail(server.mail_dir(), seen);
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->find("Hello Ann Smith,"), std::string::npos) << *plain;
  EXPECT_NE(plain->find("for Bright Panes on"), std::string::npos) << *plain;

  // Ten new companies an hour from one client address.
  for (int i = 3; i <= 10; ++i)
    ASSERT_EQ(api.post("/auth/register-company",
                       registration("Company " + std::to_string(i),
                                    "owner" + std::to_string(i) + "@example.com"))
                  .status,
              201);
  const auto over =
      api.post("/auth/register-company", registration("Company 11", "owner11@example.com"));
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(over.detail(), "too many sign-ups from here; try again later");
}

TEST(SignInLimits, ResetLinksAreCheckedFirstAndMadeUpOnesAreCounted) {
  TempDir dirs;
  ServerProcess server(dirs);
  Api api(server.port());
  for (int i = 0; i < 20; ++i) {
    const auto r = api.post("/auth/reset-password", {{"token", "made-up-" + std::to_string(i)},
                                                     {"new_password", "a new password 1"}});
    ASSERT_EQ(r.status, 400);
    EXPECT_EQ(r.detail(), "This link is not valid. Ask for a new one.");
  }
  const auto over = api.post("/auth/reset-password",
                             {{"token", "made-up"}, {"new_password", "a new password 1"}});
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(over.detail(), "too many failed attempts; try again later");
}

}  // namespace
}  // namespace rezevo::test
