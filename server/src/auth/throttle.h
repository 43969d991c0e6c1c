// Limits on attempts, kept in the store so every server process sees the
// same counts.
//
// Sign-in counts failures only, per client (its address block, see
// http::client_block) and per login and client together, and refuses with
// 429 before any password hash once either is over its limit: a flood of
// guesses costs the server no hashing, and one client's guesses at a login
// lock only that client out of it, never the person signing in elsewhere.
// One client's attempts are checked one at a time in this process, so
// parallel guesses cannot all pass the limit before any has failed, and
// parallel right passwords wait their turn instead of being refused.
#pragma once

#include <cstdint>
#include <string>

#include "store/accounts.h"

namespace rezevo::auth {

// How long any attempt is remembered at all; every window is shorter.
inline constexpr std::int64_t kAttemptMemorySeconds = 24 * 3600;

// Takes one attempt under `key`; throws 429 with `sentence` when `limit`
// were made in the last `window_seconds`.
void take_attempt(store::AccountStore& accounts, const std::string& key, int limit,
                  std::int64_t window_seconds, const char* sentence);

struct ThrottlePolicy {
  int per_login_and_client = 5;
  int per_client = 30;
  std::int64_t window_seconds = 15 * 60;
};

// One sign-in attempt of `email` from `client` (an address block); holds the
// client's turn while alive.
class SignInAttempt {
 public:
  // 429 "too many failed attempts; try again later" when the client, or the
  // client at this login, is over its limit.
  SignInAttempt(store::AccountStore& accounts, const std::string& email, const std::string& client,
                ThrottlePolicy policy = {});

  // A wrong password or unknown login: counted, then 401 "wrong email or password".
  [[noreturn]] void failed();
  // A right password clears this client's failures at this login.
  void succeeded();

 private:
  // The client's turn: waits for it, gives it back when destroyed.
  class Turn {
   public:
    explicit Turn(std::string client_key);
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    std::string client_key_;
  };

  store::AccountStore& accounts_;
  std::string client_key_;
  std::string pair_key_;
  Turn turn_;
};

}  // namespace rezevo::auth
