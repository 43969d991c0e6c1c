// Runs the visit reminders and the monthly statements on a thread of its own: every minute, and
// at once when a company's notice settings change, each company whose clock has passed its
// reminder time gets its run for tomorrow, once, and each whose date has reached its statement
// day gets that month's statements, once. Several processes may run it: the run is noted and every
// notice keyed in the same transaction, so a second process finds it done.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "store/store.h"

namespace rezevo::notices {

class Scheduler {
 public:
  Scheduler(store::Store& store, std::string public_url, std::function<void()> mail_queued);
  ~Scheduler();  // stops and joins
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void wake();

 private:
  void run();
  void run_due_companies();

  store::Store& store_;
  std::string public_url_;
  std::function<void()> mail_queued_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace rezevo::notices
