/*
 * Throttles sign-in through two cooperating layers. An in-process table of busy clients lets one
 * attempt per client run at a time. Failure counts in the store then decide whether that attempt
 * may go on. A SignInAttempt takes the client's turn, checks the counts, and then either records a
 * failure or clears the pair's failures. It gives the turn back when destroyed.
 */
#include "auth/throttle.h"

#include <condition_variable>
#include <mutex>
#include <set>

#include "http/errors.h"
#include "http/messages.h"
#include "util/clock.h"

namespace rezevo::auth {

namespace {

// The clients whose sign-in attempt is being checked in this process.
class ClientTurns {
 public:
  // Sleeps until no other attempt holds this client; the predicate form rechecks after every wake,
  // so spurious wake-ups are harmless.
  void take(const std::string& client) {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !busy_.contains(client); });
    busy_.insert(client);
  }
  void give_back(const std::string& client) {
    {
      const std::lock_guard lock(mutex_);
      busy_.erase(client);
    }
    // Waiters for every client share one condition variable, so notify_all is needed: notify_one
    // might wake only a waiter for some other client, who would sleep again while this client's
    // waiter never wakes.
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::set<std::string> busy_;
};

ClientTurns& client_turns() {
  // One table per process, built once on first use and shared by every attempt.
  static ClientTurns turns;
  return turns;
}

}  // namespace

void take_attempt(store::AccountStore& accounts, const std::string& key, int limit,
                  std::int64_t window_seconds, const char* sentence) {
  const auto now = util::now_seconds();
  // Counts attempts since now minus the window against `limit`, and passes a second bound,
  // kAttemptMemorySeconds back, beyond which attempts need not be kept.
  if (!accounts.take_attempt(key, now, now - window_seconds, limit, now - kAttemptMemorySeconds))
    throw http::HttpError(429, sentence);
}

SignInAttempt::Turn::Turn(std::string client_key) : client_key_(std::move(client_key)) {
  client_turns().take(client_key_);
}

SignInAttempt::Turn::~Turn() {
  client_turns().give_back(client_key_);
}

// Members are built in declaration order, so client_key_ exists before turn_ copies it. The turn
// is taken before counting, so a parallel attempt from the same client waits here until this one
// has recorded its failure or finished. If the 429 below is thrown, turn_ is already built, so its
// destructor still gives the turn back.
SignInAttempt::SignInAttempt(store::AccountStore& accounts, const std::string& email,
                             const std::string& client, ThrottlePolicy policy)
    : accounts_(accounts),
      client_key_("client:" + client),
      pair_key_("login:" + email + " " + client),
      turn_(client_key_) {
  const auto since = util::now_seconds() - policy.window_seconds;
  // With the default policy, a fifth failure at one login from one client within 15 minutes makes
  // the count 5, so the sixth attempt is refused.
  if (accounts_.count_failures(client_key_, since) >= policy.per_client ||
      accounts_.count_failures(pair_key_, since) >= policy.per_login_and_client)
    throw http::HttpError(429, http::msg::kTooManyAttempts);
}

void SignInAttempt::failed() {
  const auto now = util::now_seconds();
  // Both failures are written before the throw, so the turn, given back as the object unwinds,
  // never frees a waiting attempt before the counts include this failure.
  accounts_.record_failure(client_key_, now, now - kAttemptMemorySeconds);
  accounts_.record_failure(pair_key_, now, now - kAttemptMemorySeconds);
  throw http::HttpError(401, http::msg::kWrongLogin);
}

void SignInAttempt::succeeded() {
  // Only the pair's failures are cleared; the client's own count keeps limiting guesses at other
  // logins.
  accounts_.clear_failures(pair_key_);
}

}  // namespace rezevo::auth
