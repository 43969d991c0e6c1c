// Checks on JSON text before it is parsed. A value is copied, compared and
// written out recursively, so text nested deeper than a small bound is
// refused before it becomes a value at all.
#pragma once

#include <cstddef>
#include <string_view>

namespace rezevo::http {

// Deeper than any body a device sends: a push is an object of a list of
// changes whose patch holds at most a list of plain values.
inline constexpr std::size_t kMaxJsonDepth = 32;

// The deepest nesting of arrays and objects in the text (strings skipped).
std::size_t json_depth(std::string_view text);

}  // namespace rezevo::http
