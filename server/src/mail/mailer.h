// Delivering one formatted e-mail: to a directory of files (--mail-dir)
// or through an SMTP server (--smtp). Both throw MailError on failure; the
// dispatcher retries later, unless the failure is permanent (the receiving
// server refused the address or the message for good).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "config/config.h"

namespace rezevo::mail {

class MailError : public std::runtime_error {
 public:
  explicit MailError(const std::string& what, bool permanent = false)
      : std::runtime_error(what), permanent_(permanent) {}
  bool permanent() const { return permanent_; }

 private:
  bool permanent_;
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
