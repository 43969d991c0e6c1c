#include "state/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace rezevo::state {
namespace {

// Writes everything to an open descriptor; returns errno or 0.
int write_all(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// The new contents go to a fresh file beside `file`, reach the disk, and only then take its
// name, so a crash or a full disk leaves the old file whole. Returns errno or 0.
int replace_whole(const std::filesystem::path& file, std::string_view text, mode_t mode) {
  const std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX"));
  std::vector<char> tmp(pattern.begin(), pattern.end());
  tmp.push_back('\0');
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = write_all(fd, text);
  if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.data(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.data());
    return error;
  }
  // The rename itself is kept by flushing the folder that holds the name.
  const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

}  // namespace

std::optional<std::string> write_file(const std::filesystem::path& file,
                                      std::string_view contents) {
  // A file being replaced keeps its permissions.
  struct stat old {};
  const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const int error = replace_whole(file, contents, mode);
  if (error == 0) return std::nullopt;
  return std::string(std::strerror(error)) + ": " + file.string();
}

bool replace_file(const std::filesystem::path& file, std::string_view text, mode_t mode) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return replace_whole(file, text, mode) == 0;
}

std::optional<std::string> read_small_file(const std::filesystem::path& file, std::size_t limit) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return std::nullopt;
  }
  return text;
}

}  // namespace rezevo::state
