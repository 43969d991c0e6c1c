/*
 * Converts WindowState to and from a text file made of a header line and eight "name value" lines,
 * one per field, and loads and saves that file. Parsing is strict. A missing, repeated, unknown or
 * out-of-range field, or an unterminated last line, rejects the whole file, so the window falls
 * back to a first start.
 */
#include "state/window_state.h"

#include <charconv>
#include <map>
#include <sstream>

#include "state/text_file.h"

namespace rezevo::state {
namespace {

// A file whose first line is anything other than this header is rejected.
constexpr std::string_view kHeader = "rezevo-window-state 1";
// Coordinates and sizes beyond ±100000 are taken as damage.
constexpr int kMaxCoordinate = 100000;

bool parse_int(std::string_view text, int& out, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole text and the value must lie in [low, high]. So "12px", an
  // empty text and a width of 0 are all rejected.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  out = value;
  return true;
}

bool parse_bool(std::string_view text, bool& out) {
  // Only "0" and "1" are accepted, which is how the stream prints bools without boolalpha.
  if (text != "0" && text != "1") return false;
  out = text == "1";
  return true;
}

}  // namespace

std::string format_window_state(const WindowState& s) {
  std::ostringstream out;
  out << kHeader << "\nx " << s.x << "\ny " << s.y << "\nwidth " << s.width << "\nheight "
      << s.height << "\nmaximized " << s.maximized << "\nvisible " << s.visible << "\ndecorated "
      << s.decorated << "\nfullscreen " << s.fullscreen << "\n";
  return out.str();
}

std::optional<WindowState> parse_window_state(std::string_view text) {
  std::map<std::string_view, std::string_view> fields;
  bool header = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Every line, the last one included, must end with a newline, so a file cut short while being
    // written is rejected.
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
      continue;
    }
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    // A name that appears twice rejects the file.
    if (!fields.emplace(line.substr(0, space), line.substr(space + 1)).second) return std::nullopt;
  }
  WindowState s;
  // Exactly eight distinct names are required, so an unknown name means a known one is missing.
  // operator[] then inserts an empty value, which fails to parse.
  const bool ok =
      fields.size() == 8 && parse_int(fields["x"], s.x, -kMaxCoordinate, kMaxCoordinate) &&
      parse_int(fields["y"], s.y, -kMaxCoordinate, kMaxCoordinate) &&
      parse_int(fields["width"], s.width, 1, kMaxCoordinate) &&
      parse_int(fields["height"], s.height, 1, kMaxCoordinate) &&
      parse_bool(fields["maximized"], s.maximized) && parse_bool(fields["visible"], s.visible) &&
      parse_bool(fields["decorated"], s.decorated) &&
      parse_bool(fields["fullscreen"], s.fullscreen);
  if (!ok) return std::nullopt;
  return s;
}

std::optional<WindowState> load_window_state(const std::filesystem::path& file) {
  // A window-state file over 4096 bytes is treated as damaged.
  const auto text = read_small_file(file, 4096);
  if (!text) return std::nullopt;
  return parse_window_state(*text);
}

bool save_window_state(const std::filesystem::path& file, const WindowState& state) {
  // The file is written readable by all and writable by the user.
  return replace_file(file, format_window_state(state), 0644);
}

std::filesystem::path window_state_file(const std::filesystem::path& config_home) {
  return config_home / REZEVO_APP_ID / "window-state";
}

}  // namespace rezevo::state
