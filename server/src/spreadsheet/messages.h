// The spreadsheet import's sentences that the client knows and translates, word for word. Holes
// in braces hold a row's number (as a spreadsheet shows it: the first row is 1) or a column's
// name as the file's first row gives it.
#pragma once

namespace rezevo::spreadsheet::msg {

inline constexpr const char* kTooLarge =
    "That file is too large to import: the limit is 10 MB and 20,000 rows.";
inline constexpr const char* kNoRows = "The file has no rows below its first row.";
inline constexpr const char* kBadCsv =
    "Row {row} of the file cannot be read (a quoted cell is not closed, or a cell is too long).";
inline constexpr const char* kBadMapping =
    "Choose a column for the customer's name, and each column for one thing only.";
inline constexpr const char* kExtraCells = "Row {row}: the row has more cells than the first row.";
inline constexpr const char* kNoName = "Row {row}: the customer has no name.";
inline constexpr const char* kTooLong = "Row {row}: the value in the column {column} is too long.";
inline constexpr const char* kBadText =
    "Row {row}: the value in the column {column} holds characters that cannot be kept.";
inline constexpr const char* kBadAmount =
    "Row {row}: the value in the column {column} is not an amount of money.";
inline constexpr const char* kBadDate =
    "Row {row}: the value in the column {column} is not a date (write 31/12/2026 or "
    "2026-12-31).";
inline constexpr const char* kBadWeeks =
    "Row {row}: the value in the column {column} is not a whole number of weeks from 1 to 260.";
inline constexpr const char* kBadEmail =
    "Row {row}: the value in the column {column} is not an e-mail address.";
inline constexpr const char* kNoFrequency =
    "Row {row}: the row describes a job but gives no frequency in weeks.";

}  // namespace rezevo::spreadsheet::msg
