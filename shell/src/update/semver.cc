/*
 * Parses semantic versions and orders them. parse_version checks and drops build metadata after
 * "+", takes pre-release identifiers after the first "-", and requires exactly three numeric core
 * parts. Ordering compares the core numbers first. Next comes whether there is a pre-release, then
 * the identifiers pairwise, and finally their count.
 */
#include "update/semver.h"

#include <charconv>

namespace rezevo::update {
namespace {

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool identifier_chars(std::string_view s) {
  return !s.empty() &&
         s.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") ==
             std::string_view::npos;
}

// A numeric part: digits without a leading zero, small enough to hold.
std::optional<std::uint64_t> number(std::string_view s) {
  // "0" passes but "01" does not; from_chars refuses a value that does not fit 64 bits.
  if (!all_digits(s) || (s.size() > 1 && s.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "1..2" gives three parts with an empty middle one, which every caller
// then refuses.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = s.find(sep, start);
    parts.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool an = all_digits(a);
  const bool bn = all_digits(b);
  if (an && bn) {
    // Without leading zeros a longer digit string is the larger number, so "10" ranks above "9".
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros
    return a <=> b;
  }
  // A numeric identifier ranks below an alphanumeric one.
  if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
  // Byte order, so "Z" sorts before "a".
  return a <=> b;
}

}  // namespace

std::strong_ordering Version::operator<=>(const Version& other) const {
  if (auto c = major <=> other.major; c != 0) return c;
  if (auto c = minor <=> other.minor; c != 0) return c;
  if (auto c = patch <=> other.patch; c != 0) return c;
  // A pre-release comes before its release.
  if (pre.empty() != other.pre.empty()) {
    return pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  for (std::size_t i = 0; i < pre.size() && i < other.pre.size(); ++i) {
    if (auto c = compare_identifier(pre[i], other.pre[i]); c != 0) return c;
  }
  // When one list is a prefix of the other, the longer one ranks higher: 1.0.0-alpha <
  // 1.0.0-alpha.1.
  return pre.size() <=> other.pre.size();
}

std::optional<Version> parse_version(std::string_view text) {
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto part : split(text.substr(plus + 1), '.')) {
      if (!identifier_chars(part)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  std::string_view pre;
  // Only the first "-" splits, so "1.0.0-rc-1" has the one identifier "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    if (pre.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]);
  const auto minor = number(core[1]);
  const auto patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  Version v{*major, *minor, *patch, {}};
  if (!pre.empty()) {
    for (auto part : split(pre, '.')) {
      if (!identifier_chars(part) || (all_digits(part) && !number(part))) return std::nullopt;
      v.pre.emplace_back(part);
    }
  }
  return v;
}

}  // namespace rezevo::update
