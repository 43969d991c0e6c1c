/*
 * Streams a zip archive through the sink without seeking back. begin writes a local header with a
 * zero CRC and zero sizes. write feeds bytes to raw deflate while updating the entry's CRC-32 and
 * sizes, and end_member finishes the stream and writes a data descriptor. offset_ counts every
 * byte emitted, so each entry records where its header starts. close must come last: it ends the
 * open member and writes the central directory and end record from entries_.
 */
#include "export/zip_writer.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace rezevo::open_export {
namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kFlags = 0x0808;  // sizes after the data; UTF-8 names
constexpr std::uint16_t kDeflate = 8;
// 2026-01-01 00:00 in DOS form: the files carry no meaningful time of their own.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;

// Little-endian, the byte order of every zip field. size is in bytes, so put(x, 0, 12) writes
// twelve zero bytes.
void put(std::string& out, std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 0xFFFFFFFF itself is refused as well, because zip readers take that value to mean the real one
// sits in ZIP64 fields.
std::uint64_t within_zip32(std::uint64_t v) {
  if (v >= std::numeric_limits<std::uint32_t>::max())
    throw std::runtime_error("an export above 4 GiB cannot be written without ZIP64");
  return v;
}

}  // namespace

ZipWriter::ZipWriter(Sink sink) : sink_(std::move(sink)) {}

ZipWriter::~ZipWriter() {
  // Frees the zlib state if the writer is destroyed in the middle of a member, for example after a
  // throw before close.
  if (open_) deflateEnd(&z_);
}

void ZipWriter::emit(std::string_view bytes) {
  sink_(bytes);
  offset_ += bytes.size();
}

void ZipWriter::begin(const std::string& name) {
  end_member();
  // crc32(0, nullptr, 0) is zlib's starting CRC. The offset recorded is where this member's local
  // header begins.
  entries_.push_back({name, static_cast<std::uint32_t>(crc32(0, nullptr, 0)), 0, 0, offset_});
  std::string header;
  put(header, 0x04034b50, 4);
  put(header, kVersion, 2);
  put(header, kFlags, 2);
  put(header, kDeflate, 2);
  put(header, kDosTime, 2);
  put(header, kDosDate, 2);
  put(header, 0, 12);  // CRC and sizes come after the data
  put(header, name.size(), 2);
  put(header, 0, 2);
  emit(header + name);
  // Reset before init, because deflateInit2 reads zalloc, zfree and opaque, which must be null to
  // select the defaults.
  z_ = {};
  // Negative window bits give raw deflate, with no zlib header or trailer, as a zip member needs.
  if (deflateInit2(&z_, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflate failed to start");
  open_ = true;
}

void ZipWriter::write(std::string_view bytes) {
  if (bytes.empty()) return;
  // begin must already have been called; bytes go to the member begun last.
  auto& e = entries_.back();
  e.crc = static_cast<std::uint32_t>(
      crc32(e.crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  e.unpacked += bytes.size();
  z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z_.avail_in = static_cast<uInt>(bytes.size());
  deflate_some(Z_NO_FLUSH);
}

void ZipWriter::deflate_some(int flush) {
  std::array<char, 64 << 10> buffer{};
  int status = Z_OK;
  do {
    z_.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z_.avail_out = static_cast<uInt>(buffer.size());
    status = deflate(&z_, flush);
    if (status == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
    const auto made = buffer.size() - z_.avail_out;
    entries_.back().packed += made;
    // Loops while a full buffer shows more output may be pending, and on finish until zlib reports
    // the stream ended.
    emit({buffer.data(), made});
  } while (z_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

void ZipWriter::end_member() {
  if (!open_) return;
  deflate_some(Z_FINISH);
  deflateEnd(&z_);
  open_ = false;
  const auto& e = entries_.back();
  std::string descriptor;
  put(descriptor, 0x08074b50, 4);
  put(descriptor, e.crc, 4);
  // Sizes are checked here, so the same values copied unchecked into the central directory are
  // already in range.
  put(descriptor, within_zip32(e.packed), 4);
  put(descriptor, within_zip32(e.unpacked), 4);
  emit(descriptor);
}

void ZipWriter::close() {
  end_member();
  // The central directory starts at the current offset, which the end record points to.
  const auto directory_at = offset_;
  std::string directory;
  for (const auto& e : entries_) {
    put(directory, 0x02014b50, 4);
    put(directory, kVersion, 2);
    put(directory, kVersion, 2);
    put(directory, kFlags, 2);
    put(directory, kDeflate, 2);
    put(directory, kDosTime, 2);
    put(directory, kDosDate, 2);
    put(directory, e.crc, 4);
    put(directory, e.packed, 4);
    put(directory, e.unpacked, 4);
    put(directory, e.name.size(), 2);
    put(directory, 0, 8);  // extra, comment, disk, internal attributes
    put(directory, 0, 4);  // external attributes
    put(directory, within_zip32(e.offset), 4);
    directory += e.name;
  }
  std::string end;
  put(end, 0x06054b50, 4);
  put(end, 0, 4);
  // The entries on this disk and in total, which are the same in a single-disk archive.
  put(end, entries_.size(), 2);
  put(end, entries_.size(), 2);
  put(end, directory.size(), 4);
  put(end, within_zip32(directory_at), 4);
  put(end, 0, 2);
  emit(directory + end);
}

}  // namespace rezevo::open_export
