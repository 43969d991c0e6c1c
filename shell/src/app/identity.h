// The program's compiled-in identity and main-window settings.
#pragma once

#include <string_view>

namespace rezevo::app {

inline constexpr std::string_view kProductName = "Orvella Rezevo";
inline constexpr std::string_view kAppId = REZEVO_APP_ID;  // names the per-user folders
inline constexpr std::string_view kMainWindowTitle = "Orvella! Rezevo";
inline constexpr std::string_view kStartUri = "rezevo://localhost/index.html";
inline constexpr std::string_view kScheme = "rezevo";
inline constexpr std::string_view kSchemeHost = "localhost";

inline constexpr int kMainWidth = 1240;
inline constexpr int kMainHeight = 860;
inline constexpr int kMainMinWidth = 1000;
inline constexpr int kMainMinHeight = 640;

// Compiled into each program on its own (app/build_info.cc), so one build can hold programs of
// two versions (the desktop test installs a newer one over an older one).
std::string_view version();
// The update-signing public key in its compiled-in form (base64 of minisign's public-key
// file); empty in a build made without one, which then never updates itself.
std::string_view update_public_key();
// The service's origin the program talks to (its update feed is there).
std::string_view service_origin();

inline constexpr std::string_view kRunFailure = "error while running Orvella! Rezevo";

}  // namespace rezevo::app
