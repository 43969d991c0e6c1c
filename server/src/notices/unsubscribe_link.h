// The unsubscribe link of a notice: a token that names one company and one customer and does one
// thing, turning that customer's notices off. It is signed with the server's key (HMAC-SHA-256),
// expires, and is never a session: nothing else accepts it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rezevo::notices {

inline constexpr std::int64_t kLinkLifetime = 180LL * 24 * 3600;

struct LinkTarget {
  std::string company_id;
  std::string customer_id;
  std::string language;  // for the page the link opens
};

std::string make_link_token(const std::string& key, const LinkTarget& target,
                            std::int64_t expires_at);

// The target, when the token is one of ours, whole and not expired at `now`.
std::optional<LinkTarget> read_link_token(const std::string& key, const std::string& token,
                                          std::int64_t now);

// What the store keeps of a used token.
std::string link_token_hash(const std::string& token);

}  // namespace rezevo::notices
