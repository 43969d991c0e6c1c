/*
 * Checks a company sign-up form in a fixed order and creates the company with its first admin.
 * Name, email, person name and password are validated first. An availability check follows, then
 * the optional admit callback. The slow password hash comes next, and one store call writes
 * everything. That final write checks the name and email again, so a race between two sign-ups
 * still yields 409 rather than duplicates.
 */
#include "auth/signup.h"

#include "auth/account_mail.h"
#include "auth/passwords.h"
#include "auth/tokens.h"
#include "http/errors.h"
#include "http/messages.h"
#include "util/clock.h"
#include "util/ids.h"
#include "util/text.h"

namespace rezevo::auth {

namespace {
constexpr std::size_t kMaxNameLength = 200;

void check_name_length(const std::string& value, const std::string& field) {
  // Length is counted in characters, so for example 200 multi-byte letters are accepted even
  // though they take more than 200 bytes.
  if (util::char_count(value) > kMaxNameLength)
    throw http::HttpError(422, {{{"body", field}, "at most 200 characters"}});
}

void refuse_taken(store::CreateCompanyOutcome outcome) {
  switch (outcome) {
    case store::CreateCompanyOutcome::name_taken:
      throw http::HttpError(409, http::msg::kCompanyNameTaken);
    case store::CreateCompanyOutcome::email_taken:
      throw http::HttpError(409, http::msg::kAccountExists);
    case store::CreateCompanyOutcome::created:
      return;
  }
}
}  // namespace

std::string checked_email(const std::string& email) {
  const auto normalized = util::normalize_email(email);
  // Normalizing before validating means the stored and compared address is always the normalized
  // form.
  if (!util::is_valid_email(normalized)) throw http::HttpError(400, http::msg::kInvalidEmail);
  return normalized;
}

void check_password_length(const std::string& password, const std::string& field) {
  // The minimum is counted in characters and the maximum in bytes. For example, 300 four-byte
  // characters is 1200 bytes, which is over the 1024 limit.
  if (util::char_count(password) < kMinPasswordLength)
    throw http::HttpError(422, {{{"body", field}, "the password must be at least 10 characters"}});
  if (password.size() > kMaxPasswordLength)
    throw http::HttpError(422, {{{"body", field}, "the password is too long"}});
}

SignupResult create_company(store::AccountStore& accounts, const SignupForm& form,
                            const std::optional<std::string>& public_url,
                            const std::function<void()>& admit) {
  const auto company_name = util::trim(form.company_name);
  if (company_name.empty()) throw http::HttpError(400, http::msg::kCompanyNameNeeded);
  check_name_length(company_name, "company_name");
  const auto email = checked_email(form.email);
  auto name = util::trim(form.name);
  if (name.empty()) throw http::HttpError(422, {{{"body", "name"}, "field required"}});
  check_name_length(name, "name");
  check_password_length(form.password, "password");
  // The company name is compared by name_key, so names differing only as name_key ignores are
  // taken. An email that already has a login gives 409 before the hash is computed.
  refuse_taken(accounts.company_free(util::name_key(company_name), email));
  // admit may throw, for example when sign-ups are throttled, and that stops the sign-up before
  // any hash or write.
  if (admit) admit();

  const auto now = util::now_seconds();
  const store::NewCompany company{util::new_uuid(), company_name, util::name_key(company_name),
                                  now};
  const store::NewUser admin{util::new_uuid(),        email, name, hash_password(form.password),
                             !public_url.has_value(), now};
  std::optional<store::NewAccountToken> token;
  std::optional<store::OutgoingMail> mail;
  // The token and mail are built together and only when a link base exists, so the store receives
  // both or neither.
  if (public_url) {
    const auto secret = new_token();
    token = store::NewAccountToken{token_hash(secret), store::TokenPurpose::verify_email, admin.id,
                                   now, now + kVerifyLinkSeconds};
    mail = verify_mail(*public_url, {email, name, company_name}, secret);
  }
  // Checked again as it is written: another sign-up may have taken them meanwhile.
  refuse_taken(accounts.create_company(company, admin, token, mail));
  // The returned email is the normalized one, which the caller echoes back to the client.
  return {company.id, admin.id, email};
}

}  // namespace rezevo::auth
