/*
 * Runs a background thread that drains the mail queue. run waits on a condition variable for a
 * wake, a stop or a 30-second timeout. Each pass of deliver_due claims due rows in batches,
 * formats and sends each one, and records either success or the next try time. The mutex guards
 * only the two flags and delivery runs unlocked, so wake and the destructor never wait on a send.
 */
#include "mail/dispatcher.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "mail/message.h"
#include "store/store_error.h"
#include "util/clock.h"
#include "util/ids.h"

namespace rezevo::mail {

namespace {
constexpr int kMaxAttempts = 10;
constexpr std::int64_t kLeaseSeconds = 300;
// This is the retry time stored for given-up rows, far beyond any real clock.
constexpr std::int64_t kNever = std::int64_t{1} << 62;

std::int64_t retry_delay(int attempts) {
  // With `attempts` 1 the delay is 120 s, with 3 it is 480 s, and from 6 on it is capped at 3600;
  // the inner min keeps the shift small.
  return std::min<std::int64_t>(std::int64_t{60} << std::min(attempts, 6), 3600);
}
}  // namespace

Dispatcher::Dispatcher(store::MailQueueStore& queue, Mailer& mailer, std::string from)
    : queue_(queue), mailer_(mailer), from_(std::move(from)), thread_([this] { run(); }) {}

Dispatcher::~Dispatcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void Dispatcher::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  cv_.notify_all();
}

void Dispatcher::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // The flag is cleared before delivering, so a wake that arrives during a pass makes the wait
    // below return at once for another pass.
    woken_ = false;
    lock.unlock();
    deliver_due();
    lock.lock();
    cv_.wait_for(lock, std::chrono::seconds(30), [this] { return woken_ || stopping_; });
  }
}

void Dispatcher::deliver_due() {
  try {
    for (;;) {
      const auto now = util::now_seconds();
      // Claims up to 20 rows at a time, each leased for five minutes; the loop ends when a claim
      // returns none.
      const auto batch = queue_.claim_due(now, now + kLeaseSeconds, 20);
      if (batch.empty()) return;
      for (const auto& queued : batch) {
        // The text after the first '@' of the sender address is the Message-ID domain; without an
        // '@', npos plus one is 0 and the whole address is used.
        const auto domain = address_of(from_).substr(address_of(from_).find('@') + 1);
        const auto from =
            queued.mail.from_name ? mailbox(*queued.mail.from_name, address_of(from_)) : from_;
        const auto text = format_message(from, queued.mail, now, util::new_uuid() + "@" + domain);
        try {
          mailer_.send(address_of(from_), queued.mail.to, text);
          queue_.mark_sent(queued.id, util::now_seconds());
        } catch (const MailError& e) {
          const int attempts = queued.attempts + 1;
          std::cerr << "mail " << queued.id << " not delivered (attempt " << attempts
                    << "): " << e.what() << '\n';
          // A permanent refusal and the tenth failure both stop retries.
          const bool given_up = e.permanent() || attempts >= kMaxAttempts;
          queue_.mark_failed(
              queued.id, given_up ? kNever : util::now_seconds() + retry_delay(attempts), e.what());
        }
      }
    }
  } catch (const store::StoreError& e) {
    // A store failure ends the whole pass; the next wake or timeout tries again.
    std::cerr << "mail queue unavailable: " << e.what() << '\n';
  }
}

}  // namespace rezevo::mail
