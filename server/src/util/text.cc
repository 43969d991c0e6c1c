/*
 * Byte-level helpers for UTF-8 text. Trimming and ASCII lower-casing are the base of the e-mail
 * and name keys. Character counting and cutting skip continuation bytes without decoding, while
 * is_storable_text fully checks the encoding. The file also checks e-mail addresses, cleans
 * outside text before it goes into mail, and fills named holes in sentences. Only ASCII letters
 * are ever case-folded.
 */
#include "util/text.h"

#include <algorithm>
#include <cctype>

namespace rezevo::util {

namespace {
// The six ASCII white-space characters, tested directly so that the result never depends on the
// locale.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::string trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

bool is_valid_email(std::string_view email) {
  if (email.empty() || email.size() > 254) return false;
  for (const char c : email) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes at or below space, DEL, and characters that separate or quote addresses in mail
    // headers refuse the address; bytes of 0x80 and above pass.
    if (u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
        c == '\\' || c == '(' || c == ')')
      return false;
  }
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0 || email.find('@', at + 1) != std::string_view::npos)
    return false;
  const auto domain = email.substr(at + 1);
  const auto dot = domain.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size() &&
         domain.find("..") == std::string_view::npos && domain.front() != '.';
}

std::string normalize_email(std::string_view email) {
  return ascii_lower(trim(email));
}

std::string name_key(std::string_view name) {
  std::string folded;
  bool in_space = false;
  // Trimming first means only inner runs of white space can set the flag, so " ACME   windows "
  // folds to "acme windows".
  for (const char c : trim(name)) {
    if (is_space(c)) {
      in_space = true;
      continue;
    }
    if (in_space) folded.push_back(' ');
    in_space = false;
    folded.push_back(c);
  }
  return ascii_lower(folded);
}

namespace {
bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

// Counts every byte that is not of the form 10xxxxxx: "ł" (C5 82) counts once. Malformed input is
// counted without complaint.
std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation(c); }));
}

bool is_storable_text(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0) return false;
    // The sequence's length, the lead byte's bits of the code point, and the smallest code
    // point a sequence of that length may carry.
    struct Form {
      std::size_t length;
      unsigned bits;
      char32_t smallest;
    };
    // Lead bytes 0x80 to 0xc1 and 0xf5 to 0xff are refused: bare continuation bytes, the two leads
    // that could only start overlong two-byte forms, and leads beyond U+10FFFF.
    const Form form = lead < 0x80                    ? Form{1, 0x7fu, 0}
                      : lead >= 0xc2 && lead <= 0xdf ? Form{2, 0x1fu, 0x80}
                      : lead >= 0xe0 && lead <= 0xef ? Form{3, 0x0fu, 0x800}
                      : lead >= 0xf0 && lead <= 0xf4 ? Form{4, 0x07u, 0x10000}
                                                     : Form{0, 0, 0};
    if (form.length == 0) return false;
    const std::size_t length = form.length;
    const char32_t smallest = form.smallest;
    char32_t code = lead & form.bits;
    // A sequence cut off by the end of the text is refused before its bytes are read.
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if (!is_continuation(text[i + k])) return false;
      // For "é" (C3 A9), code starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9, which is at
      // least 0x80 and so passes.
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3fu);
    }
    // Overlong forms, UTF-16 surrogates and code points past Unicode's last.
    if (code < smallest || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
    i += length;
  }
  return true;
}

std::string cut_chars(std::string_view text, std::size_t max) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation(text[i])) continue;
    // The (max + 1)th lead byte marks the cut, so continuation bytes of the last kept character
    // stay. When max is 0, the result is empty.
    if (seen++ == max) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

std::optional<std::string> mail_safe_phrase(std::string_view text) {
  std::string out;
  bool gap = false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // A space goes in only before a later kept byte and only once output exists, so leading and
    // trailing runs leave nothing behind.
    if (u < 0x20 || u == 0x7f || c == ' ') {
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back(' ');
    gap = false;
    out.push_back(c);
  }
  // Any ':' refuses the text, which already covers "://"; "www" refuses it even inside a word.
  const std::string lower = ascii_lower(out);
  // A scheme, a "www.", an address or a dot between letters ("example.com") is
  // enough for mail programs to make a link of it.
  if (lower.find("://") != std::string::npos || lower.find("www") != std::string::npos ||
      lower.find('@') != std::string::npos || lower.find(':') != std::string::npos)
    return std::nullopt;
  // A dot with a letter or digit on both sides refuses the text: "acme.com" is refused, while
  // "acme. com" is not.
  for (std::size_t i = 1; i + 1 < lower.size(); ++i)
    if (lower[i] == '.' && std::isalnum(static_cast<unsigned char>(lower[i - 1])) &&
        std::isalnum(static_cast<unsigned char>(lower[i + 1])))
      return std::nullopt;
  return out;
}

std::string fill_holes(
    std::string_view sentence,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
  // One pass over the sentence, so a value that holds braces is never taken for a hole.
  std::string out;
  // A '{' with no later '}' ends the loop, and the rest is copied as it stands. With name=Ann, "Hi
  // {name}, {x}" gives "Hi Ann, {x}".
  while (!sentence.empty()) {
    const auto open = sentence.find('{');
    // When open is npos, this search also gives npos, so the check below covers both.
    const auto close = sentence.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    out += sentence.substr(0, open);
    const auto name = sentence.substr(open + 1, close - open - 1);
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const auto& value) { return value.first == name; });
    out += it == values.end() ? sentence.substr(open, close - open + 1) : it->second;
    sentence.remove_prefix(close + 1);
  }
  out += sentence;
  return out;
}

}  // namespace rezevo::util
