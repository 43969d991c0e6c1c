// The text of an uploaded spreadsheet file as UTF-8. Spreadsheets save CSV either as UTF-8
// (often with a byte order mark) or in the Windows code page of Western Europe; a file that is
// not well-formed UTF-8 is read as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace rezevo::spreadsheet {

// The bytes as UTF-8 text, without a leading byte order mark.
std::string utf8_text_of(std::string_view bytes);

}  // namespace rezevo::spreadsheet
