/*
 * Builds a glob matching one extension in any letter case by turning each letter into a bracket
 * pair, so "pdf" gives "*.[pP][dD][fF]".
 */
#include "bridge/file_pattern.h"

#include <cctype>

namespace rezevo::bridge {

std::string any_case_glob(std::string_view extension) {
  std::string glob = "*.";
  for (const char c : extension) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u) == 0) {
      glob += c;
      continue;
    }
    glob += '[';
    glob += static_cast<char>(std::tolower(u));
    glob += static_cast<char>(std::toupper(u));
    glob += ']';
  }
  return glob;
}

}  // namespace rezevo::bridge
