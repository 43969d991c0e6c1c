// Limits on attempts, kept in the store so every server process sees the
// same counts.
//
// Sign-in: each attempt takes one of the address's five tries in the window
// before its password is checked, so parallel guesses cannot all slip under
// the limit; a successful sign-in gives them back. Past the limit every
// attempt for that address is refused with 429, even with the right password,
// until old tries age out of the window. Failures are also counted per client
// (its IP address): past that limit a wrong password answers 429, but a right
// one still signs in, so one client behind a shared address cannot lock
// everyone else out.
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
  int per_address = 5;
  int per_client = 30;
  std::int64_t window_seconds = 15 * 60;
};

class Throttle {
 public:
  Throttle(store::AccountStore& accounts, ThrottlePolicy policy = {})
      : accounts_(accounts), policy_(policy) {}

  // Before the password is checked: 429 "too many failed attempts; try
  // again later" when the address has no tries left.
  void begin(const std::string& email);
  // A wrong password: throws 401 "wrong email or password", or 429 once the
  // client is over its own limit.
  [[noreturn]] void failed(const std::string& client);
  // A successful sign-in gives the address its tries back.
  void succeeded(const std::string& email);

 private:
  store::AccountStore& accounts_;
  ThrottlePolicy policy_;
};

}  // namespace rezevo::auth
