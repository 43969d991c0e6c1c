// The e-mails that carry one-time links: confirming an address (valid 24
// hours) and choosing a new password (valid 1 hour). Links open the web
// client at the public URL with ?verify=TOKEN or ?reset=TOKEN.
#pragma once

#include <cstdint>
#include <string>

#include "store/mail_queue.h"

namespace rezevo::auth {

inline constexpr std::int64_t kVerifyLinkSeconds = 24 * 3600;
inline constexpr std::int64_t kResetLinkSeconds = 3600;

struct Recipient {
  std::string email;
  std::string name;
  std::string company;
};

store::OutgoingMail verify_mail(const std::string& public_url, const Recipient& to,
                                const std::string& token);
store::OutgoingMail reset_mail(const std::string& public_url, const Recipient& to,
                               const std::string& token);

}  // namespace rezevo::auth
