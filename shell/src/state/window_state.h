// The main window's remembered state: size, position, maximised, visible, decorated and full
// screen, kept in one small text file in the application's configuration folder.
//
// The file is a header line followed by "name value" lines. A missing, unreadable or damaged
// file reads as nothing, which the window treats as a first start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace rezevo::state {

struct WindowState {
  int x = 0;  // position of the window's outer frame, in logical pixels
  int y = 0;
  int width = 0;  // inner size of the unmaximised window, in logical pixels
  int height = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  bool operator==(const WindowState&) const = default;
};

std::string format_window_state(const WindowState& state);
std::optional<WindowState> parse_window_state(std::string_view text);

std::optional<WindowState> load_window_state(const std::filesystem::path& file);
// Replaces the file atomically (write beside it, then rename); creates the folder. Returns
// false when the state could not be written.
bool save_window_state(const std::filesystem::path& file, const WindowState& state);

// "$XDG_CONFIG_HOME/<app id>/window-state" (or ~/.config/...).
std::filesystem::path window_state_file(const std::filesystem::path& config_home);

}  // namespace rezevo::state
