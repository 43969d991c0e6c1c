// Reading the values people type into spreadsheets: amounts of money, dates and frequencies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::spreadsheet {

// Pence from "12.50", "£12.50", "12,5", "-3", "1,234.50" or "€ 8": an optional minus, an
// optional currency sign, digits with at most two decimals after "." or "," (and, before
// decimals, groups of three). None when it is not such an amount or lies beyond what a record
// may hold.
std::optional<std::int64_t> pence_of(std::string_view text);

// YYYY-MM-DD from "2026-12-31", "31/12/2026", "31.12.2026", "31-12-2026" or "31/12/26" (day
// first, as in the countries whose spreadsheets this import is for). None when no such day.
std::optional<std::string> date_of(std::string_view text);

// Whole weeks from 1 to 260 from "4", "4 weeks" or "4w".
std::optional<std::int64_t> weeks_of(std::string_view text);

// A text cell as it is kept: trimmed, and the apostrophe that escapes a formula-like start (as
// our own export writes it) dropped. Nothing in it is ever evaluated.
std::string text_of(std::string_view cell);

}  // namespace rezevo::spreadsheet
