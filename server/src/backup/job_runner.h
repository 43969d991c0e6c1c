// Runs restore and import jobs, each on a thread of its own, while their rows in the store tell
// any server process how far they got. The runner waits for its jobs when it goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "store/backup_jobs.h"

namespace rezevo::backup {

// Moves the job to a stage ("unlock", "check", "replace").
using StageReport = std::function<void(const char* stage)>;
// A job's work: gives the number of records it wrote; throws BackupError to fail with its
// sentence.
using JobWork = std::function<std::int64_t(const StageReport&)>;

class JobRunner {
 public:
  explicit JobRunner(store::BackupJobStore& jobs) : jobs_(jobs) {}
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Starts the company's job and gives its id; none while another job of the company runs.
  std::optional<std::string> start(const std::string& company_id, const std::string& kind,
                                   JobWork work);

 private:
  struct Running {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  void run(const std::string& company_id, const std::string& id, const JobWork& work);
  void join_ended();

  store::BackupJobStore& jobs_;
  std::mutex mutex_;
  std::vector<Running> running_;
};

}  // namespace rezevo::backup
