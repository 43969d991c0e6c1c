// The Linux desktop package: a gzip-compressed tar archive (ustar) of the installable tree under
// one top folder, "orvella-rezevo/":
//
//   orvella-rezevo/rezevo-package                     "version=<v>" and "platform=<target-arch>"
//   orvella-rezevo/bin/rezevo                         the program
//   orvella-rezevo/share/applications/<app id>.desktop
//   orvella-rezevo/share/icons/hicolor/.../<app id>.png|svg
//
// Unpacking accepts only files and folders inside the top folder; anything else (links, devices,
// absolute paths, "..") refuses the whole package.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::update {

inline constexpr std::string_view kPackageTop = "orvella-rezevo";
inline constexpr std::string_view kPackageMarker = "rezevo-package";
inline constexpr std::string_view kPackageProgram = "bin/rezevo";

// Unpacks the archive's top folder into `into` (an empty folder). Returns the failure text.
std::optional<std::string> unpack_package(std::string_view archive,
                                          const std::filesystem::path& into);

// The marker's "version" and "platform", when the file reads as a marker.
struct PackageMarker {
  std::string version;
  std::string platform;
};
std::optional<PackageMarker> read_marker(const std::filesystem::path& tree);

}  // namespace rezevo::update
