// rezevo-server's configuration: command-line flags, each with a REZEVO_*
// environment equivalent (a flag wins over its variable), checked once at
// start so that a bad value stops the program with a clear message.
// Everything after the first word that is not a flag is an administrative
// subcommand with its own arguments (see admin/commands.h).
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rezevo::config {

class ConfigError : public std::runtime_error {
 public:
  explicit ConfigError(const std::string& what) : std::runtime_error(what) {}
};

struct Config {
  std::string listen_host = "127.0.0.1";
  int listen_port = 8480;  // 0: any free port, reported at start
  std::string data_dir = "var";
  std::string database;    // "sqlite:PATH"; default: the data dir's rezevo.db
  std::string public_url;  // no trailing slash; default: http:// and the listen address
  bool public_url_given = false;
  std::vector<std::string> allow_origins;  // complete list, defaults included
  bool signup_open = true;
  std::optional<std::string> mail_dir;
  std::optional<std::string> smtp_url;
  std::string mail_from;
  std::optional<std::string> client_dir;
  std::optional<std::string> updates_dir;  // the desktop program's signed update feed
  std::optional<std::string> tls_cert;
  std::optional<std::string> tls_key;
  std::vector<std::string> trusted_proxies;  // whose X-Forwarded-For names the client
  int threads = 128;
  int connections_per_client = 24;  // connections one client address may hold at once
  int request_seconds = 10;         // for a request's headers to arrive (its body gets more)
  bool help = false;
  std::vector<std::string> command;  // subcommand and its arguments, if any

  bool mail_enabled() const { return mail_dir.has_value() || smtp_url.has_value(); }
};

// The origin browsers send for the desktop program's pages.
inline constexpr const char* kDesktopOrigin = "rezevo://localhost";

using Getenv = std::function<std::optional<std::string>(const std::string&)>;

// Throws ConfigError naming the flag at fault.
Config parse(const std::vector<std::string>& args, const Getenv& getenv);

// Records the port actually bound (for --listen HOST:0) and re-derives
// the default public URL and its allowed origin from it.
void use_port(Config& config, int port);

// The --help text.
std::string usage();

// "https://Example.com:8443/path" -> "https://example.com:8443"
std::string origin_of(const std::string& url);

}  // namespace rezevo::config
