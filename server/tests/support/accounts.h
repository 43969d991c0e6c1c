// Test support: the usual account steps against a test server.
#pragma once

#include <string>

#include "support/api_client.h"
#include "support/test_database.h"

namespace rezevo::test {

inline constexpr const char* kPassword = "correct horse 1";

struct Session {
  std::string token;
  std::string tenant_id;
  std::string user_id;
};

// The body of a company registration with an admin "Ann Smith" and kPassword.
nlohmann::json registration(const std::string& company, const std::string& email);

// Creates a company on a server without e-mail (which signs its admin in at
// once); fails the test on refusal.
Session sign_up(Api& api, const std::string& company, const std::string& email);

// Signs in; fails the test unless a session is answered.
Session sign_in(Api& api, const std::string& email, const std::string& password = kPassword);

// Adds a person as `admin`; returns their id.
std::string add_person(Api& api, const Session& admin, const std::string& name,
                       const std::string& email, const std::string& role);

// The token of the first "?verify=" or "?reset=" link in an e-mail.
std::string link_token(const std::string& mail, const std::string& kind);

}  // namespace rezevo::test
