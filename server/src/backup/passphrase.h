// The passphrase of a backup: the rules a new one must meet, and reading one from a header.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::backup {

inline constexpr std::size_t kMinPassphraseChars = 12;
inline constexpr std::size_t kMaxPassphraseChars = 1024;

// Refuses (HttpError 422) a passphrase for a new backup that is missing, too short, too long or
// easy to guess.
void check_new_passphrase(const std::string& passphrase);

// The passphrase given to open a backup, from the percent-encoded header; refuses (422) one
// that is missing or longer than any backup's.
std::string given_passphrase(const std::string& header_value);

// Percent-decoding of a URI component; none when an escape is malformed.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace rezevo::backup
