// Failed sign-ins are counted per address and per client (its IP address)
// over a window; past the limit every attempt is refused with 429, even
// with the right password, until old failures age out of the window. The
// counts live in the store, so every server process sees the same ones.
#pragma once

#include <string>

#include "store/accounts.h"

namespace rezevo::auth {

struct ThrottlePolicy {
  int per_address = 5;
  int per_client = 30;
  std::int64_t window_seconds = 15 * 60;
};

class Throttle {
 public:
  Throttle(store::AccountStore& accounts, ThrottlePolicy policy = {})
      : accounts_(accounts), policy_(policy) {}

  // 429 "too many failed attempts; try again later" when either is over.
  void check(const std::string& email, const std::string& client);
  void failed(const std::string& email, const std::string& client);
  // A successful sign-in forgets the address's failures.
  void succeeded(const std::string& email);

 private:
  store::AccountStore& accounts_;
  ThrottlePolicy policy_;
};

}  // namespace rezevo::auth
