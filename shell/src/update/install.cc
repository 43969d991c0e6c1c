/*
 * Installs a new package tree in place of the installed one, puts the old tree back, and cleans up
 * leftovers. install_package takes an exclusive flock on a lock file beside the tree and unpacks
 * into a fresh folder beside it. It checks and syncs that folder, then swaps it with the tree in
 * one renameat2 exchange. The staging guard is then told to keep its path, which now holds the old
 * tree. The guards are destroyed in reverse order of construction, so a failed install's folder is
 * removed while the lock is still held.
 */
#include "update/install.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "update/package.h"

namespace rezevo::update {
namespace {

namespace fs = std::filesystem;

std::string staging_prefix(const fs::path& tree) {
  // For a tree named "app" this gives ".app.update-". remove_leftovers matches on this same
  // prefix, so the staging names and the cleanup stay in step.
  return "." + tree.filename().string() + ".update-";
}

// An flock on the lock file beside the tree, released when this goes.
class TreeLock {
 public:
  // The lock file sits in the tree's parent rather than inside the tree, because the tree's path
  // is swapped by an install. With wait false, LOCK_NB makes a held lock fail at once.
  TreeLock(const fs::path& tree, bool wait) {
    const auto file = tree.parent_path() / ("." + tree.filename().string() + ".lock");
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
      ::close(std::exchange(fd_, -1));
    }
  }
  ~TreeLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TreeLock(const TreeLock&) = delete;
  TreeLock& operator=(const TreeLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A new, empty folder beside the tree; removed with its contents unless kept.
class StagingFolder {
 public:
  explicit StagingFolder(const fs::path& tree) {
    // mkdtemp replaces the trailing XXXXXX in place through name.data(). On failure path_ stays
    // empty, which install_package checks.
    std::string name = (tree.parent_path() / (staging_prefix(tree) + "XXXXXX")).string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~StagingFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    if (!path_.empty() && !kept_) fs::remove_all(path_, ec);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const fs::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  fs::path path_;
  bool kept_ = false;
};

std::string system_error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::optional<std::string> check_unpacked(const fs::path& unpacked, std::string_view version,
                                          std::string_view platform) {
  const auto marker = read_marker(unpacked);
  if (!marker) return "The package has no marker file.";
  if (marker->version != version || marker->platform != platform) {
    return "The package holds " + marker->version + " for " + marker->platform + ", not " +
           std::string(version) + " for " + std::string(platform) + ".";
  }
  const auto program = unpacked / kPackageProgram;
  std::error_code ec;
  if (!fs::is_regular_file(program, ec) || ::access(program.c_str(), X_OK) != 0) {
    return "The package holds no runnable program.";
  }
  return std::nullopt;
}

// One rename that swaps the two paths' contents.
bool exchange(const fs::path& a, const fs::path& b) {
  // Both paths must exist and lie on one filesystem for the exchange to succeed.
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

}  // namespace

// Symlinks are resolved first, so a program started through a link still finds its tree. For
// example, /x/tree/bin/rezevo gives /x/tree, and only when the middle folder is "bin" and /x/tree
// has a readable marker.
std::optional<fs::path> installed_tree(const fs::path& program) {
  std::error_code ec;
  const auto real = fs::canonical(program, ec);
  if (ec || real.filename() != fs::path(kPackageProgram).filename()) return std::nullopt;
  const auto tree = real.parent_path().parent_path();
  if (real.parent_path().filename() != "bin" || !read_marker(tree)) return std::nullopt;
  return tree;
}

Installed install_package(const fs::path& tree, std::string_view archive, std::string_view version,
                          std::string_view platform) {
  const TreeLock lock(tree, true);
  if (!lock.held()) return {system_error("Cannot lock " + tree.parent_path().string()), {}};
  StagingFolder staging(tree);
  if (staging.path().empty()) {
    return {system_error("Cannot make a folder beside " + tree.string()), {}};
  }
  // Every failure from here to the exchange returns early, so the staging guard deletes the
  // partial folder and the tree is untouched.
  if (auto error = unpack_package(archive, staging.path())) return {std::move(*error), {}};
  if (auto error = check_unpacked(staging.path(), version, platform)) {
    return {std::move(*error), {}};
  }
  if (!sync_folder(staging.path())) {
    return {system_error("Cannot write " + staging.path().string()), {}};
  }
  if (!exchange(staging.path(), tree)) {
    return {system_error("Cannot put the new version in place of " + tree.string()), {}};
  }
  // The old tree, now at the staging path, stays until the new program has started.
  staging.keep();
  // The result is ignored, since the exchange has already taken effect.
  sync_folder(tree.parent_path());
  return {{}, staging.path()};
}

bool put_back(const fs::path& tree, const fs::path& previous) {
  const TreeLock lock(tree, true);
  return lock.held() && exchange(previous, tree);
}

void remove_leftovers(const fs::path& tree) {
  // Cleanup does not wait for the lock. While another copy holds it, its staging folder may be in
  // use, so cleanup is left for a later start.
  const TreeLock lock(tree, false);
  if (!lock.held()) return;
  const auto prefix = staging_prefix(tree);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(tree.parent_path(), ec)) {
    if (entry.path().filename().string().starts_with(prefix)) fs::remove_all(entry.path(), ec);
  }
}

}  // namespace rezevo::update
