// The one file inside a zip archive, read with zlib alone. Only the plainest archive is taken:
// exactly one member, stored or deflated, not encrypted, no ZIP64, its unpacked size within the
// limit and its CRC-32 right. The sizes the archive claims are never trusted for memory: the
// member is unpacked in pieces straight to `out`, counting as it goes.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace rezevo::import {

bool looks_like_zip(std::string_view bytes);

// Writes the member's bytes to `out`; throws backup::BackupError.
void unzip_single_member(std::string_view zip, std::size_t max_unpacked,
                         const std::function<void(std::string_view)>& out);

}  // namespace rezevo::import
