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

void Throttle::check(const std::string& email, const std::string& client) {
  const auto since = util::now_seconds() - policy_.window_seconds;
  if (accounts_.count_failures(address_key(email), since) >= policy_.per_address ||
      accounts_.count_failures(client_key(client), since) >= policy_.per_client)
    throw http::HttpError(429, http::msg::kTooManyAttempts);
}

void Throttle::failed(const std::string& email, const std::string& client) {
  const auto now = util::now_seconds();
  const auto forget = now - policy_.window_seconds;
  accounts_.record_failure(address_key(email), now, forget);
  accounts_.record_failure(client_key(client), now, forget);
}

void Throttle::succeeded(const std::string& email) {
  accounts_.clear_failures(address_key(email));
}

}  // namespace rezevo::auth
