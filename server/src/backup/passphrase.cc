/*
 * Checks a new backup passphrase and reads one given to open a backup. A new passphrase must pass
 * its length limits and a guessability test. That test works on the passphrase reduced to
 * lower-case letters and digits. A given passphrase is only percent-decoded and checked for
 * presence and maximum length.
 */
#include "backup/passphrase.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "backup/messages.h"
#include "http/errors.h"
#include "util/text.h"

namespace rezevo::backup {
namespace {

// The most common passwords of at least 12 characters, as lower-case letters and digits only.
constexpr std::array<std::string_view, 12> kCommon = {
    "123456789012",  "1234567890123",    "12345678901234", "qwertyuiopas",
    "qwertyuiop123", "passwordpassword", "password1234",   "password12345",
    "iloveyou1234",  "letmeinletmein",   "abcdefghijkl",   "abc123abc123"};

std::string letters_and_digits(std::string_view text) {
  std::string out;
  // Bytes of 0x80 and above are kept, so characters outside ASCII still count towards variety;
  // punctuation and spaces are dropped.
  for (const char c : util::ascii_lower(text))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80)
      out += c;
  return out;
}

// The same short piece over and over ("abcabcabcabc"), whatever its length.
bool repeats_one_piece(std::string_view text) {
  // Tries every piece length that divides the text: for "abcabcabcabc", a piece of 3 divides 12,
  // and each character equals the one three places back.
  for (std::size_t piece = 1; piece <= text.size() / 2; ++piece) {
    if (text.size() % piece != 0) continue;
    bool same = true;
    for (std::size_t i = piece; same && i < text.size(); ++i) same = text[i] == text[i - piece];
    if (same) return true;
  }
  return false;
}

// A run of neighbouring characters, up or down ("abcdefghijkl", "987654321098").
bool is_sequence(std::string_view text) {
  if (text.size() < 2) return true;
  // The direction is fixed by the first two characters; each later step must match it.
  const int step = text[1] - text[0];
  if (step != 1 && step != -1) return false;
  for (std::size_t i = 2; i < text.size(); ++i) {
    const int d = text[i] - text[i - 1];
    // Digits may wrap, 9 to 0 going up or 0 to 9 going down: "987654321098" passes as a downward
    // run.
    if (d != step && !(text[i - 1] == '9' && text[i] == '0') &&
        !(text[i - 1] == '0' && text[i] == '9'))
      return false;
  }
  return true;
}

bool easy_to_guess(const std::string& passphrase) {
  const auto core = letters_and_digits(passphrase);
  // Fewer than four distinct characters is easy: "aaaabbbbcccc" has three. A passphrase of
  // punctuation only reduces to an empty core and is refused here.
  if (std::set<char>(core.begin(), core.end()).size() < 4) return true;
  if (repeats_one_piece(core) || is_sequence(core)) return true;
  return std::find(kCommon.begin(), kCommon.end(), core) != kCommon.end();
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void check_new_passphrase(const std::string& passphrase) {
  if (passphrase.empty()) throw http::HttpError(422, msg::kEnterAPassphrase);
  const auto chars = util::char_count(passphrase);
  // Length is checked in characters as util::char_count counts them, not in bytes.
  if (chars < kMinPassphraseChars) throw http::HttpError(422, msg::kTooShort);
  if (chars > kMaxPassphraseChars) throw http::HttpError(422, msg::kTooLong);
  if (easy_to_guess(passphrase)) throw http::HttpError(422, msg::kTooEasy);
}

std::string given_passphrase(const std::string& header_value) {
  // Opening an existing backup applies no minimum or guessability rule, only presence and the
  // maximum length.
  const auto passphrase = percent_decode(header_value);
  if (!passphrase || passphrase->empty()) throw http::HttpError(422, msg::kEnterThePassphrase);
  if (util::char_count(*passphrase) > kMaxPassphraseChars)
    throw http::HttpError(422, msg::kTooLong);
  return *passphrase;
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A '%' needs two characters after it: "%4" at the end gives none.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // "a%20b" decodes to "a b"; a '+' is left as it is.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace rezevo::backup
