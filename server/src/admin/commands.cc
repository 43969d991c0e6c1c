/*
 * Runs the administrative command named by the first word of config.command. A fixed table maps
 * each command word to the option names it accepts and to its handler; parse turns the remaining
 * words into option values and switches, the store is opened only once parsing has succeeded, and
 * the handler works on it and prints what the operator needs. Typing mistakes and unknown commands
 * end with status 2, while HttpError and StoreError failures end with status 1 and a message on
 * standard error.
 */
#include "admin/commands.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>

#include "auth/passwords.h"
#include "auth/signup.h"
#include "http/errors.h"
#include "store/store.h"
#include "store/store_error.h"
#include "sync/demo.h"
#include "util/clock.h"
#include "util/text.h"

namespace rezevo::admin {

namespace {

// Mistakes in how the command was typed; run_command reports them with a pointer to --help and
// exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "--name VALUE" pairs and bare switches after the command word.
struct Arguments {
  std::map<std::string, std::string> values;
  bool password_stdin = false;
  bool first_look = false;

  // An option that is absent or was given an empty value counts as missing, so handlers never
  // receive an empty required value.
  const std::string& required(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end() || it->second.empty()) throw UsageError("--" + name + " is required");
    return it->second;
  }
};

Arguments parse(const std::vector<std::string>& words, const std::vector<std::string>& known) {
  Arguments a;
  // Starts at 1 because words[0] is the command word. A repeated option keeps its last value:
  // {"reset-password", "--email", "a@b"} gives values {"email": "a@b"}.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto& w = words[i];
    if (w == "--password-stdin") {
      a.password_stdin = true;
      continue;
    }
    if (w == "--first-look") {
      a.first_look = true;
      continue;
    }
    // A word without the "--" prefix yields an empty name, which no command lists, so it is
    // refused as unexpected.
    const auto name = w.starts_with("--") ? w.substr(2) : "";
    if (std::find(known.begin(), known.end(), name) == known.end())
      throw UsageError("unexpected argument \"" + w + "\"");
    // The last word cannot be an option, since it has no value after it.
    if (i + 1 >= words.size()) throw UsageError(w + " needs a value");
    a.values[name] = words[++i];
  }
  return a;
}

// The password from standard input (first line), or a generated one that
// is printed, since it exists nowhere else.
std::string choose_password(const Arguments& a, bool& generated) {
  // Set on both paths, so the caller knows whether the password must be printed.
  generated = !a.password_stdin;
  if (generated) return auth::generate_password();
  std::string line;
  std::getline(std::cin, line);
  // Only the first line is read; a trailing carriage return from a two-character line ending would
  // otherwise become part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auth::check_password_length(line, "password");
  return line;
}

int create_company(store::Store& store, const Arguments& a) {
  bool generated = false;
  auth::SignupForm form{a.required("name"), a.required("admin-name"), a.required("email"),
                        choose_password(a, generated)};
  const auto created = auth::create_company(store.accounts(), form, std::nullopt);
  std::cout << "Created company \"" << util::trim(form.company_name) << "\" (" << created.company_id
            << ").\nSign in with:\n  email:    " << created.email << '\n';
  if (generated) std::cout << "  password: " << form.password << '\n';
  return 0;
}

int reset_password(store::Store& store, const Arguments& a) {
  const auto email = util::normalize_email(a.required("email"));
  bool generated = false;
  const auto password = choose_password(a, generated);
  // A false result is reported as an unknown address with status 1; nothing is printed to standard
  // output.
  if (!store.accounts().set_password(email, auth::hash_password(password), util::now_seconds())) {
    std::cerr << "rezevo-server: no login has the address " << email << '\n';
    return 1;
  }
  std::cout << "New password set for " << email << "; every session of this login has ended.\n";
  if (generated) std::cout << "  password: " << password << '\n';
  return 0;
}

// A generated company; its people's passwords are printed once and kept only as hashes.
int seed_demo(store::Store& store, const Arguments& a) {
  // Invoked at once so both branches give one company value; with --first-look every other option,
  // even --company, is ignored.
  const auto company = [&] {
    if (a.first_look) return sync::first_look_demo(store);
    sync::DemoOptions o;
    o.company = a.required("company");
    o.admin_email = a.values.contains("admin-email") ? a.values.at("admin-email")
                                                     : sync::demo_admin_email(o.company);
    // Only 1 to 7 decimal digits pass, so std::stoi cannot throw or overflow: "12" gives 12, while
    // "-3", "1e3" or "12345678" are refused.
    const auto count = [&a](const char* name, int fallback) {
      if (!a.values.contains(name)) return fallback;
      const std::string& text = a.values.at(name);
      if (text.empty() || text.size() > 7 ||
          text.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError(std::string("--") + name + " must be a whole number");
      return std::stoi(text);
    };
    o.customers = count("customers", o.customers);
    o.staff = count("staff", o.staff);
    // Left at the DemoOptions value unless given; the fallback 0 is never used because presence is
    // checked first.
    if (a.values.contains("ledger-rows")) o.ledger_rows = count("ledger-rows", 0);
    return sync::make_demo_company(store, o);
  }();
  // The summary line needs a company id, but the sign-in list is printed either way.
  if (!company.company_id.empty())
    std::cout << "Demo company ready (" << company.records << " records).\n";
  std::cout << "Sign in with:\n";
  for (const auto& login : company.logins)
    std::cout << "  " << (login.role == "admin" ? "admin: " : "staff: ") << login.email << "  "
              << login.password << '\n';
  return 0;
}

}  // namespace

int run_command(const config::Config& config) {
  // Needs config.command to hold at least one word.
  const auto& name = config.command.front();
  using Command = int (*)(store::Store&, const Arguments&);
  struct Entry {
    const char* name;
    std::vector<std::string> arguments;
    Command run;
  };
  // The names listed for a command are the only --options parse accepts for it.
  const Entry commands[] = {
      {"create-company", {"name", "admin-name", "email"}, create_company},
      {"reset-password", {"email"}, reset_password},
      {"seed-demo", {"company", "customers", "staff", "admin-email", "ledger-rows"}, seed_demo},
  };
  for (const auto& c : commands) {
    if (name != c.name) continue;
    try {
      const auto arguments = parse(config.command, c.arguments);
      // Opened after parsing, so a typing mistake never touches the database.
      const auto store = store::open_store(config.database);
      return c.run(*store, arguments);
    } catch (const UsageError& e) {
      std::cerr << "rezevo-server " << name << ": " << e.what() << " (see --help)\n";
      return 2;
    } catch (const http::HttpError& e) {
      std::cerr << "rezevo-server " << name << ": " << e.what() << '\n';
      return 1;
    } catch (const store::StoreError& e) {
      std::cerr << "rezevo-server " << name << ": database: " << e.what() << '\n';
      return 1;
    }
  }
  std::cerr << "rezevo-server: unknown command \"" << name << "\" (see --help)\n";
  return 2;
}

}  // namespace rezevo::admin
