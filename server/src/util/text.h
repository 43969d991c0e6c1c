// Small text rules shared by the request handlers: trimming, the e-mail
// address check and the keys that make names and addresses compare
// without regard to case.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// The number of characters (code points) of UTF-8 text: limits given in
// characters count "ł" once, not as its two bytes.
std::size_t char_count(std::string_view text);

// Whether every store can hold the text as it is: well-formed UTF-8 with no
// NUL character (PostgreSQL refuses both; a NUL would cut the text short).
bool is_storable_text(std::string_view text);

// The first `max` characters of UTF-8 text, never splitting a character.
std::string cut_chars(std::string_view text, std::size_t max);

// A sentence of the server-message list with its holes filled: each `{name}` named in `values`
// becomes its value; any other hole stays as it is.
std::string fill_holes(std::string_view sentence,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// Text from outside put into an e-mail: runs of white space and control
// characters fold to one space, and nothing that a mail program would turn
// into a link survives (none is given back when the text looks like one).
std::optional<std::string> mail_safe_phrase(std::string_view text);

}  // namespace rezevo::util
