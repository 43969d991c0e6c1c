/*
 * Unpacks a gzip-compressed ustar archive into a folder and reads a tree's marker file. gunzip
 * inflates the whole archive into memory, up to 1 GiB. unpack_package then walks the 512-byte
 * headers, checking checksum, magic, size and mode. It maps each path below the single top folder
 * with inside_top, then makes folders or writes files created with O_EXCL. The walk stops at the
 * first all-zero block; running out of data first, or any bad entry, fails the whole package.
 */
#include "update/package.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "state/text_file.h"

namespace rezevo::update {
namespace {

constexpr std::size_t kBlock = 512;
constexpr std::size_t kMaxUnpacked = std::size_t{1} << 30;

// The whole archive inflated from gzip, or nothing when it is not gzip or too large.
std::optional<std::string> gunzip(std::string_view gz) {
  z_stream z{};
  // Adding 16 to the window bits of 15 makes zlib expect a gzip header and trailer rather than a
  // zlib stream.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  z.avail_in = static_cast<uInt>(gz.size());
  std::string out;
  int rc = Z_OK;
  while (rc == Z_OK) {
    const std::size_t at = out.size();
    // Output grows 256 KiB at a time. After each inflate the unused tail is cut, so out holds
    // exactly the bytes produced so far.
    out.resize(at + 256 * 1024);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = 256 * 1024;
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (out.size() > kMaxUnpacked) rc = Z_MEM_ERROR;
  }
  // The result counts as whole only when the stream ended and no input follows it, so trailing
  // bytes or a second gzip member are refused.
  const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

std::string field(const char* header, std::size_t offset, std::size_t size) {
  const char* start = header + offset;
  return std::string(start, strnlen(start, size));
}

// Leading spaces are skipped, a NUL or space ends the number, and a non-octal digit or an empty
// field gives nothing. For example "0000644\0" reads as 420.
std::optional<std::uint64_t> octal(const char* header, std::size_t offset, std::size_t size) {
  std::uint64_t value = 0;
  bool any = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = header[offset + i];
    if (c == ' ' && !any) continue;
    if (c == '\0' || c == ' ') break;
    // Checked before multiplying, so value * 8 + 7 cannot wrap.
    if (c < '0' || c > '7' || value > (UINT64_MAX >> 3)) return std::nullopt;
    value = value * 8 + static_cast<std::uint64_t>(c - '0');
    any = true;
  }
  if (!any) return std::nullopt;
  return value;
}

// The byte sum of the whole header, with the eight checksum bytes at 148 counted as spaces, must
// equal the octal value stored there.
bool checksum_holds(const char* header) {
  const auto stored = octal(header, 148, 8);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return stored && *stored == sum;
}

// The entry's path below the top folder ("" for the top folder itself), or nothing when the
// path leaves it or is not plain.
std::optional<std::filesystem::path> inside_top(std::string path) {
  if (path.starts_with("./")) path.erase(0, 2);
  while (path.ends_with('/')) path.pop_back();
  std::filesystem::path relative;
  std::size_t start = 0;
  bool first = true;
  // The loop runs once past the last slash to take the final segment. An empty segment, from "//"
  // or a leading "/", is refused, so absolute paths fail. "<top>/bin/rezevo" gives "bin/rezevo",
  // and "<top>" alone gives an empty path.
  while (start <= path.size()) {
    const auto slash = std::min(path.find('/', start), path.size());
    const auto segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    if (first) {
      if (segment != kPackageTop) return std::nullopt;
      first = false;
    } else {
      relative /= segment;
    }
    start = slash + 1;
  }
  return relative;
}

std::optional<std::string> write_file(const std::filesystem::path& file, std::string_view bytes,
                                      mode_t mode) {
  // O_EXCL refuses a name that already exists, such as a duplicate entry, and O_NOFOLLOW refuses a
  // symbolic link.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return std::string(std::strerror(errno)) + ": " + file.string();
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size() && error == 0) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<std::size_t>(n);
  }
  // On disk before the tree is put in place, so a crash never leaves a half-written program.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return std::string(std::strerror(error)) + ": " + file.string();
  return std::nullopt;
}

std::optional<std::string> make_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return ec.message() + ": " + folder.string();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> unpack_package(std::string_view archive,
                                          const std::filesystem::path& into) {
  const auto tar = gunzip(archive);
  if (!tar) return "The package is not a gzip-compressed archive.";
  const std::string bad = "The package is not a tar archive of the program.";
  std::size_t at = 0;
  bool ended = false;
  while (at + kBlock <= tar->size()) {
    const char* header = tar->data() + at;
    if (std::all_of(header, header + kBlock, [](char c) { return c == 0; })) {
      ended = true;
      break;
    }
    if (!checksum_holds(header) || std::memcmp(header + 257, "ustar", 5) != 0) return bad;
    const auto size = octal(header, 124, 12);
    const auto mode = octal(header, 100, 8);
    // Written as a subtraction from the remaining length so it cannot overflow; the entry's data
    // must fit inside the inflated archive.
    if (!size || !mode || *size > tar->size() - at - kBlock) return bad;
    const std::string prefix = field(header, 345, 155);
    const std::string name = field(header, 0, 100);
    const auto relative = inside_top(prefix.empty() ? name : prefix + "/" + name);
    if (!relative) return "The package holds a path outside its folder.";
    const char type = header[156];
    const std::string_view bytes(header + kBlock, *size);
    std::optional<std::string> error;
    if (type == '5') {
      error = make_folder(into / *relative);
    } else if ((type == '0' || type == '\0') && !relative->empty()) {
      error = make_folder((into / *relative).parent_path());
      // Only permission bits within 0755 are kept, and owner read and write are always added. For
      // example 04777 becomes 0755 and 0444 becomes 0644.
      if (!error) error = write_file(into / *relative, bytes, (*mode & 0755) | 0600);
    } else {
      return "The package holds something other than files and folders.";
    }
    if (error) return error;
    // Data is padded to whole blocks. A 1000-byte file takes two blocks, so the next header starts
    // 512 + 1024 bytes on.
    at += kBlock + (*size + kBlock - 1) / kBlock * kBlock;
  }
  if (!ended) return bad;
  return std::nullopt;
}

std::optional<PackageMarker> read_marker(const std::filesystem::path& tree) {
  const auto text = state::read_small_file(tree / kPackageMarker, 4096);
  if (!text) return std::nullopt;
  PackageMarker marker;
  std::size_t start = 0;
  while (start < text->size()) {
    auto end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    const std::string_view line(text->data() + start, end - start);
    // A repeated key keeps its last value; any other line is ignored.
    if (line.starts_with("version=")) marker.version = line.substr(8);
    if (line.starts_with("platform=")) marker.platform = line.substr(9);
    start = end + 1;
  }
  if (marker.version.empty() || marker.platform.empty()) return std::nullopt;
  return marker;
}

}  // namespace rezevo::update
