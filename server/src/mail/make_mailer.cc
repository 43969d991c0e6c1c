/*
 * Chooses the mailer from the configuration; a mail directory wins when both are set, and neither
 * gives null.
 */
#include "mail/maildir_mailer.h"
#include "mail/mailer.h"
#include "mail/smtp_mailer.h"

namespace rezevo::mail {

std::unique_ptr<Mailer> make_mailer(const config::Config& config) {
  if (config.mail_dir) return std::make_unique<MailDirMailer>(*config.mail_dir);
  if (config.smtp_url) return std::make_unique<SmtpMailer>(*config.smtp_url);
  return nullptr;
}

}  // namespace rezevo::mail
