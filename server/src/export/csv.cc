/*
 * Writes and reads the open export's CSV. CsvRows appends cells to a caller's buffer, putting a
 * comma before every cell except a row's first and ending each row with CR LF; text cells pass the
 * formula guard first and the quoting check second. CsvReader is a state machine fed bytes in
 * pieces. It skips a leading byte order mark, builds each cell in cell_ and collects cells in
 * row_. It hands each non-blank row to the handler with a number counted from 1. finish must
 * follow the last feed so that a row without a line end is handed over.
 */
#include "export/csv.h"

namespace rezevo::open_export {
namespace {

// The empty text is quoted so that a present empty cell ("") differs from an absent one (nothing);
// commas, quotes, line breaks and edge spaces are quoted so they read back unchanged.
bool needs_quotes(std::string_view text) {
  return text.empty() || text.find_first_of(",\"\r\n") != std::string_view::npos ||
         text.front() == ' ' || text.back() == ' ';
}

// An apostrophe counts too, so that unescaped_text, which drops one leading apostrophe, gives back
// text that began with one: 'x is written ''x.
bool runs_in_a_spreadsheet(std::string_view text) {
  return !text.empty() &&
         std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
}

}  // namespace

// end_row resets first_, so each row's first cell gets no comma.
void CsvRows::next_cell() {
  if (!first_) out_ += ',';
  first_ = false;
}

void CsvRows::quoted(std::string_view text) {
  out_ += '"';
  for (const char c : text) {
    // A quote inside is doubled: a"b is written "a""b".
    if (c == '"') out_ += '"';
    out_ += c;
  }
  out_ += '"';
}

void CsvRows::text(std::string_view text) {
  next_cell();
  if (runs_in_a_spreadsheet(text)) {
    // The apostrophe is added before the quoting check: =1,2 becomes '=1,2 and, holding a comma,
    // is written "'=1,2".
    const std::string escaped = "'" + std::string(text);
    if (needs_quotes(escaped))
      quoted(escaped);
    else
      out_ += escaped;
  } else if (needs_quotes(text)) {
    quoted(text);
  } else {
    out_ += text;
  }
}

void CsvRows::plain(std::string_view text) {
  next_cell();
  // Unlike text, an empty plain value is written as nothing, the same as absent, and it gets no
  // formula guard.
  if (!text.empty() && needs_quotes(text))
    quoted(text);
  else
    out_ += text;
}

// An absent value is an empty unquoted cell, which the reader records with quoted false.
void CsvRows::absent() {
  next_cell();
}

void CsvRows::end_row() {
  out_ += "\r\n";
  first_ = true;
}

std::string_view unescaped_text(std::string_view cell) {
  if (!cell.empty() && cell.front() == '\'') cell.remove_prefix(1);
  return cell;
}

void CsvReader::fail(Fault fault) const {
  // rows_ counts rows already ended, so the row being read is rows_ + 1.
  throw CsvError{fault, rows_ + 1};
}

void CsvReader::add(char c) {
  // The check runs before appending, so a cell holds at most kMaxCellBytes bytes.
  if (cell_.text.size() == kMaxCellBytes) fail(Fault::kTooLong);
  cell_.text += c;
}

void CsvReader::end_cell() {
  // end_row calls this too, so a row's last cell counts toward kMaxCells.
  if (row_.size() == kMaxCells) fail(Fault::kTooLong);
  row_.push_back(std::move(cell_));
  cell_ = {};
}

void CsvReader::end_row() {
  end_cell();
  ++rows_;
  // A blank line (a spreadsheet's last one, say) is no row.
  const bool blank = row_.size() == 1 && row_.front().text.empty() && !row_.front().quoted;
  // rows_ is counted before the blank check, so a blank line still advances the numbers that later
  // rows get.
  if (!blank) on_row_(row_, rows_);
  row_.clear();
  // Clearing started_ lets finish tell a trailing line end, with nothing pending, from a last row
  // that has none.
  started_ = false;
}

void CsvReader::feed(std::string_view bytes) {
  // The byte order mark a spreadsheet may put first, possibly split across pieces.
  while (bom_seen_ < kUtf8Mark.size() && rows_ == 0 && !started_ && !bytes.empty()) {
    if (bytes.front() != kUtf8Mark[bom_seen_]) {
      // A partial mark followed by other bytes is malformed. A first byte that does not match
      // means there is no mark, and the full size stops this check for good.
      if (bom_seen_ != 0) fail(Fault::kMalformed);
      bom_seen_ = kUtf8Mark.size();
      break;
    }
    ++bom_seen_;
    bytes.remove_prefix(1);
  }
  for (const char c : bytes) {
    started_ = true;
    switch (state_) {
      case State::kAfterCr:
        // A CR must be followed by LF.
        if (c != '\n') fail(Fault::kMalformed);
        state_ = State::kStart;
        end_row();
        break;
      case State::kStart:
      case State::kUnquoted:
        if (c == separator_) {
          end_cell();
          state_ = State::kStart;
        } else if (c == '\r') {
          state_ = State::kAfterCr;
        } else if (c == '\n') {
          state_ = State::kStart;
          end_row();
        } else if (c == '"') {
          // A quote may only open a cell; a quote after unquoted text is malformed.
          if (state_ == State::kUnquoted) fail(Fault::kMalformed);
          cell_.quoted = true;
          state_ = State::kQuoted;
        } else {
          add(c);
          state_ = State::kUnquoted;
        }
        break;
      case State::kQuoted:
        if (c == '"')
          state_ = State::kQuoteInQuoted;
        else
          add(c);
        break;
      // After a quote inside a quoted cell, a second quote is a literal one, and a separator or
      // line end closes the cell; anything else is malformed.
      case State::kQuoteInQuoted:
        if (c == '"') {
          add(c);
          state_ = State::kQuoted;
        } else if (c == separator_) {
          end_cell();
          state_ = State::kStart;
        } else if (c == '\r') {
          state_ = State::kAfterCr;
        } else if (c == '\n') {
          state_ = State::kStart;
          end_row();
        } else {
          fail(Fault::kMalformed);
        }
        break;
    }
  }
}

void CsvReader::finish() {
  // An unclosed quote, or a CR with no LF, at the end is malformed; ending in kQuoteInQuoted
  // simply closes the cell.
  if (state_ == State::kQuoted || state_ == State::kAfterCr) fail(Fault::kMalformed);
  if (started_) end_row();
}

}  // namespace rezevo::open_export
