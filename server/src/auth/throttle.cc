#include "auth/throttle.h"

#include "http/errors.h"
#include "http/messages.h"
#include "util/clock.h"

namespace rezevo::auth {

namespace {
std::string address_key(const std::string& email) {
  return "email:" + email;
}
std::string client_key(const std::string& client) {
  return "client:" + client;
}
}  // namespace

void take_attempt(store::AccountStore& accounts, const std::string& key, int limit,
                  std::int64_t window_seconds, const char* sentence) {
  const auto now = util::now_seconds();
  if (!accounts.take_attempt(key, now, now - window_seconds, limit, now - kAttemptMemorySeconds))
    throw http::HttpError(429, sentence);
}

void Throttle::begin(const std::string& email) {
  take_attempt(accounts_, address_key(email), policy_.per_address, policy_.window_seconds,
               http::msg::kTooManyAttempts);
}

void Throttle::failed(const std::string& client) {
  const auto now = util::now_seconds();
  const auto key = client_key(client);
  accounts_.record_failure(key, now, now - kAttemptMemorySeconds);
  if (accounts_.count_failures(key, now - policy_.window_seconds) > policy_.per_client)
    throw http::HttpError(429, http::msg::kTooManyAttempts);
  throw http::HttpError(401, http::msg::kWrongLogin);
}

void Throttle::succeeded(const std::string& email) {
  accounts_.clear_failures(address_key(email));
}

}  // namespace rezevo::auth
