// Writes each e-mail as one RFC 5322 file NAME.eml in a directory, for
// development and tests. A file appears complete or not at all (written
// under a temporary name, then renamed).
#pragma once

#include <filesystem>

#include "mail/mailer.h"

namespace rezevo::mail {

class MailDirMailer final : public Mailer {
 public:
  explicit MailDirMailer(std::filesystem::path dir);
  void send(const std::string& envelope_from, const std::string& to,
            const std::string& message) override;

 private:
  std::filesystem::path dir_;
};

}  // namespace rezevo::mail
