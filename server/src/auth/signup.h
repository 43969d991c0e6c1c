// Creating a company with its first admin, shared by POST
// /auth/register-company and the create-company command. The checks throw
// http::HttpError carrying the server's sentences; with e-mail set up the
// admin must confirm the address through an e-mailed link first.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "store/accounts.h"

namespace rezevo::auth {

struct SignupForm {
  std::string company_name;
  std::string name;
  std::string email;
  std::string password;
};

struct SignupResult {
  std::string company_id;
  std::string user_id;
  std::string email;  // as stored
};

// `public_url` set: queue the confirmation e-mail and leave the address
// unconfirmed; unset: the address counts as confirmed. Every check, the free
// name and address included, comes before the slow password hash; `admit`
// (when given) runs after the checks and may refuse by throwing.
SignupResult create_company(store::AccountStore& accounts, const SignupForm& form,
                            const std::optional<std::string>& public_url,
                            const std::function<void()>& admit = {});

// Refusals shared with the people routes: 400 "invalid email", and the
// password length as a field error on `field`.
std::string checked_email(const std::string& email);
void check_password_length(const std::string& password, const std::string& field);

}  // namespace rezevo::auth
