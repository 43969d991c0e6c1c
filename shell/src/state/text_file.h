// Small file helpers shared by the shell's own files and the page's file writing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace rezevo::state {

// Writes `contents` (text or bytes) to `file`, creating or replacing it whole: a temporary file
// beside it is written, flushed to disk and renamed over it, so the old file survives any
// failure. A replaced file keeps its permissions. Returns the failure text.
std::optional<std::string> write_file(const std::filesystem::path& file, std::string_view contents);

// The same, creating `file`'s folder when missing; the new file gets `mode`. Returns false on
// failure.
bool replace_file(const std::filesystem::path& file, std::string_view text, mode_t mode);

// The whole file, or nothing when it cannot be read or is larger than `limit` bytes.
std::optional<std::string> read_small_file(const std::filesystem::path& file, std::size_t limit);

}  // namespace rezevo::state
