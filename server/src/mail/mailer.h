// Delivering one formatted e-mail: to a directory of files (--mail-dir)
// or through an SMTP server (--smtp). Both throw MailError on failure; the
// dispatcher retries later.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "config/config.h"

namespace rezevo::mail {

class MailError : public std::runtime_error {
 public:
  explicit MailError(const std::string& what) : std::runtime_error(what) {}
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  virtual void send(const std::string& envelope_from, const std::string& to,
                    const std::string& message) = 0;
};

// The mailer the configuration asks for, or none when e-mail is not set up.
std::unique_ptr<Mailer> make_mailer(const config::Config& config);

}  // namespace rezevo::mail
