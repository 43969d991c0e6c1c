#include "support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

// Handed to posix_spawn so the child inherits the test's environment.
extern char** environ;

namespace rezevo::test {

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, since the
// stream yields nothing.
std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Spawns the server binary with stdin/stdout/stderr redirected to files.
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& in,
            const std::filesystem::path& out, const std::filesystem::path& err) {
  // argv[0] is the compile-time binary path. The char* pointers point into argv_s, which must stay
  // alive until posix_spawn returns.
  std::vector<std::string> argv_s{REZEVO_SERVER_BIN};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child before exec and replace descriptors 0, 1 and 2. The output files
  // are truncated so each run starts empty.
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv_s[0]);
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, not its signal number.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// These arguments are shared by every run on `dirs`. --database is passed only on PostgreSQL.
std::vector<std::string> base_args(const TempDir& dirs, bool with_mail) {
  std::vector<std::string> args{"--data-dir", (dirs.path() / "data").string()};
  if (dirs.on_postgres()) args.insert(args.end(), {"--database", dirs.database()});
  if (with_mail) {
    // The directory is created before the server starts, so it exists when --mail-dir names it.
    std::filesystem::create_directories(dirs.path() / "mail");
    args.insert(args.end(), {"--mail-dir", (dirs.path() / "mail").string()});
  }
  return args;
}

}  // namespace

TempDir::TempDir() : TempDir(postgres_under_test()) {}

TempDir::TempDir(const std::optional<std::string>& postgres_server) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rezevo-test-XXXXXX").string();
  // mkdtemp replaces XXXXXX in place and creates a directory with a unique name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // For PostgreSQL this issues CREATE DATABASE, so construction can throw after the directory
  // already exists.
  database_ = std::make_unique<TestDatabase>(path_ / "data", postgres_server);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The body removes the directory before database_ is destroyed and drops its database. The
  // error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

ServerProcess::ServerProcess(const TempDir& dirs, std::vector<std::string> extra, bool with_mail)
    : dirs_(dirs) {
  auto args = base_args(dirs, with_mail);
  args.insert(args.end(), {"--listen", "127.0.0.1:0"});
  args.insert(args.end(), extra.begin(), extra.end());
  // A random suffix gives each server on one TempDir its own log file. std::rand is not seeded
  // here.
  log_path_ = dirs.path() / ("server-" + std::to_string(std::rand()) + ".log");
  pid_ = spawn(args, "/dev/null", "/dev/null", log_path_);

  // Generous: the machine may be loaded.
  static const std::regex kListening(R"(listening on https?://[^ ]*:(\d+))");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch m;
    const auto text = log();
    if (std::regex_search(text, m, kListening)) {
      port_ = std::stoi(m[1]);
      return;
    }
    // WNOHANG checks for an early exit without blocking. pid_ is cleared because the child has
    // already been reaped.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("rezevo-server exited at start:\n" + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // On timeout the child is killed and reaped before throwing, since no destructor runs for an
  // object whose constructor threw.
  kill_hard();
  throw std::runtime_error("rezevo-server did not start listening");
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) terminate();
}

std::string ServerProcess::log() const {
  return slurp(log_path_);
}

void ServerProcess::send_stop_signal() {
  // Neither waits nor clears pid_, so a later terminate or the destructor still reaps the child.
  if (pid_ > 0) kill(pid_, SIGTERM);
}

int ServerProcess::terminate() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int code = wait_exit(pid_);
  pid_ = -1;
  return code;
}

void ServerProcess::kill_hard() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  wait_exit(pid_);
  pid_ = -1;
}

CommandResult run_server_command(const TempDir& dirs, const std::vector<std::string>& args,
                                 const std::string& input) {
  // Input, output and error go through files under the TempDir and are read back after the child
  // exits, so no pipe needs draining while it runs.
  const auto stem = dirs.path() / ("cmd-" + std::to_string(std::rand()));
  const auto in = stem.string() + ".in", out = stem.string() + ".out", err = stem.string() + ".err";
  // The temporary stream closes at the end of this statement, which flushes the input before the
  // child opens it.
  std::ofstream(in, std::ios::binary) << input;
  auto all = base_args(dirs, false);
  all.insert(all.end(), args.begin(), args.end());
  CommandResult result;
  result.exit_code = wait_exit(spawn(all, in, out, err));
  result.out = slurp(out);
  result.err = slurp(err);
  return result;
}

std::optional<std::string> wait_for_mail(const std::filesystem::path& dir,
                                         std::vector<std::string>& seen, int timeout_s) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    // With the error_code form, a missing directory just yields no entries, and polling continues
    // until the deadline.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const auto name = entry.path().filename().string();
      // Only .eml files count, and `seen` makes each file come back once. Each scan returns the
      // first new file in directory order, which the filesystem does not specify.
      if (!name.ends_with(".eml") || std::count(seen.begin(), seen.end(), name)) continue;
      seen.push_back(name);
      return slurp(entry.path());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

}  // namespace rezevo::test
