// The one file inside a zip archive, as the standalone import takes it: exactly one member
// (import/zip_archive.h says which archives are read at all).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "import/zip_archive.h"

namespace rezevo::import {

// Writes the member's bytes to `out`; throws backup::BackupError.
void unzip_single_member(std::string_view zip, std::size_t max_unpacked,
                         const std::function<void(std::string_view)>& out);

}  // namespace rezevo::import
