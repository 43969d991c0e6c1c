// The open export's sentences that the client knows and translates, word for word. Holes in
// braces hold a file's name, a row's number or a column's name, as they are in the file.
#pragma once

namespace rezevo::open_export::msg {

inline constexpr const char* kNotExport = "This is not an Orvella! Rezevo export.";
inline constexpr const char* kNewerExport =
    "This export was made by a newer version of Orvella! Rezevo. Update the server and try "
    "again.";
inline constexpr const char* kDamaged = "The export file is damaged.";
inline constexpr const char* kTooLarge = "That file is too large to be an Orvella! Rezevo export.";
inline constexpr const char* kMissingFile = "The export has no file {file}.";
inline constexpr const char* kBadColumns =
    "The first row of {file} does not name the columns of an Orvella! Rezevo export.";
inline constexpr const char* kBadCsv =
    "{file}, row {row}: this is not valid CSV (a quoted cell is not closed, or the row has the "
    "wrong number of cells).";
inline constexpr const char* kBadValue =
    "{file}, row {row}: the value in the column {column} is not valid.";
inline constexpr const char* kUnknownRow =
    "{file}, row {row}: the column {column} names a row that is not in the export.";
inline constexpr const char* kDuplicate = "{file}, row {row}: the id is used twice.";
inline constexpr const char* kNotEmpty =
    "This company already has areas or customers, so an export can no longer be imported.";
inline constexpr const char* kJobRunning =
    "An export, import or restore is already running for this company.";
inline constexpr const char* kNoSuchExport = "no such export";

}  // namespace rezevo::open_export::msg
