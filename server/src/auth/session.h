// The auth context of a request: the bearer token resolved to the company,
// person and role of its session. Handlers scope every query by this
// company, never by an id the request carries.
#pragma once

#include <cstdint>
#include <string>

#include "http/router.h"
#include "store/accounts.h"

namespace rezevo::auth {

using AuthContext = store::SessionIdentity;

// Sessions end after this long without use.
inline constexpr std::int64_t kSessionIdleLimit = 90LL * 24 * 3600;

// The token of "Authorization: Bearer TOKEN", or "" when there is none.
std::string bearer_token(const http::Request& req);

// 401 "missing bearer token" or "session expired or revoked" unless the
// request carries a live session.
AuthContext require_session(store::AccountStore& accounts, const http::Request& req);

// 403 "your role (worker) cannot do this" for anyone but an admin.
void require_admin(const AuthContext& who);

}  // namespace rezevo::auth
