/*
 * Writes an uploaded file, or the single member of a zip, into a fresh temporary file that the
 * object owns; the destructor closes and removes that file.
 */
#include "import/private_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "import/zip_member.h"

namespace rezevo::import {

PrivateCopy::PrivateCopy(std::string_view bytes) {
  auto path = (std::filesystem::temp_directory_path() / "rezevo-import-XXXXXX").string();
  fd_ = mkostemp(path.data(), O_CLOEXEC);  // mode 0600
  if (fd_ < 0) throw std::runtime_error("cannot make a private copy of an imported file");
  // Set only once the file exists, so the cleanup always has a real name to remove.
  path_ = path;
  const auto write_all = [this](std::string_view piece) {
    while (!piece.empty()) {
      // write may take only part of the piece; the loop sends the rest, and a result of 0 or -1
      // ends the copy with an error.
      const auto n = write(fd_, piece.data(), piece.size());
      if (n <= 0) throw std::runtime_error("cannot write the private copy of an imported file");
      piece.remove_prefix(static_cast<std::size_t>(n));
    }
  };
  try {
    if (looks_like_zip(bytes))
      unzip_single_member(bytes, kMaxUnpacked, write_all);
    else
      write_all(bytes);
  } catch (...) {
    // A constructor that throws runs no destructor, so the partial file is closed and removed
    // here.
    close(fd_);
    unlink(path_.c_str());
    throw;
  }
}

PrivateCopy::~PrivateCopy() {
  close(fd_);
  unlink(path_.c_str());
}

}  // namespace rezevo::import
