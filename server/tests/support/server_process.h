// Test support: a real rezevo-server process on a free loopback port with
// its own temporary data and mail directories, and one-shot runs of its
// administrative commands.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test_database.h"

namespace rezevo::test {

// A fresh directory, removed with everything in it when destroyed, and the database of the
// servers started on it (see test_database.h).
class TempDir {
 public:
  // On the PostgreSQL server under test, if any (see test_database.h).
  TempDir();
  // On this PostgreSQL server (a URL without a database), or SQLite when none.
  explicit TempDir(const std::optional<std::string>& postgres_server);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The servers' --database value.
  const std::string& database() const { return database_->url(); }
  bool on_postgres() const { return database_->is_postgres(); }

 private:
  std::filesystem::path path_;
  std::unique_ptr<TestDatabase> database_;
};

struct CommandResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class ServerProcess {
 public:
  // Starts the server with --data-dir and (unless `with_mail` is false)
  // --mail-dir under `dirs`, plus `extra` arguments; waits until it listens.
  ServerProcess(const TempDir& dirs, std::vector<std::string> extra = {}, bool with_mail = true);
  // Stops it with SIGTERM if it still runs.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::filesystem::path mail_dir() const { return dirs_.path() / "mail"; }
  std::filesystem::path data_dir() const { return dirs_.path() / "data"; }
  const std::string& database() const { return dirs_.database(); }
  // Everything the server wrote to standard error so far.
  std::string log() const;

  // SIGTERM without waiting.
  void send_stop_signal();
  // SIGTERM, then waits; returns the exit status (-1 if it did not exit normally).
  int terminate();
  // SIGKILL, then waits.
  void kill_hard();

 private:
  const TempDir& dirs_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::filesystem::path log_path_;
};

// Runs rezevo-server with `args` (after --data-dir/--mail-dir of `dirs`),
// feeding `input` on standard input.
CommandResult run_server_command(const TempDir& dirs, const std::vector<std::string>& args,
                                 const std::string& input = "");

// Waits up to `timeout_s` for a new file in `dir` that is not in `seen`,
// adds it to `seen` and returns its content.
std::optional<std::string> wait_for_mail(const std::filesystem::path& dir,
                                         std::vector<std::string>& seen, int timeout_s = 20);

}  // namespace rezevo::test
