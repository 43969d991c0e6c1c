// An uploaded spreadsheet file read into rows: its text decoded (spreadsheet/text_decoding.h),
// the separator (comma, semicolon or tab) told from the first row, and the limits kept: at most
// kMaxBytes, kMaxRows rows below the first, the cell and row limits of the CSV reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::spreadsheet {

inline constexpr std::size_t kMaxBytes = 10u << 20;
inline constexpr std::int64_t kMaxRows = 20'000;

struct SheetRow {
  std::int64_t number = 0;  // as a spreadsheet shows it: the first row is 1
  std::vector<std::string> cells;
};

struct Sheet {
  std::vector<std::string> header;
  std::vector<SheetRow> rows;
};

// Throws backup::BackupError with the sentence for a file that cannot be read or is too large.
Sheet read_sheet(std::string_view bytes);

// The separator the first line uses most, outside quotes: ',', ';' or '\t' (',' when none).
char separator_of(std::string_view text);

}  // namespace rezevo::spreadsheet
