/*
 * Turns the Authorization header into a session identity, and checks the admin role. Each route
 * that needs a session calls require_session, and an admin-only route then also passes its result
 * to require_admin.
 */
#include "auth/session.h"

#include <cctype>

#include "auth/tokens.h"
#include "http/errors.h"
#include "http/messages.h"
#include "util/clock.h"

namespace rezevo::auth {

std::string bearer_token(const http::Request& req) {
  const auto value = req.raw.get_header_value("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // A header of just "Bearer " or shorter counts as no token.
  if (value.size() <= kScheme.size()) return {};
  // The scheme name is case-insensitive.
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(value[i])) !=
        std::tolower(static_cast<unsigned char>(kScheme[i])))
      return {};
  // The rest is returned as-is, with no trimming, so extra spaces become part of the token and
  // will not match.
  return value.substr(kScheme.size());
}

AuthContext require_session(store::AccountStore& accounts, const http::Request& req) {
  const auto token = bearer_token(req);
  if (token.empty()) throw http::HttpError(401, http::msg::kMissingToken);
  // The session is looked up by the token's hash. The store also applies the 90-day idle limit,
  // measured from now.
  auto who = accounts.resolve_session(token_hash(token), util::now_seconds(), kSessionIdleLimit);
  if (!who) throw http::HttpError(401, http::msg::kSessionExpired);
  return *who;
}

void require_admin(const AuthContext& who) {
  // The comparison is exact and case-sensitive. Any other role, including an empty one, gets 403
  // with the role named.
  if (who.role != "admin")
    throw http::HttpError(403, "your role (" + who.role + ") cannot do this");
}

}  // namespace rezevo::auth
