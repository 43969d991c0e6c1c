// A file from outside, copied where only this process can reach it (mode 0600, a fresh name in
// the temporary folder) and removed when the copy goes. A zipped file is unpacked into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rezevo::import {

// The most a zipped file may unpack to.
inline constexpr std::size_t kMaxUnpacked = 512u << 20;

class PrivateCopy {
 public:
  // Copies `bytes`, unpacking them first when they are a zip archive of one file; throws
  // backup::BackupError for an archive that is not one plain file within kMaxUnpacked.
  explicit PrivateCopy(std::string_view bytes);
  ~PrivateCopy();
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace rezevo::import
