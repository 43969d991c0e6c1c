#include "auth/account_mail.h"

namespace rezevo::auth {

namespace {
std::string greeting(const Recipient& to) {
  return to.name.empty() ? "Hello,\n\n" : "Hello " + to.name + ",\n\n";
}
}  // namespace

store::OutgoingMail verify_mail(const std::string& public_url, const Recipient& to,
                                const std::string& token) {
  return {to.email, "Confirm your email address for Orvella! Rezevo",
          greeting(to) + "please confirm your email address for " + to.company +
              " on Orvella! Rezevo by opening this link:\n\n" + public_url + "/?verify=" + token +
              "\n\nThe link works for 24 hours. If you did not ask for this, ignore this "
              "email.\n"};
}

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
