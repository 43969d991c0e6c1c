/*
 * Parses a zip archive held in memory and unpacks its members with zlib. The constructor finds the
 * end record by scanning backwards. It then walks the central directory once, checks each entry
 * and its local header, and records where that member's packed bytes start. unpack later reads
 * only those recorded offsets and sizes from the same byte view, so the view must stay alive as
 * long as the archive. Every multi-byte field goes through read_le, which throws ZipError for any
 * read past the end, so a truncated or lying archive fails as damaged instead of reading out of
 * bounds.
 */
#include "import/zip_archive.h"

#include <zlib.h>

#include <array>

namespace rezevo::import {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
// These are the fixed sizes of the end record, the local header and the central entry, before
// their variable-length name, extra and comment fields.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kCentralSize = 46;

// This is the shared exit for every structural fault; [[noreturn]] lets callers use it inside
// conditions without a fallback value.
[[noreturn]] void damaged() {
  throw ZipError(ZipError::Reason::kDamaged, "damaged zip archive");
}

// Little-endian fields, each read only after its bounds are checked.
std::uint32_t read_le(std::string_view bytes, std::size_t at, int size) {
  // The first test keeps the subtraction from wrapping when `at` is already past the end.
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(size)) damaged();
  std::uint32_t v = 0;
  // Bytes are folded from the highest address down, so the byte at `at` ends up least significant:
  // the bytes 01 02 give 0x0201.
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

std::size_t end_of_directory(std::string_view zip) {
  // The end record sits in the last 22 bytes plus a comment of at most 64 KiB.
  if (zip.size() < kEndSize) damaged();
  std::size_t end = zip.size() - kEndSize;
  // `lowest` is the earliest start the comment limit allows, or 0 when the file is shorter than
  // that; a 100-byte file is searched from offset 78 down to 0.
  const std::size_t lowest = zip.size() > kEndSize + 0xFFFF ? zip.size() - kEndSize - 0xFFFF : 0;
  while (read_le(zip, end, 4) != kEndOfDirectory) {
    // Reaching `lowest` without a match means there is no end record; the test comes before the
    // decrement, so `end` never wraps below zero.
    if (end == lowest) damaged();
    --end;
  }
  return end;
}

}  // namespace

// This checks only the first four bytes against the local-header signature; true does not mean the
// archive will parse, and input under four bytes gives false.
bool looks_like_zip(std::string_view bytes) {
  return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

ZipArchive::ZipArchive(std::string_view zip) : zip_(zip) {
  const auto end = end_of_directory(zip);
  const auto count = read_le(zip, end + 10, 2);
  // One disk only, and a count the archive cannot have inflated to make us loop.
  if (read_le(zip, end + 4, 2) != 0 || read_le(zip, end + 8, 2) != count) damaged();
  if (count > kMaxMembers) damaged();
  // This is where the central directory starts; each entry's offset is checked as it is read, not
  // here.
  std::size_t at = read_le(zip, end + 16, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (read_le(zip, at, 4) != kCentralHeader) damaged();
    Member m;
    // Bit 0 of these flags marks an encrypted member, which is refused below.
    const auto flags = read_le(zip, at + 8, 2);
    m.method = static_cast<std::uint16_t>(read_le(zip, at + 10, 2));
    m.crc = read_le(zip, at + 16, 4);
    m.packed_size = read_le(zip, at + 20, 4);
    const auto unpacked_size = read_le(zip, at + 24, 4);
    const auto name_size = read_le(zip, at + 28, 2);
    const auto extra_size = read_le(zip, at + 30, 2);
    const auto comment_size = read_le(zip, at + 32, 2);
    // This is the offset of the member's local header, used only after its signature is checked
    // below.
    const std::size_t local = read_le(zip, at + 42, 4);
    // `at` is already known to be in range from the signature read, so this only checks that the
    // name fits.
    if (zip.size() - at < kCentralSize + name_size) damaged();
    m.name = std::string(zip.substr(at + kCentralSize, name_size));
    // find runs before this entry is added, so a duplicate name is refused and find can never see
    // two members of one name.
    if ((flags & 1) != 0 || (m.method != 0 && m.method != 8) || m.packed_size == 0xFFFFFFFF ||
        unpacked_size == 0xFFFFFFFF || read_le(zip, local, 4) != kLocalHeader || find(m.name))
      damaged();
    // The data follows the local header's own name and extra fields, whose lengths are read there,
    // not taken from the central entry.
    m.data_at = local + kLocalSize + read_le(zip, local + 26, 2) + read_le(zip, local + 28, 2);
    // After this, every recorded member's packed bytes lie wholly inside the buffer, which unpack
    // relies on.
    if (m.data_at > zip.size() || zip.size() - m.data_at < m.packed_size) damaged();
    members_.push_back(std::move(m));
    // This advances past the central entry's variable fields to the next entry.
    at += kCentralSize + name_size + extra_size + comment_size;
  }
}

const ZipArchive::Member* ZipArchive::find(std::string_view name) const {
  // This is a linear search, bounded by the kMaxMembers limit the constructor enforces.
  for (const auto& m : members_)
    if (m.name == name) return &m;
  return nullptr;
}

void ZipArchive::unpack(const Member& m, std::size_t max_unpacked,
                        const std::function<void(std::string_view)>& out) const {
  const auto packed = zip_.substr(m.data_at, m.packed_size);
  std::size_t total = 0;
  // crc32 with a null buffer yields the starting value for a running checksum.
  uLong crc = crc32(0, nullptr, 0);
  // Every piece passes here. The size limit is checked before `out` sees the piece, but the CRC is
  // compared only at the end, so `out` may already hold bytes of a member later found damaged.
  const auto emit = [&](const char* data, std::size_t size) {
    total += size;
    if (total > max_unpacked) throw ZipError(ZipError::Reason::kTooLarge, "zip member too large");
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size));
    out({data, size});
  };
  if (m.method == 0) {
    // In pieces too, so the reader's work per call stays small.
    for (std::size_t at = 0; at < packed.size(); at += 64 << 10)
      emit(packed.data() + at, std::min<std::size_t>(64 << 10, packed.size() - at));
  } else {
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header, which is how zip members store
    // it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflate failed to start");
    // The cast only satisfies zlib's non-const pointer type; inflate reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::array<char, 64 << 10> buffer{};
    int status = Z_OK;
    try {
      // Z_OK means more may follow. Z_STREAM_END still carries its last output, which is emitted
      // before the loop ends. Any other status, including no progress on truncated input, stops
      // without emitting and is reported as damaged below.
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
    if (status != Z_STREAM_END) damaged();
  }
  // For stored members this is the only check of the bytes themselves.
  if (crc != m.crc) damaged();
}

}  // namespace rezevo::import
