// Background jobs of restores and imports, as rows in the store so that any server process can
// answer a device's polling. One job per company runs at a time. A job counts as running only
// while its runner holds its claim: a process that dies (even by SIGKILL) loses the claim with
// it, and the job is then reported, and stored, as failed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rezevo::store {

struct BackupJob {
  std::string id;
  std::string kind;   // "restore", "import" or "export"
  std::string state;  // "running", "done" or "error"
  std::string stage;  // "unlock", "check", "replace" or "write" while running
  std::int64_t records = 0;
  std::string message;  // why it failed; may be empty
};

// Held by the runner for as long as its job runs.
class JobClaim {
 public:
  virtual ~JobClaim() = default;
};

class BackupJobStore {
 public:
  virtual ~BackupJobStore() = default;

  // Stores a running job and claims it, unless another job of the company still runs.
  virtual std::unique_ptr<JobClaim> start(const std::string& company_id, const std::string& id,
                                          const std::string& kind, std::int64_t now) = 0;
  virtual void set_stage(const std::string& company_id, const std::string& id,
                         const std::string& stage) = 0;
  virtual void finish(const std::string& company_id, const std::string& id,
                      std::int64_t records) = 0;
  virtual void fail(const std::string& company_id, const std::string& id,
                    const std::string& message) = 0;
  // The company's job; a running one whose runner is gone comes back failed.
  virtual std::optional<BackupJob> get(const std::string& company_id, const std::string& id) = 0;
};

}  // namespace rezevo::store
