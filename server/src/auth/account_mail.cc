/*
 * Builds the two link e-mails as queue entries. Each one joins a greeting, the link and its
 * lifetime. The name and company in the text pass through mail_safe_phrase first, and a missing or
 * empty result falls back to a generic wording.
 */
#include "auth/account_mail.h"

#include "util/text.h"

namespace rezevo::auth {

namespace {
// Names come from whoever signed up: only a plain one-line phrase, with
// nothing a mail program would turn into a link, goes into a mail.
std::string greeting(const Recipient& to) {
  // Both a rejected name (nullopt) and an empty one give the bare "Hello," line.
  const auto name = util::mail_safe_phrase(to.name);
  return !name || name->empty() ? "Hello,\n\n" : "Hello " + *name + ",\n\n";
}

std::string company_phrase(const Recipient& to) {
  // If the first company's name is rejected or empty, the text says "your company".
  const auto company = util::mail_safe_phrase(to.company);
  return !company || company->empty() ? "your company" : *company;
}
}  // namespace

store::OutgoingMail verify_mail(const std::string& public_url, const Recipient& to,
                                const std::string& token) {
  // The token goes into the query string as given, so new_token must produce URL-safe text.
  return {to.email, "Confirm your email address for Orvella! Rezevo",
          greeting(to) + "please confirm your email address for " + company_phrase(to) +
              " on Orvella! Rezevo by opening this link:\n\n" + public_url + "/?verify=" + token +
              "\n\nThe link works for 24 hours. If you did not ask for this, ignore this "
              "email.\n"};
}

// The text promises single use and a one-hour life. The store's reset redemption and
// kResetLinkSeconds have to keep those promises.
store::OutgoingMail reset_mail(const std::string& public_url, const Recipient& to,
                               const std::string& token) {
  return {to.email, "Choose a new Orvella! Rezevo password",
          greeting(to) +
              "someone asked to reset the password of this email address on "
              "Orvella! Rezevo. To choose a new password, open this link:\n\n" +
              public_url + "/?reset=" + token +
              "\n\nThe link works for 1 hour and only once. If you did not ask for this, "
              "ignore this email: your password stays as it is.\n"};
}

}  // namespace rezevo::auth
