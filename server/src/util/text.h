// Small text rules shared by the request handlers: trimming, the e-mail
// address check and the keys that make names and addresses compare
// without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace rezevo::util {

std::string trim(std::string_view text);

// ASCII lower case; other bytes (UTF-8 sequences) are kept as they are.
std::string ascii_lower(std::string_view text);

// A plausible single address: local@domain.tld, no spaces or control
// characters, at most 254 bytes. Deliberately simple: the confirmation
// e-mail is the real test.
bool is_valid_email(std::string_view email);

// The form an address is stored and looked up in: trimmed, lower case.
std::string normalize_email(std::string_view email);

// The key that makes company names unique ignoring case and spacing:
// trimmed, inner runs of white space folded to one space, lower case.
std::string name_key(std::string_view name);

}  // namespace rezevo::util
