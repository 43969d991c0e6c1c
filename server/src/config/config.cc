/*
 * Builds a Config from environment variables and command-line flags, each flag having its own
 * variable. parse first fills a list of values per flag from the environment, then lets
 * command-line flags replace those lists, then applies each list to the Config. A non-repeatable
 * flag takes its last value; allow-origin and trusted-proxy use all of theirs. Cross-flag checks
 * and defaults run last: the database, the public URL, the From address and the allowed origins
 * are derived from the other settings. use_port can later change the port and, when no public URL
 * was given, the derived URL and its origin.
 */
#include "config/config.h"

#include <algorithm>
#include <charconv>

#include "util/text.h"

namespace rezevo::config {

namespace {

// A repeatable flag collects several values; from the environment, its variable is split on
// commas.
struct Flag {
  const char* name;  // without the leading dashes
  const char* env;
  bool repeatable = false;
};

// These are the only accepted names; parse refuses any other --name as unknown.
constexpr Flag kFlags[] = {
    {"listen", "REZEVO_LISTEN"},
    {"data-dir", "REZEVO_DATA_DIR"},
    {"database", "REZEVO_DATABASE"},
    {"public-url", "REZEVO_PUBLIC_URL"},
    {"allow-origin", "REZEVO_ALLOW_ORIGIN", true},
    {"signup", "REZEVO_SIGNUP"},
    {"mail-dir", "REZEVO_MAIL_DIR"},
    {"smtp", "REZEVO_SMTP"},
    {"mail-from", "REZEVO_MAIL_FROM"},
    {"client-dir", "REZEVO_CLIENT_DIR"},
    {"updates-dir", "REZEVO_UPDATES_DIR"},
    {"tls-cert", "REZEVO_TLS_CERT"},
    {"tls-key", "REZEVO_TLS_KEY"},
    {"trusted-proxy", "REZEVO_TRUSTED_PROXY", true},
    {"threads", "REZEVO_THREADS"},
    {"connections-per-client", "REZEVO_CONNECTIONS_PER_CLIENT"},
    {"request-seconds", "REZEVO_REQUEST_SECONDS"},
};

const Flag* find_flag(std::string_view name) {
  for (const auto& f : kFlags)
    if (name == f.name) return &f;
  return nullptr;
}

// Accepts only a whole decimal number within [low, high]. Trailing text ("8x"), a leading '+' or
// space, an out-of-range int or a value outside the bounds all throw a ConfigError naming the flag
// and the range.
int parse_int(const std::string& text, int low, int high, const std::string& flag) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < low || value > high)
    throw ConfigError("--" + flag + ": expected a number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", got \"" + text + "\"");
  return value;
}

// The value is split at its last colon so an IPv6 host keeps its colons, and brackets around the
// host are removed: "[::1]:8480" gives host ::1 and port 8480. A value with no colon, or one
// starting with a colon, is refused; port 0 is accepted.
void parse_listen(const std::string& value, Config& c) {
  const auto colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0)
    throw ConfigError("--listen: expected HOST:PORT, got \"" + value + "\"");
  c.listen_host = value.substr(0, colon);
  if (c.listen_host.size() > 2 && c.listen_host.front() == '[' && c.listen_host.back() == ']')
    c.listen_host = c.listen_host.substr(1, c.listen_host.size() - 2);
  c.listen_port = parse_int(value.substr(colon + 1), 0, 65535, "listen");
}

std::string checked_url(const std::string& value, const std::string& flag) {
  auto url = util::trim(value);
  if (!url.starts_with("http://") && !url.starts_with("https://"))
    throw ConfigError("--" + flag + ": expected an http:// or https:// address");
  while (url.ends_with('/')) url.pop_back();
  return url;
}

// Cuts at each comma, trims each part and drops empty ones, so "a, ,b," gives {a, b}. The loop
// also runs when start equals the size, so the part after the last comma is kept.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto comma = std::min(text.find(',', start), text.size());
    auto part = util::trim(std::string_view(text).substr(start, comma - start));
    if (!part.empty()) out.push_back(part);
    start = comma + 1;
  }
  return out;
}

std::string host_of(const std::string& url) {
  const auto origin = origin_of(url);
  auto host = origin.substr(origin.find("://") + 3);
  const auto colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos) host.resize(colon);
  return host;
}

std::string listen_url(const Config& c) {
  const bool v6 = c.listen_host.find(':') != std::string::npos;
  return std::string(c.tls_cert ? "https://" : "http://") +
         (v6 ? "[" + c.listen_host + "]" : c.listen_host) + ":" + std::to_string(c.listen_port);
}

}  // namespace

// When --public-url was given, only the port changes. Otherwise the derived URL and
// allow_origins[1], which parse set from the public URL, follow the new port. This expects
// allow_origins as parse leaves it, with at least two entries; at() throws when there are fewer.
void use_port(Config& c, int port) {
  c.listen_port = port;
  if (c.public_url_given) return;
  c.public_url = listen_url(c);
  c.allow_origins.at(1) = origin_of(c.public_url);
}

std::string origin_of(const std::string& url) {
  const auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos) return util::ascii_lower(url);
  const auto path = url.find('/', scheme_end + 3);
  return util::ascii_lower(url.substr(0, path));
}

Config parse(const std::vector<std::string>& args, const Getenv& getenv) {
  // Values by flag name: environment first, then flags on top.
  std::vector<std::pair<std::string, std::vector<std::string>>> values;
  // Finds or adds the list for a name, so each flag has one entry in values however often it is
  // set.
  auto slot = [&](const std::string& name) -> std::vector<std::string>& {
    for (auto& [n, v] : values)
      if (n == name) return v;
    return values.emplace_back(name, std::vector<std::string>{}).second;
  };
  for (const auto& f : kFlags) {
    // An unset or empty variable is ignored.
    if (auto v = getenv(f.env); v && !v->empty())
      slot(f.name) = f.repeatable ? split_commas(*v) : std::vector<std::string>{*v};
  }

  Config c;
  std::vector<std::string> from_flags;  // repeatable flags given on the command line
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& arg = args[i];
    // --help only sets a mark; parsing continues, so a bad flag after it still throws.
    if (arg == "--help" || arg == "-h") {
      c.help = true;
      continue;
    }
    // The first argument that does not start with "--" begins the command. It and every later
    // argument are kept as the command's, so flags after the command name belong to the command.
    if (!arg.starts_with("--")) {
      c.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // Both "--name=value" and "--name value" are accepted: "--threads=8" gives the name threads
    // and the value 8.
    const auto eq = arg.find('=');
    const auto name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const auto* flag = find_flag(name);
    if (!flag) throw ConfigError("unknown option " + arg + " (see --help)");
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw ConfigError("--" + name + " needs a value");
    }
    auto& v = slot(name);
    if (flag->repeatable) {
      // Flags replace the variable's list rather than adding to it.
      if (std::find(from_flags.begin(), from_flags.end(), name) == from_flags.end()) {
        v.clear();
        from_flags.push_back(name);
      }
      v.push_back(value);
    } else {
      // A non-repeatable flag replaces any earlier value, so the last one given wins.
      v = {value};
    }
  }

  std::vector<std::string> extra_origins;
  for (const auto& [name, v] : values) {
    // A list can be empty, for example when REZEVO_ALLOW_ORIGIN holds only commas; such a list is
    // skipped.
    if (v.empty()) continue;
    const auto& value = v.back();
    if (name == "listen")
      parse_listen(value, c);
    else if (name == "data-dir")
      c.data_dir = value;
    else if (name == "database")
      c.database = value;
    else if (name == "public-url")
      c.public_url = checked_url(value, name);
    else if (name == "allow-origin")
      extra_origins = v;
    else if (name == "signup") {
      if (value != "open" && value != "closed")
        throw ConfigError("--signup: expected open or closed, got \"" + value + "\"");
      c.signup_open = value == "open";
    } else if (name == "mail-dir")
      c.mail_dir = value;
    else if (name == "smtp") {
      if (!value.starts_with("smtp://") && !value.starts_with("smtps://"))
        throw ConfigError("--smtp: expected an smtp:// or smtps:// URL");
      c.smtp_url = value;
    } else if (name == "mail-from")
      c.mail_from = value;
    else if (name == "client-dir")
      c.client_dir = value;
    else if (name == "updates-dir")
      c.updates_dir = value;
    else if (name == "tls-cert")
      c.tls_cert = value;
    else if (name == "tls-key")
      c.tls_key = value;
    else if (name == "trusted-proxy") {
      c.trusted_proxies.clear();
      for (const auto& p : v) c.trusted_proxies.push_back(util::trim(p));
    } else if (name == "threads")
      c.threads = parse_int(value, 1, 1024, name);
    else if (name == "connections-per-client")
      c.connections_per_client = parse_int(value, 1, 1024, name);
    else if (name == "request-seconds")
      c.request_seconds = parse_int(value, 1, 600, name);
  }

  // --mail-dir and --smtp may not both be set, and --tls-cert and --tls-key must be given
  // together.
  if (c.mail_dir && c.smtp_url) throw ConfigError("--mail-dir and --smtp exclude each other");
  if (c.tls_cert.has_value() != c.tls_key.has_value())
    throw ConfigError("--tls-cert and --tls-key go together");
  // The default database lies under the data directory as it stands after the flags were applied.
  if (c.database.empty()) c.database = "sqlite:" + c.data_dir + "/rezevo.db";
  // public_url_given records whether the URL was set explicitly; use_port reads it later.
  c.public_url_given = !c.public_url.empty();
  if (!c.public_url_given) c.public_url = listen_url(c);
  if (c.mail_from.empty()) c.mail_from = "Orvella! Rezevo <no-reply@" + host_of(c.public_url) + ">";
  // The desktop origin and the public URL's origin always come first, at positions 0 and 1, which
  // use_port relies on. Extra origins follow, each trimmed and normalized by origin_of.
  c.allow_origins = {kDesktopOrigin, origin_of(c.public_url)};
  for (const auto& o : extra_origins) c.allow_origins.push_back(origin_of(util::trim(o)));
  return c;
}

// The text printed for --help: each option with its environment variable, then the administrative
// commands and their arguments.
std::string usage() {
  return R"(rezevo-server: the Orvella! Rezevo service server.

Usage:
  rezevo-server [OPTIONS]                      serve the HTTP API
  rezevo-server [OPTIONS] COMMAND [ARGS...]    run an administrative command

Options (each also read from the environment variable shown; a flag wins):
  --listen HOST:PORT     address to listen on (default 127.0.0.1:8480; port 0
                         picks a free port and prints it)          REZEVO_LISTEN
  --data-dir DIR         where the data lives (default var/)       REZEVO_DATA_DIR
  --database URL         sqlite:PATH (default sqlite:DATA-DIR/rezevo.db)
                                                                   REZEVO_DATABASE
  --public-url URL       the address e-mailed links point at (default
                         http://HOST:PORT of --listen)             REZEVO_PUBLIC_URL
  --allow-origin ORIGIN  a browser origin allowed to call the API; repeatable
                         (environment: comma-separated). The desktop program's
                         rezevo://localhost and the public URL are always
                         allowed.                                  REZEVO_ALLOW_ORIGIN
  --signup open|closed   whether anyone may create a company (default open)
                                                                   REZEVO_SIGNUP
  --mail-dir DIR         write each e-mail as one RFC 5322 file in DIR
                         (development and tests)                   REZEVO_MAIL_DIR
  --smtp URL             send e-mail through smtp://[USER:PASS@]HOST[:PORT]
                         (STARTTLS when offered, required with a
                         user) or smtps://...                      REZEVO_SMTP
  --mail-from ADDRESS    the From of e-mails (default
                         "Orvella! Rezevo <no-reply@PUBLIC-HOST>") REZEVO_MAIL_FROM
  --client-dir DIR       serve the built web client from DIR at /  REZEVO_CLIENT_DIR
  --updates-dir DIR      serve the desktop program's update feed and signed
                         packages from DIR at /updates/ (./dev release
                         writes them)                              REZEVO_UPDATES_DIR
  --tls-cert FILE        serve HTTPS with this certificate chain (PEM)
                                                                   REZEVO_TLS_CERT
  --tls-key FILE         ... and this private key (PEM)            REZEVO_TLS_KEY
  --trusted-proxy ADDR   the IP address of a reverse proxy in front of this
                         server; repeatable (environment: comma-separated).
                         Only its X-Forwarded-For names the client whose
                         sign-in attempts and connections are counted.
                                                                   REZEVO_TRUSTED_PROXY
  --threads N            connections served at once (default 128)  REZEVO_THREADS
  --connections-per-client N
                         connections one client address may hold at once
                         (default 24: an office behind one address has
                         several browsers; a --trusted-proxy is not
                         limited)
                                                                   REZEVO_CONNECTIONS_PER_CLIENT
  --request-seconds N    time for a request's headers to arrive (default 10;
                         its body gets more by its length)         REZEVO_REQUEST_SECONDS
  --help                 show this text

Without --mail-dir or --smtp the server sends no e-mail: new accounts need no
confirmation and passwords are reset with the reset-password command.

The pages /terms and /privacy show the files terms.html and privacy.html of
the data directory; until they exist, a page says they are not published yet.

Each client address may hold a few connections at once, and each request
must arrive whole in its time, so slow clients cannot hold the server for
everyone else (plain HTTP; put a TLS proxy in front for the same with TLS).

Commands:
  create-company --name NAME --admin-name NAME --email EMAIL [--password-stdin]
      Create a company and its first admin. Prints a generated password
      unless --password-stdin reads one (10+ characters) from standard input.
  reset-password --email EMAIL [--password-stdin]
      Set a new password for a login and end all its sessions. Prints a
      generated password unless --password-stdin reads one.
  seed-demo --company NAME [--customers N] [--staff N] [--admin-email EMAIL]
            [--ledger-rows N]
      Generate a demo company: customers, jobs, a year of visits and
      payments, this week's worksheets given to staff, and N carried-over
      ledger rows from before (default 75 per customer, about three years).
      Prints the logins.
  seed-demo --first-look
      The small demo company for a first look, made once; prints its admin
      and staff logins (with new passwords when it exists already).
)";
}

}  // namespace rezevo::config
