/*
 * Reads an uploaded CSV into a header and numbered rows. The bytes are checked for size, decoded
 * to UTF-8 text and fed to the CSV reader, using the separator guessed from the first line. The
 * first record becomes the header and later ones become rows, capped at kMaxRows. Reader errors
 * and a file with no rows become BackupError carrying the client's sentence.
 */
#include "spreadsheet/sheet.h"

#include <array>

#include "backup/sealed_file.h"
#include "export/csv.h"
#include "spreadsheet/messages.h"
#include "spreadsheet/text_decoding.h"
#include "util/text.h"

namespace rezevo::spreadsheet {

char separator_of(std::string_view text) {
  constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};
  std::array<std::size_t, 3> counts{};
  bool quoted = false;
  // Each quote toggles the quoted state, so the ';' inside "a;b" is skipped, and the first line
  // end outside quotes stops the count. Ties go to the earlier separator: 2 commas and 2
  // semicolons give ','.
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    for (std::size_t i = 0; i < kSeparators.size(); ++i)
      if (c == kSeparators[i]) ++counts[i];
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < counts.size(); ++i)
    if (counts[i] > counts[best]) best = i;
  return kSeparators[best];
}

Sheet read_sheet(std::string_view bytes) {
  if (bytes.size() > kMaxBytes) throw backup::BackupError(msg::kTooLarge);
  const auto text = utf8_text_of(bytes);
  Sheet sheet;
  open_export::CsvReader reader(
      [&](const std::vector<open_export::Cell>& cells, std::int64_t number) {
        std::vector<std::string> texts;
        texts.reserve(cells.size());
        for (const auto& c : cells) texts.push_back(c.text);
        if (number == 1) {
          sheet.header = std::move(texts);
          return;
        }
        // The check runs before the push, so 20,000 rows below the header fit and row 20,001
        // throws.
        if (static_cast<std::int64_t>(sheet.rows.size()) == kMaxRows)
          throw backup::BackupError(msg::kTooLarge);
        sheet.rows.push_back({number, std::move(texts)});
      },
      separator_of(text));
  try {
    reader.feed(text);
    reader.finish();
  } catch (const open_export::CsvReader::CsvError& e) {
    throw backup::BackupError(
        util::fill_holes(msg::kBadCsv, {{"row", std::to_string(e.row)}}).c_str());
  }
  if (sheet.rows.empty()) throw backup::BackupError(msg::kNoRows);
  return sheet;
}

}  // namespace rezevo::spreadsheet
