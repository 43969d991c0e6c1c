// CSV as the open export writes and reads it: RFC 4180 (comma, double quotes, CR LF), UTF-8.
//
// Text cells that a spreadsheet would run as a formula (starting with = + - @, a tab or a
// carriage return) are written with a leading apostrophe, and so is text that starts with an
// apostrophe; reading a text cell drops one leading apostrophe. So nothing in an export runs
// when opened, and reading it back gives exactly the text that was written.
//
// A present but empty text is written as "" and an absent value as nothing; spreadsheets read
// both as empty, our reader tells them apart.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::open_export {

// The byte order mark each file starts with, by which spreadsheets know the text is UTF-8.
inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Writes rows into one buffer: cells separated by commas, each row ended by CR LF.
class CsvRows {
 public:
  explicit CsvRows(std::string& out) : out_(out) {}

  // A text cell, escaped against formulas and quoted when it needs to be.
  void text(std::string_view text);
  // A cell the server made (a number, a date): quoted only when it needs to be.
  void plain(std::string_view text);
  // A value that is not set.
  void absent();
  void end_row();

 private:
  void next_cell();
  void quoted(std::string_view text);

  std::string& out_;
  bool first_ = true;
};
// The text a text cell holds, its escaping apostrophe dropped.
std::string_view unescaped_text(std::string_view cell);

struct Cell {
  std::string text;
  bool quoted = false;
};

// Reads CSV fed in pieces and hands over whole rows. A leading UTF-8 byte order mark is
// skipped. Throws CsvError for text that is not CSV or breaks a limit. Cells are separated by
// commas unless another separator is given (spreadsheets in some languages write semicolons).
class CsvReader {
 public:
  enum class Fault { kMalformed, kTooLong };
  struct CsvError {
    Fault fault;
    std::int64_t row;  // counted from 1, the header row included
  };
  using RowHandler = std::function<void(const std::vector<Cell>&, std::int64_t row)>;

  static constexpr std::size_t kMaxCellBytes = 64u << 10;
  static constexpr std::size_t kMaxCells = 64;

  explicit CsvReader(RowHandler on_row, char separator = ',')
      : on_row_(std::move(on_row)), separator_(separator) {}

  void feed(std::string_view bytes);
  // The end of the text: a last row without a line end is handed over.
  void finish();

 private:
  enum class State { kStart, kUnquoted, kQuoted, kQuoteInQuoted, kAfterCr };
  void end_cell();
  void end_row();
  void add(char c);
  [[noreturn]] void fail(Fault fault) const;

  RowHandler on_row_;
  char separator_;
  State state_ = State::kStart;
  std::vector<Cell> row_;
  Cell cell_;
  std::int64_t rows_ = 0;
  std::size_t bom_seen_ = 0;
  bool started_ = false;
};

}  // namespace rezevo::open_export
