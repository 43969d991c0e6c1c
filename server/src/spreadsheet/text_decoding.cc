#include "spreadsheet/text_decoding.h"

#include <array>
#include <cstdint>

#include "util/text.h"

namespace rezevo::spreadsheet {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves unassigned keep their C1 code
// points, as Windows itself reads them.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string from_windows_1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char b : bytes) {
    const auto byte = static_cast<std::uint8_t>(b);
    const bool high_control = byte >= 0x80 && byte < 0xA0;
    append_utf8(out, high_control ? kHighControls[byte - 0x80] : char32_t{byte});
  }
  return out;
}

// Well-formed UTF-8; a NUL byte (which no cell may keep, but which cannot be part of another
// character) does not make a file Windows-1252.
bool is_utf8(std::string_view bytes) {
  for (;;) {
    const auto nul = bytes.find('\0');
    if (!util::is_storable_text(bytes.substr(0, nul))) return false;
    if (nul == std::string_view::npos) return true;
    bytes.remove_prefix(nul + 1);
  }
}

}  // namespace

std::string utf8_text_of(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  if (is_utf8(bytes)) return std::string(bytes);
  return from_windows_1252(bytes);
}

}  // namespace rezevo::spreadsheet
