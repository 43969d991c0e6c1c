/*
 * Runs the notice work on one background thread: the constructor starts it, wake() cuts the
 * minute's wait short, and the destructor sets stopping_, notifies and joins. Each pass reads the
 * signing key once, then opens one write transaction per due company, so that company's reminders
 * and statements commit together. mail_queued_ is called once, after a pass that queued anything.
 */
#include "notices/scheduler.h"

#include <chrono>
#include <iostream>

#include "notices/company_notices.h"
#include "store/store_error.h"
#include "util/clock.h"

namespace rezevo::notices {

Scheduler::Scheduler(store::Store& store, std::string public_url, std::function<void()> mail_queued)
    : store_(store),
      public_url_(std::move(public_url)),
      mail_queued_(std::move(mail_queued)),
      thread_([this] { run(); }) {}

Scheduler::~Scheduler() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void Scheduler::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

void Scheduler::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // Cleared while the lock is held and before the run, so a wake() that arrives during the run
    // is kept and the wait below returns at once.
    woken_ = false;
    lock.unlock();
    run_due_companies();
    lock.lock();
    // The predicate guards against spurious wakeups; with neither flag set, the thread sleeps up
    // to 60 seconds.
    cv_.wait_for(lock, std::chrono::seconds(60), [this] { return woken_ || stopping_; });
  }
}

void Scheduler::run_due_companies() {
  try {
    const NoticeServer server{store_, public_url_, store_.notices().signing_key()};
    bool mailed = false;
    for (const auto& company : store_.notices().scheduled_companies()) {
      const auto now = util::now_seconds();
      // Companies with nothing due are skipped without opening a write transaction.
      if (!reminders_due_for(company.settings, company.reminders_for, now) &&
          !statements_due_for(company.settings, company.statements_for, now))
        continue;
      const auto tx = store_.sync_records().write(company.company_id);
      const bool reminded = run_reminders_when_due(server, *tx, company.company_id, now);
      const bool stated = run_statements_when_due(server, *tx, company.company_id, now);
      tx->commit();
      mailed = mailed || reminded || stated;
    }
    if (mailed) mail_queued_();
  } catch (const store::StoreError& e) {
    std::cerr << "customer reminders and statements not run: " << e.what() << '\n';
  }
}

}  // namespace rezevo::notices
