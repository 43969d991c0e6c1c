// Reading the configuration: flags over environment, defaults derived from
// the listen address, and clear refusals of bad values.
#include "config/config.h"

#include <gtest/gtest.h>

#include <map>

namespace rezevo::config {
namespace {

// Runs the parser against the given map instead of the real environment: any name absent from the
// map reads as unset.
Config parse_with(const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) {
  return parse(args, [&env](const std::string& name) -> std::optional<std::string> {
    const auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
}

TEST(Config, DefaultsFollowTheListenAddress) {
  const auto c = parse_with({"--listen", "0.0.0.0:9000"});
  EXPECT_EQ(c.listen_host, "0.0.0.0");
  EXPECT_EQ(c.listen_port, 9000);
  EXPECT_EQ(c.database, "sqlite:var/rezevo.db");
  EXPECT_EQ(c.public_url, "http://0.0.0.0:9000");
  EXPECT_EQ(c.allow_origins,
            (std::vector<std::string>{"rezevo://localhost", "http://0.0.0.0:9000"}));
  EXPECT_TRUE(c.signup_open);
  EXPECT_FALSE(c.mail_enabled());
  EXPECT_TRUE(c.command.empty());
}

// The flags --allow-origin and --signup replace the environment's values, so neither env origin
// appears and signup ends closed. The public URL loses only its trailing slash and keeps its case,
// while origins are also lowercased. The data directory places the database, and a mail directory
// turns mail on. Everything from the first bare word onward, "--name" included, is kept as the
// command.
TEST(Config, FlagsWinOverEnvironmentAndOriginsAreNormalised) {
  const auto c = parse_with({"--public-url=https://Rezevo.Example.com/", "--allow-origin",
                             "https://A.example", "--allow-origin", "https://b.example/",
                             "--signup", "closed", "create-company", "--name", "X"},
                            {{"REZEVO_ALLOW_ORIGIN", "https://env.example, https://env2.example"},
                             {"REZEVO_SIGNUP", "open"},
                             {"REZEVO_DATA_DIR", "/srv/rezevo"},
                             {"REZEVO_MAIL_DIR", "/tmp/mail"}});
  EXPECT_EQ(c.public_url, "https://Rezevo.Example.com");
  EXPECT_EQ(c.allow_origins,
            (std::vector<std::string>{"rezevo://localhost", "https://rezevo.example.com",
                                      "https://a.example", "https://b.example"}));
  EXPECT_FALSE(c.signup_open);
  EXPECT_EQ(c.database, "sqlite:/srv/rezevo/rezevo.db");
  EXPECT_TRUE(c.mail_enabled());
  EXPECT_EQ(c.mail_from, "Orvella! Rezevo <no-reply@rezevo.example.com>");
  EXPECT_EQ(c.command, (std::vector<std::string>{"create-company", "--name", "X"}));
}

// A port of 0 in a derived URL and its origin is rewritten by use_port, but an explicitly given
// public URL stays as given.
TEST(Config, UsePortUpdatesOnlyADerivedPublicUrl) {
  auto derived = parse_with({"--listen", "127.0.0.1:0"});
  use_port(derived, 41234);
  EXPECT_EQ(derived.public_url, "http://127.0.0.1:41234");
  EXPECT_EQ(derived.allow_origins.at(1), "http://127.0.0.1:41234");

  auto given = parse_with({"--listen", "127.0.0.1:0", "--public-url", "https://x.example"});
  use_port(given, 41234);
  EXPECT_EQ(given.public_url, "https://x.example");
}

// Among the refusals are a listen address without a port, a port over 65535, a mail directory
// together with SMTP, a certificate on its own, an unknown flag and a flag missing its value.
TEST(Config, BadValuesAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "localhost"},
      {"--listen", "127.0.0.1:70000"},
      {"--signup", "sometimes"},
      {"--public-url", "ftp://x"},
      {"--smtp", "http://mail"},
      {"--threads", "0"},
      {"--mail-dir", "a", "--smtp", "smtp://b"},
      {"--tls-cert", "c.pem"},
      {"--no-such-flag", "1"},
      {"--data-dir"},
  };
  for (const auto& args : cases) {
    // Names each case by its first flag, so a failure shows which arguments were not refused.
    SCOPED_TRACE(args.front());
    EXPECT_THROW(parse_with(args), ConfigError);
  }
}

}  // namespace
}  // namespace rezevo::config
