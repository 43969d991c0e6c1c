// Delivers the store's mail queue on a thread of its own: at once when told
// that mail was queued, and every half minute for retries. A failed message
// is tried again with a growing delay (one minute, doubling, at most an
// hour) and given up after ten attempts, or at once when the receiving
// server refuses it for good; the error stays in the queue row for the
// operator. Stopping leaves undelivered mail queued for next start.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "mail/mailer.h"
#include "store/mail_queue.h"

namespace rezevo::mail {

class Dispatcher {
 public:
  Dispatcher(store::MailQueueStore& queue, Mailer& mailer, std::string from);
  ~Dispatcher();  // stops and joins
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  void wake();

 private:
  void run();
  void deliver_due();

  store::MailQueueStore& queue_;
  Mailer& mailer_;
  std::string from_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace rezevo::mail
