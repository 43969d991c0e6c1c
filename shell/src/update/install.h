// Installing a package in place of the running program's tree.
//
// The program runs from an unpacked package tree (see package.h), e.g.
// ~/.local/opt/orvella-rezevo/bin/rezevo. A new version is unpacked into a new folder beside the
// tree, checked, and exchanged with the tree in one rename (renameat2 RENAME_EXCHANGE), so the
// tree's path holds either the whole old program or the whole new one. The old tree stays
// beside it under the new folder's name until the next start removes it. A lock file beside the
// tree keeps two running copies from installing or cleaning up at the same time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::update {

// The package tree that holds the program at `program` (…/<tree>/bin/rezevo with the
// tree's marker file), or nothing for a program that was not installed from a package.
std::optional<std::filesystem::path> installed_tree(const std::filesystem::path& program);

// Unpacks the archive beside `tree`, checks that it is `version` for `platform` with a
// runnable program, and puts it in the tree's place. On failure the tree is as it was.
struct Installed {
  std::string error;               // empty on success
  std::filesystem::path previous;  // where the old tree now is, on success
};
Installed install_package(const std::filesystem::path& tree, std::string_view archive,
                          std::string_view version, std::string_view platform);

// Puts the old tree back after an install whose new program could not be started.
bool put_back(const std::filesystem::path& tree, const std::filesystem::path& previous);

// Removes what earlier installs left beside `tree` (old trees, unfinished folders). Skipped
// while another copy of the program is installing.
void remove_leftovers(const std::filesystem::path& tree);

}  // namespace rezevo::update
