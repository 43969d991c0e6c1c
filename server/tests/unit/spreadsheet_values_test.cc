// Reading what people type into spreadsheets: amounts, dates, frequencies, the separator of a
// file and its text encoding. Each table holds what is taken and what is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "spreadsheet/sheet.h"
#include "spreadsheet/text_decoding.h"
#include "spreadsheet/values.h"

namespace rezevo::spreadsheet {
namespace {

// Either a comma or a dot may mark the decimals, with at most two digits after them: "12,5" is
// 1250. Exactly three digits after a lone separator, as in "1,250" or "12.345", is refused, but
// both separators together ("1,234.50") are taken.
TEST(SpreadsheetValues, AmountsInPence) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"12.50", 1250},
      {"£12.50", 1250},
      {"12,5", 1250},
      {" 8 ", 800},
      {"€ 8", 800},
      {"8 €", 800},
      {"-3", -300},
      {"-£3.05", -305},
      {"£-3.05", -305},
      {"1,234.50", 123450},
      {"1.234,50", 123450},
      {"0", 0},
      {"12.345", std::nullopt},
      {"1,250", std::nullopt},
      {"12.3.4", std::nullopt},
      {"12.", std::nullopt},
      {"twelve", std::nullopt},
      {"", std::nullopt},
      {"--3", std::nullopt},
      {"1e3", std::nullopt},
      {"99999999999999", std::nullopt},
      {"1,234,50", std::nullopt},
  };
  for (const auto& [text, pence] : cases) EXPECT_EQ(pence_of(text), pence) << text;
}

// Dates are read day first. "12/31/2026" is refused for its month of 31, a two-digit year such as
// 27 becomes 2027, and a three-digit year is refused. A 29 February is taken only in a leap year.
TEST(SpreadsheetValues, DatesDayFirstOrIso) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"2026-12-31", "2026-12-31"}, {"31/12/2026", "2026-12-31"}, {"31.12.2026", "2026-12-31"},
      {"31-12-2026", "2026-12-31"}, {"1/2/27", "2027-02-01"},     {" 29/02/2028 ", "2028-02-29"},
      {"29/02/2027", std::nullopt}, {"31/04/2026", std::nullopt}, {"12/31/2026", std::nullopt},
      {"2026-13-01", std::nullopt}, {"1/2/202", std::nullopt},    {"tomorrow", std::nullopt},
      {"1/2", std::nullopt},        {"", std::nullopt},
  };
  for (const auto& [text, date] : cases) EXPECT_EQ(date_of(text), date) << text;
}

// A frequency must be a whole number from 1 to 260 weeks, optionally followed by "w", "week" or
// "weeks".
TEST(SpreadsheetValues, FrequencyInWeeks) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"4", 4},
      {"4 weeks", 4},
      {"1 week", 1},
      {"8w", 8},
      {"260", 260},
      {"0", std::nullopt},
      {"261", std::nullopt},
      {"4.5", std::nullopt},
      {"-4", std::nullopt},
      {"weeks", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, weeks] : cases) EXPECT_EQ(weeks_of(text), weeks) << text;
}

// A leading apostrophe is dropped only when an equals sign or a second apostrophe follows it, so
// "'Tis" keeps its apostrophe. Surrounding spaces are trimmed.
TEST(SpreadsheetValues, TextKeptAsWrittenWithoutTheExportsEscape) {
  EXPECT_EQ(text_of("  Ann  "), "Ann");
  EXPECT_EQ(text_of("=1+1"), "=1+1");
  EXPECT_EQ(text_of("'=1+1"), "=1+1");
  EXPECT_EQ(text_of("''quoted"), "'quoted");
  EXPECT_EQ(text_of("'Tis"), "'Tis");
}

// A semicolon wins when the lines use it, even with commas inside values, a separator between
// quotes does not count, and one column falls back to a comma. Text that is not valid UTF-8 is
// read as Windows-1252.
TEST(SpreadsheetFile, SeparatorAndEncoding) {
  EXPECT_EQ(separator_of("a,b,c\n"), ',');
  EXPECT_EQ(separator_of("a;b;c\n1,5;2,5;3\n"), ';');
  EXPECT_EQ(separator_of("a\tb\n"), '\t');
  EXPECT_EQ(separator_of("\"a;b\",c\n"), ',');
  EXPECT_EQ(separator_of("name\n"), ',');
  EXPECT_EQ(utf8_text_of("\xEF\xBB\xBF\xC5\x81\xC3\xB3\x64\xC5\xBA"), "Łódź");
  EXPECT_EQ(utf8_text_of("M\xFCller \x80\x96\x93"), "Müller €–“");
  // A NUL does not make a UTF-8 file Windows-1252.
  EXPECT_EQ(utf8_text_of(std::string("\xC5\x81\0", 3)), std::string("Ł\0", 3));
}

}  // namespace
}  // namespace rezevo::spreadsheet
