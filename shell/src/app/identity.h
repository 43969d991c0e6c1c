// The program's compiled-in identity and main-window settings.
#pragma once

#include <string_view>

namespace rezevo::app {

inline constexpr std::string_view kProductName = "Orvella Rezevo";
inline constexpr std::string_view kVersion = REZEVO_VERSION;
inline constexpr std::string_view kAppId = REZEVO_APP_ID;  // names the per-user folders
inline constexpr std::string_view kMainWindowTitle = "Orvella! Rezevo";
inline constexpr std::string_view kStartUri = "rezevo://localhost/index.html";
inline constexpr std::string_view kScheme = "rezevo";
inline constexpr std::string_view kSchemeHost = "localhost";

inline constexpr int kMainWidth = 1240;
inline constexpr int kMainHeight = 860;
inline constexpr int kMainMinWidth = 1000;
inline constexpr int kMainMinHeight = 640;

inline constexpr std::string_view kRunFailure = "error while running Orvella! Rezevo";

}  // namespace rezevo::app
