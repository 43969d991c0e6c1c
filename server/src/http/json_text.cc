/*
 * Measures how deep arrays and objects nest in JSON text with a single scan. Brackets inside
 * strings, including after escaped quotes, are skipped, so over-deep text can be refused before it
 * is parsed.
 */
#include "http/json_text.h"

#include <algorithm>

namespace rezevo::http {

std::size_t json_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace rezevo::http
