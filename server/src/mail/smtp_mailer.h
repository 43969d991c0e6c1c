// Sends e-mail through an SMTP server with libcurl: smtp:// upgrades with
// STARTTLS when the server offers it, smtps:// is TLS from the start. User
// and password come from the URL and are never logged; with them, STARTTLS
// is required, so a relay (or anyone between) that offers none never sees
// the password. A 5xx answer to a recipient or to the message is a permanent
// failure (the address or the message is refused for good); every other
// failure is temporary.
#pragma once

#include "mail/mailer.h"

namespace rezevo::mail {

class SmtpMailer final : public Mailer {
 public:
  explicit SmtpMailer(std::string url);
  void send(const std::string& envelope_from, const std::string& to,
            const std::string& message) override;

 private:
  std::string url_;
  long tls_;  // CURLOPT_USE_SSL
};

}  // namespace rezevo::mail
