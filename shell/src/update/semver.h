// Semantic versions (semver.org 2.0): reading and precedence. Build metadata ("+...") is read
// but plays no part in the order, as the standard says.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::update {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers; empty for a release

  std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const { return (*this <=> other) == 0; }
};

// Nothing when the text is not a semantic version (a leading "v" is not accepted either).
std::optional<Version> parse_version(std::string_view text);

}  // namespace rezevo::update
