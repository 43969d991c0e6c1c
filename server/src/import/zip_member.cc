#include "import/zip_member.h"

#include <zlib.h>

#include <array>
#include <cstdint>

#include "backup/messages.h"
#include "backup/sealed_file.h"

namespace rezevo::import {
namespace {

using backup::BackupError;

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocalSize = 30;

[[noreturn]] void refuse() {
  throw BackupError(backup::msg::kNotBackupOrDamaged);
}

// Little-endian fields, each read only after its bounds are checked.
std::uint32_t read_le(std::string_view bytes, std::size_t at, int size) {
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(size)) refuse();
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

struct Member {
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t packed_size = 0;
  std::size_t data_at = 0;
};

Member find_member(std::string_view zip) {
  // The end record sits in the last 22 bytes plus a comment of at most 64 KiB.
  if (zip.size() < kEndSize) refuse();
  std::size_t end = zip.size() - kEndSize;
  const std::size_t lowest = zip.size() > kEndSize + 0xFFFF ? zip.size() - kEndSize - 0xFFFF : 0;
  while (read_le(zip, end, 4) != kEndOfDirectory) {
    if (end == lowest) refuse();
    --end;
  }
  if (read_le(zip, end + 8, 2) != 1 || read_le(zip, end + 10, 2) != 1) refuse();
  const std::size_t central = read_le(zip, end + 16, 4);
  if (read_le(zip, central, 4) != kCentralHeader) refuse();
  Member m;
  const auto flags = read_le(zip, central + 8, 2);
  m.method = static_cast<std::uint16_t>(read_le(zip, central + 10, 2));
  m.crc = read_le(zip, central + 16, 4);
  m.packed_size = read_le(zip, central + 20, 4);
  const auto unpacked_size = read_le(zip, central + 24, 4);
  const std::size_t local = read_le(zip, central + 42, 4);
  if ((flags & 1) != 0 || (m.method != 0 && m.method != 8) || m.packed_size == 0xFFFFFFFF ||
      unpacked_size == 0xFFFFFFFF || read_le(zip, local, 4) != kLocalHeader)
    refuse();
  m.data_at = local + kLocalSize + read_le(zip, local + 26, 2) + read_le(zip, local + 28, 2);
  if (m.data_at > zip.size() || zip.size() - m.data_at < m.packed_size) refuse();
  return m;
}

}  // namespace

bool looks_like_zip(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

void unzip_single_member(std::string_view zip, std::size_t max_unpacked,
                         const std::function<void(std::string_view)>& out) {
  const auto m = find_member(zip);
  const auto packed = zip.substr(m.data_at, m.packed_size);
  std::size_t total = 0;
  uLong crc = crc32(0, nullptr, 0);
  const auto emit = [&](const char* data, std::size_t size) {
    total += size;
    if (total > max_unpacked) throw BackupError(backup::msg::kTooLarge);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    out({data, size});
  };
  if (m.method == 0) {
    emit(packed.data(), packed.size());
  } else {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflate failed to start");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::array<char, 64 << 10> buffer{};
    int status = Z_OK;
    try {
      while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        emit(buffer.data(), buffer.size() - z.avail_out);
      }
    } catch (...) {
      inflateEnd(&z);
      throw;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) refuse();
  }
  if (crc != m.crc) refuse();
}

}  // namespace rezevo::import
