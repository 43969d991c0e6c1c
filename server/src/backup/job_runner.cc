/*
 * Starts each backup job on its own thread while holding its claim in the store, and records in
 * the job's row how it ended. Finished threads are joined whenever a new job starts, and every
 * remaining thread is joined by the destructor.
 */
#include "backup/job_runner.h"

#include <iostream>

#include "backup/sealed_file.h"
#include "util/clock.h"
#include "util/ids.h"

namespace rezevo::backup {

JobRunner::~JobRunner() {
  const std::lock_guard lock(mutex_);
  for (auto& r : running_) r.thread.join();
}

std::optional<std::string> JobRunner::start(const std::string& company_id, const std::string& kind,
                                            JobWork work) {
  const auto id = util::new_uuid();
  // No claim means another job of this company holds one, so nothing is started.
  auto held = jobs_.start(company_id, id, kind, util::now_seconds());
  if (!held) return std::nullopt;
  const std::lock_guard lock(mutex_);
  // Reaps threads already ended while the lock is held, so running_ grows only by jobs still
  // alive.
  join_ended();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  running_.push_back(
      {std::thread([this, company_id, id, job_work = std::move(work), ended,
                    claim = std::shared_ptr<store::JobClaim>(std::move(held))]() mutable {
         run(company_id, id, job_work);
         claim.reset();  // only once the job's row says how it ended
         // Set last, so join_ended only joins a thread whose work and claim are already finished.
         ended->store(true);
       }),
       ended});
  return id;
}

void JobRunner::run(const std::string& company_id, const std::string& id, const JobWork& work) {
  try {
    const auto records = work([&](const char* stage) { jobs_.set_stage(company_id, id, stage); });
    jobs_.finish(company_id, id, records);
    return;
  } catch (const BackupError& e) {
    jobs_.fail(company_id, id, e.what());
    return;
  } catch (const std::exception& e) {
    std::cerr << "rezevo-server: job " << id << " failed: " << e.what() << std::endl;
  }
  try {
    jobs_.fail(company_id, id, "");
  } catch (const std::exception& e) {
    // The row stays running with no claim behind it, which reads as failed.
    std::cerr << "rezevo-server: job " << id << " could not be marked failed: " << e.what()
              << std::endl;
  }
}

void JobRunner::join_ended() {
  std::erase_if(running_, [](Running& r) {
    if (!r.ended->load()) return false;
    r.thread.join();
    return true;
  });
}

}  // namespace rezevo::backup
