/*
 * Lays out a customer statement once and draws it page by page. The Document constructor turns
 * each text into a Pango layout and measures every row, and plan_pages cuts the rows into pages.
 * render_statement_pdf then has write_pdf call draw_page for each page, so the heights used for
 * planning are the ones drawn.
 */
#include "print/statement_pdf.h"

#include <algorithm>
#include <array>

#include "print/pdf_pages.h"
#include "print/pdf_text.h"

namespace rezevo::print {
namespace {

constexpr double kPadX = 4;
constexpr double kPadY = 3;
constexpr double kDateWidth = 70;
constexpr double kMoneyWidth = 90;
constexpr double kEntryWidth = kContentWidth - kDateWidth - 2 * kMoneyWidth;
constexpr std::array<double, 4> kWidths = {kDateWidth, kEntryWidth, kMoneyWidth, kMoneyWidth};

constexpr Rgb kRuleGrey = rgb(0xbcbcbc);
constexpr Rgb kHeadingFill = rgb(0xeeeeee);
constexpr Style kText{9};
constexpr Style kBold{9, true};
constexpr Style kHeading{8, true};

// Left edge of a column: the margin plus the widths of every column before it; column 0 starts at
// the margin.
double column_x(std::size_t column) {
  double x = kMarginX;
  for (std::size_t c = 0; c < column; ++c) x += kWidths[c];
  return x;
}

// A level rule drawn as a filled rectangle of the given thickness centred on y, across the full
// content width.
void rule(cairo_t* cr, double y, double width, const Rgb& colour) {
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_rectangle(cr, kMarginX, y - width / 2, kContentWidth, width);
  cairo_fill(cr);
}

// One table row: four cells laid out once, measured, then drawn.
struct Row {
  std::array<LayoutPtr, 4> cells;
  double height = 0;
  bool strong = false;  // the balance due: a heavier rule above it
};

class Document {
 public:
  explicit Document(const StatementPrint& s) : s_(s), context_(pdf_context()) {
    title_ = text({{s.title, {16, true}}}, {kContentWidth * 0.6});
    who_ = text({{s.company, kBold}, {"\n" + s.customer, kText}}, {kContentWidth * 0.6});
    brand_ = text({{"Orvella", {11, true, false, rgb(0x2b6cb0)}},
                   {" Rezevo", {11, false, false, rgb(0xf6a01a)}}},
                  {kContentWidth * 0.4, PANGO_ALIGN_RIGHT});
    dated_ = text({{s.dated, kText}}, {kContentWidth * 0.4, PANGO_ALIGN_RIGHT});
    // The head's height comes from its left block only: the title, a 6-point gap, company and
    // customer, then 16 points before the table.
    head_height_ = height_of(title_.get()) + 6 + height_of(who_.get()) + 16;
    headings_ =
        row({s.date_heading, s.entry_heading, s.amount_heading, s.balance_heading}, kHeading);
    // Brought forward always comes first and the balance due last, and the no-entries row appears
    // only when there are no lines, so there are always at least three rows.
    rows_.push_back(row({"", s.brought_forward_label, "", s.brought_forward}, kText));
    for (const auto& line : s.lines)
      rows_.push_back(row({line.date, line.what, line.amount, line.running}, kText));
    if (s.lines.empty()) rows_.push_back(row({"", s.no_entries, "", ""}, kText));
    rows_.push_back(row({"", s.balance_label, "", s.balance}, kBold));
    rows_.back().strong = true;
    plan_pages();
  }

  std::size_t pages() const { return firsts_.size(); }

  void draw_page(cairo_t* cr, std::size_t page) {
    double y = kTop;
    if (page == 0) y = draw_head(cr, y);
    cairo_set_source_rgb(cr, kHeadingFill.r, kHeadingFill.g, kHeadingFill.b);
    cairo_rectangle(cr, kMarginX, y, kContentWidth, headings_.height);
    cairo_fill(cr);
    y = draw_row(cr, headings_, y);
    // A page's rows run from its first row to the next page's first row, or to the end on the last
    // page.
    const std::size_t end = page + 1 < firsts_.size() ? firsts_[page + 1] : rows_.size();
    for (std::size_t r = firsts_[page]; r < end; ++r) {
      if (rows_[r].strong) rule(cr, y, 1.2, {});
      y = draw_row(cr, rows_[r], y);
    }
    draw_page_footer(cr, context_.get(), s_.page, page + 1, pages());
  }

 private:
  LayoutPtr text(const std::vector<Run>& runs, const Block& block = {}) {
    return lay_out(context_.get(), runs, block);
  }

  Row row(const std::array<std::string, 4>& cells, const Style& style) {
    Row out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // Columns 2 and 3 hold money, so they align right; each text wraps at its column's width
      // less the padding on both sides.
      const auto align = c >= 2 ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
      out.cells[c] = text({{cells[c], style}}, {kWidths[c] - 2 * kPadX, align});
      // The row is as tall as its tallest cell plus top and bottom padding.
      out.height = std::max(out.height, height_of(out.cells[c].get()) + 2 * kPadY);
    }
    return out;
  }

  // Rows never split; every page starts with the column headings, page 1 with the head too.
  // A page's room is the same for every page after the first, so moving a row over still fits.
  void plan_pages() {
    // Room is the body less the headings repeated on every page; page 1's head is charged by
    // starting used at head_height_.
    const double room = kBodyBottom - kTop - headings_.height;
    double used = head_height_;
    firsts_.push_back(0);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      // The r > firsts_.back() test keeps at least one row on every page, so a row taller than the
      // room stays on its page instead of opening an empty one.
      if (used + rows_[r].height > room && r > firsts_.back()) {
        firsts_.push_back(r);
        used = 0;
      }
      used += rows_[r].height;
    }
    // The balance due never stands alone on a page: the last entry goes over with it.
    const auto n = firsts_.size();
    // Example: with firsts {0, 40} and 41 rows, row 40 (the balance) would stand alone, so the
    // last page starts at 39 instead; the difference test keeps the previous page from being
    // emptied.
    if (n > 1 && firsts_[n - 1] == rows_.size() - 1 && firsts_[n - 1] - firsts_[n - 2] > 1)
      --firsts_[n - 1];
  }

  double draw_head(cairo_t* cr, double y) {
    draw(cr, title_.get(), kMarginX, y);
    draw(cr, who_.get(), kMarginX, y + height_of(title_.get()) + 6);
    const double right = kMarginX + kContentWidth * 0.6;
    draw(cr, brand_.get(), right, y);
    draw(cr, dated_.get(), right, y + height_of(brand_.get()) + 4);
    return y + head_height_;
  }

  double draw_row(cairo_t* cr, const Row& r, double y) {
    for (std::size_t c = 0; c < r.cells.size(); ++c)
      draw(cr, r.cells[c].get(), column_x(c) + kPadX, y + kPadY);
    rule(cr, y + r.height, 0.5, kRuleGrey);
    return y + r.height;
  }

  const StatementPrint& s_;
  ContextPtr context_;
  LayoutPtr title_, who_, brand_, dated_;
  double head_height_ = 0;
  Row headings_;
  std::vector<Row> rows_;
  std::vector<std::size_t> firsts_;  // each page's first row
};

}  // namespace

std::string render_statement_pdf(const StatementPrint& statement) {
  Document document(statement);
  return write_pdf(statement.title, document.pages(),
                   [&](cairo_t* cr, std::size_t page) { document.draw_page(cr, page); });
}

}  // namespace rezevo::print
