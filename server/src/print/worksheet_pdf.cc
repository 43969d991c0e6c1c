/*
 * Turns a print model into a worksheet PDF in two passes. The Document constructor sizes the
 * columns from every amount in the print and lays out the head, the column headings and each
 * section's rows, recording their heights. plan hands those heights to plan_pages, and write_pdf
 * calls draw_page for each slice. Text is drawn at once, but rules are only collected, and the
 * shared Rules object fills them at the end of each page.
 */
#include "print/worksheet_pdf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "print/page_plan.h"
#include "print/pdf_pages.h"
#include "print/pdf_text.h"
#include "print/table_columns.h"

namespace rezevo::print {
namespace {

constexpr double kPadX = kCellPadX;
constexpr double kPadY = 3;
constexpr double kMinRowHeight = 26;       // room to tick and to write an amount
constexpr double kMaxDetailsHeight = 540;  // longer notes end in "…" so a row fits any page
constexpr double kRule = 0.5;
constexpr double kHeadingGap = 8;  // under a section's heading

constexpr Rgb kBlack{};
constexpr Rgb kRuleGrey = rgb(0xbcbcbc);
constexpr Rgb kHeadingFill = rgb(0xeeeeee);
constexpr Rgb kHeadingRule = rgb(0x8f8f8f);
constexpr Rgb kOwedRed = rgb(0xb00020);
constexpr Rgb kCreditGreen = rgb(0x1a7f37);
constexpr Rgb kBrandBlue = rgb(0x2b6cb0);
constexpr Rgb kBrandOrange = rgb(0xf6a01a);

constexpr Style kText{8};
constexpr Style kBold{8, true};
constexpr Style kName{8.5, true};
constexpr double kSmallestName = 6.5;  // below this a long name wraps instead
constexpr Style kColumnHeading{7.5, true};

void set_colour(cairo_t* cr, const Rgb& c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// A page's rules, gathered and filled once per colour when the page is done. The PDF surface
// tracks the area of every drawing operation, so thousands of separate strokes cost it more than
// all the text; one fill per colour costs next to nothing. Every rule is level or upright.
class Rules {
 public:
  // A level rule is stored centred on y0 with the width as its height; any other is an upright
  // rule centred on x0, ignoring x1. The order of the two ends does not matter.
  void add(double x0, double y0, double x1, double y1, double width, const Rgb& c) {
    if (y0 == y1)
      rules_.push_back({c, std::min(x0, x1), y0 - width / 2, std::abs(x1 - x0), width});
    else
      rules_.push_back({c, x0 - width / 2, std::min(y0, y1), width, std::abs(y1 - y0)});
  }

  // Each pass takes the first rule's colour and partitions the other colours to the front. It adds
  // every rectangle of that colour to one path and fills it, then drops them. The vector ends
  // empty, so the next page starts clean.
  void fill(cairo_t* cr) {
    while (!rules_.empty()) {
      const Rgb colour = rules_.front().colour;
      const auto other = std::partition(rules_.begin(), rules_.end(), [&](const Rule& r) {
        return r.colour.r != colour.r || r.colour.g != colour.g || r.colour.b != colour.b;
      });
      for (auto r = other; r != rules_.end(); ++r) cairo_rectangle(cr, r->x, r->y, r->w, r->h);
      set_colour(cr, colour);
      cairo_fill(cr);
      rules_.erase(other, rules_.end());
    }
  }

 private:
  struct Rule {
    Rgb colour;
    double x, y, w, h;
  };
  std::vector<Rule> rules_;
};

// Lines of one cell, empty ones left out, joined into one block.
void add_line(std::vector<Run>& runs, const std::string& text, const Style& style) {
  if (text.empty()) return;
  // A newline run goes before every line but the first, in that line's style.
  if (!runs.empty()) runs.push_back({"\n", style});
  runs.push_back({text, style});
}

struct LaidRow {
  LayoutPtr due, details, balance, price, due_amount;
  double height = 0;
};

struct LaidSection {
  LayoutPtr heading;
  std::vector<LaidRow> rows;
  bool empty = false;  // one "No jobs." row
};

// Every text of the document, laid out once: measured for the page plan, then drawn.
class Document {
 public:
  explicit Document(const PrintModel& m) : model_(m), context_(pdf_context()) {
    size_table();
    lay_out_head();
    symbol_ = text({{m.symbol, kText}});
    for (int c = 0; c < kColumns; ++c) column_headings_[c] = heading_cell(c);
    // The headings row is as tall as its tallest heading plus padding, shared by every page.
    for (const auto& c : column_headings_)
      headings_height_ = std::max(headings_height_, height_of(c.get()));
    headings_height_ += 2 * kPadY;
    for (const PrintSection& s : m.sections) sections_.push_back(lay_out_section(s));
  }

  std::vector<PageSlice> plan() const {
    std::vector<PlanSection> plan;
    for (const LaidSection& s : sections_) {
      // Each section's plan entry is its heading height plus the gap, then one height per laid
      // row; a section without jobs contributes its single placeholder row.
      plan.push_back({height_of(s.heading.get()) + kHeadingGap, {}});
      for (const LaidRow& r : s.rows) plan.back().rows.push_back(r.height);
    }
    return plan_pages(plan, {kBodyBottom - kTop, head_height_, headings_height_});
  }

  void draw_page(cairo_t* cr, const PageSlice& page, std::size_t number, std::size_t pages) {
    double y = kTop;
    if (page.head) y = draw_head(cr, y);
    // A slice shows one section: the optional head, the section's heading, the column headings,
    // then its run of rows.
    const LaidSection& section = sections_[page.section];
    draw(cr, section.heading.get(), kMarginX, y);
    y += height_of(section.heading.get()) + kHeadingGap;
    const double table_top = y;
    y = draw_column_headings(cr, y);
    for (std::size_t r = page.first_row; r < page.first_row + page.row_count; ++r)
      y = section.empty ? draw_no_jobs(cr, section.rows[r], y) : draw_row(cr, section.rows[r], y);
    // The table's left edge is drawn once, from the top of the headings to the last row's bottom;
    // cell_rules draws only each column's right edge.
    rules_.add(kMarginX, table_top, kMarginX, y, kRule, kRuleGrey);
    rules_.fill(cr);
    draw_page_footer(cr, context_.get(), model_.labels.page, number, pages);
  }

 private:
  LayoutPtr text(const std::vector<Run>& runs, const Block& block = {}) {
    return lay_out(context_.get(), runs, block);
  }

  double one_line_width(const std::string& s, const Style& style) {
    return s.empty() ? 0 : width_of(text({{s, style}}).get());
  }

  double column_x(int column) const { return columns_.x(column, kMarginX); }
  double inner_width(int column) const { return columns_.inner(column); }

  // The money columns fit the widest amount of the whole print, so every page looks alike.
  void size_table() {
    // The CR label counts as an amount because it sits under a credit balance in the same column.
    double widest_amount = one_line_width(model_.labels.cr, kBold);
    for (const PrintSection& s : model_.sections)
      for (const PrintRow& r : s.rows)
        widest_amount =
            std::max({widest_amount, one_line_width(r.balance, kBold),
                      one_line_width(r.price, kText), one_line_width(r.due_amount, kBold)});
    double widest_heading = 0;
    for (const std::string* label :
         {&model_.labels.balance, &model_.labels.price, &model_.labels.due})
      widest_heading = std::max(widest_heading, one_line_width(*label, kColumnHeading));
    columns_ = size_columns(kContentWidth, widest_amount, widest_heading);
  }

  Style money(Style style) const {
    // money_scale stays 1 unless size_columns found the money columns too narrow.
    style.size *= columns_.money_scale;
    return style;
  }

  // An amount on one line, its lines aligned right; drawn against its column's right edge.
  LayoutPtr amount(const std::vector<Run>& runs) {
    LayoutPtr layout = text(runs);
    // Setting the width to the layout's own width plus one point lets right alignment line the CR
    // line up under the balance without wrapping either line.
    pango_layout_set_width(layout.get(),
                           static_cast<int>((width_of(layout.get()) + 1) * PANGO_SCALE));
    pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
    return layout;
  }

  void draw_amount(cairo_t* cr, PangoLayout* layout, int column, double y) {
    // x is the column's right edge, less the padding and the layout's width, so amounts end flush
    // right.
    draw(cr, layout, column_x(column) + columns_.widths[column] - kPadX - width_of(layout), y);
  }

  // A name shrinks to fit its line before it wraps.
  Style name_style(const std::string& name) {
    Style style = kName;
    const double width = one_line_width(name, style);
    const double room = inner_width(kDetails);
    // Example: an 8.5-point name 200 wide in 160 of room drops to 6.8 points; anything that would
    // go below 6.5 stays at 6.5 and wraps.
    if (width > room) style.size = std::max(kSmallestName, style.size * room / width);
    return style;
  }

  LayoutPtr heading_cell(int column) {
    const std::array<const std::string*, kColumns> labels = {
        &model_.labels.done,     &model_.labels.due_date, &model_.labels.job_details,
        &model_.labels.balance,  &model_.labels.price,    &model_.labels.due,
        &model_.labels.collected};
    // The tick-box heading is centred, the three money headings are right-aligned like their
    // amounts, and the rest are left-aligned.
    const PangoAlignment align = column == kDone                        ? PANGO_ALIGN_CENTER
                                 : column >= kBalance && column <= kDue ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT;
    return text({{*labels[column], kColumnHeading}}, {inner_width(column), align});
  }

  void lay_out_head() {
    const Style label{9, true};
    const Style value{9};
    title_ = text({{model_.labels.title, {15}}}, {kContentWidth * 0.62});
    totals_ = text({{model_.labels.total_jobs + " ", label},
                    {std::to_string(model_.total_jobs), value},
                    {"\n" + model_.labels.total_value + " ", label},
                    {model_.total_value, value}},
                   {kContentWidth * 0.62});
    brand_ = text(
        {{"Orvella", {11, true, false, kBrandBlue}}, {" Rezevo", {11, false, false, kBrandOrange}}},
        {kContentWidth * 0.38, PANGO_ALIGN_RIGHT});
    printed_ = text({{model_.labels.printed_on + " ", label}, {model_.printed, value}},
                    {kContentWidth * 0.38, PANGO_ALIGN_RIGHT});
    // The left side is the title, the rule gaps and the totals; the right side is 13.5 for the
    // brand line plus the printed line. The head is the taller side plus 14 points.
    const double left = height_of(title_.get()) + 4 + 6 + height_of(totals_.get());
    const double right = 13.5 + height_of(printed_.get());
    head_height_ = std::max(left, right) + 14;
  }

  double draw_head(cairo_t* cr, double y) {
    draw(cr, title_.get(), kMarginX, y);
    const double rule_y = y + height_of(title_.get()) + 3;
    // The rule under the title is at least 200 points long, even for a short title.
    rules_.add(kMarginX, rule_y, kMarginX + std::max(width_of(title_.get()), 200.0), rule_y, 1.5,
               kBlack);
    draw(cr, totals_.get(), kMarginX, rule_y + 6);
    const double right_x = kMarginX + kContentWidth * 0.62;
    draw(cr, brand_.get(), right_x, y);
    draw(cr, printed_.get(), right_x, y + 13.5 + 4);
    return y + head_height_;
  }

  LaidSection lay_out_section(const PrintSection& s) {
    LaidSection out;
    std::string heading = model_.labels.worksheet;
    // The section name is joined to the worksheet label with a space only when the label is
    // non-empty; an empty name leaves just the label.
    if (!s.name.empty()) heading += (heading.empty() ? "" : " ") + s.name;
    out.heading = text({{heading, {10.5, false, true}}}, {kContentWidth});
    // A section without jobs gets one placeholder row with 6 extra points, and empty routes it to
    // draw_no_jobs; the loop below then adds nothing.
    if (s.rows.empty()) {
      out.empty = true;
      LaidRow none;
      none.details = text({{model_.labels.no_jobs, kText}}, {inner_width(kDetails)});
      none.height = height_of(none.details.get()) + 2 * kPadY + 6;
      out.rows.push_back(std::move(none));
    }
    for (const PrintRow& r : s.rows) out.rows.push_back(lay_out_row(r));
    return out;
  }

  LaidRow lay_out_row(const PrintRow& r) {
    LaidRow out;
    std::vector<Run> due;
    add_line(due, r.due, kBold);
    add_line(due, r.round, kText);
    add_line(due, r.service, kText);
    out.due = text(due, {inner_width(kDueDate)});

    std::vector<Run> details;
    // An empty name prints as a dash so the row keeps its first line.
    const std::string name = r.name.empty() ? "—" : r.name;
    add_line(details, name, name_style(name));
    add_line(details, r.addr, kText);
    add_line(details, r.phone, kText);
    // The last-done line carries its label only when there is a date; notes get a bold label line
    // above them.
    if (!r.last.empty()) add_line(details, model_.labels.last_done + " " + r.last, kText);
    add_line(details, r.call_ahead, kBold);
    if (!r.notes.empty()) {
      add_line(details, model_.labels.notes, kBold);
      add_line(details, r.notes, kText);
    }
    // Details wrap at the column's inner width and are capped at kMaxDetailsHeight.
    out.details = text(details, {inner_width(kDetails), PANGO_ALIGN_LEFT, kMaxDetailsHeight});

    // Owed balances are red; a credit shows in green with the CR label on a second line; otherwise
    // the balance is plain. All are scaled by money_scale.
    if (r.owed) {
      out.balance = amount({{r.balance, money({8, true, false, kOwedRed})}});
    } else if (r.credit) {
      const Style green = money({8, true, false, kCreditGreen});
      out.balance = amount({{r.balance, green}, {"\n" + model_.labels.cr, green}});
    } else {
      out.balance = amount({{r.balance, money(kText)}});
    }
    out.price = amount({{r.price, money(kText)}});
    out.due_amount = amount({{r.due_amount, money(kBold)}});

    // The row is the tallest of the tick box, every cell and the money symbol, plus padding, and
    // never under 26. Example: a details block 40 high gives a row of 46.
    double tallest = 10;  // the tick box
    for (PangoLayout* l : {out.due.get(), out.details.get(), out.balance.get(), out.price.get(),
                           out.due_amount.get(), symbol_.get()})
      tallest = std::max(tallest, height_of(l));
    out.height = std::max(kMinRowHeight, tallest + 2 * kPadY);
    return out;
  }

  void cell_rules(double top, double bottom) {
    for (int c = 0; c < kColumns; ++c) {
      const double x = column_x(c) + columns_.widths[c];
      rules_.add(x, top, x, bottom, kRule, kRuleGrey);
    }
  }

  double draw_column_headings(cairo_t* cr, double y) {
    const double bottom = y + headings_height_;
    set_colour(cr, kHeadingFill);
    // The grey fill is painted at once, so the heading text drawn next lands on top of it.
    cairo_rectangle(cr, kMarginX, y, kContentWidth, headings_height_);
    cairo_fill(cr);
    for (int c = 0; c < kColumns; ++c)
      draw(cr, column_headings_[c].get(), column_x(c) + kPadX, y + kPadY);
    rules_.add(kMarginX, y, kMarginX + kContentWidth, y, kRule, kRuleGrey);
    cell_rules(y, bottom);
    rules_.add(kMarginX, bottom, kMarginX + kContentWidth, bottom, 0.8, kHeadingRule);
    return bottom;
  }

  double draw_row(cairo_t* cr, const LaidRow& row, double y) {
    const double top = y + kPadY;
    const double box = 10;
    // The tick box is centred in the done column, one point below the padded top. Its level sides
    // reach half the edge width further out so the corners close.
    const double bx = column_x(kDone) + (columns_.widths[kDone] - box) / 2, by = top + 1;
    const double edge = 1.1;
    rules_.add(bx - edge / 2, by, bx + box + edge / 2, by, edge, kBlack);
    rules_.add(bx - edge / 2, by + box, bx + box + edge / 2, by + box, edge, kBlack);
    rules_.add(bx, by, bx, by + box, edge, kBlack);
    rules_.add(bx + box, by, bx + box, by + box, edge, kBlack);
    draw(cr, row.due.get(), column_x(kDueDate) + kPadX, top);
    draw(cr, row.details.get(), column_x(kDetails) + kPadX, top);
    draw_amount(cr, row.balance.get(), kBalance, top);
    draw_amount(cr, row.price.get(), kPrice, top);
    draw_amount(cr, row.due_amount.get(), kDue, top);
    // The money symbol, then a line to write the amount on.
    const double sx = column_x(kCollected) + kPadX;
    draw(cr, symbol_.get(), sx, top);
    // The writing line sits 1.5 points under the symbol's baseline and runs from just after the
    // symbol to the column's right padding.
    const double base = top + baseline_of(symbol_.get()) + 1.5;
    rules_.add(sx + width_of(symbol_.get()) + 2, base,
               column_x(kCollected) + columns_.widths[kCollected] - kPadX, base, 0.6, kBlack);
    return close_row(y, row.height);
  }

  double draw_no_jobs(cairo_t* cr, const LaidRow& row, double y) {
    // The no-jobs text sits 3 points lower, matching the 6 extra points given to its row.
    draw(cr, row.details.get(), column_x(kDetails) + kPadX, y + kPadY + 3);
    return close_row(y, row.height);
  }

  double close_row(double y, double height) {
    // Closes a row with its column edges and a rule along its bottom, and returns the next row's
    // top.
    const double bottom = y + height;
    cell_rules(y, bottom);
    rules_.add(kMarginX, bottom, kMarginX + kContentWidth, bottom, kRule, kRuleGrey);
    return bottom;
  }

  const PrintModel& model_;
  ContextPtr context_;
  TableColumns columns_;
  LayoutPtr title_, totals_, brand_, printed_;
  LayoutPtr symbol_;  // the money symbol before every row's line to write on
  double head_height_ = 0;
  std::array<LayoutPtr, kColumns> column_headings_;
  double headings_height_ = 0;
  std::vector<LaidSection> sections_;
  Rules rules_;
};

}  // namespace

std::string render_worksheet_pdf(const PrintModel& model) {
  Document document(model);
  // Pages are planned before drawing, so every footer can show the total page count.
  const auto pages = document.plan();
  return write_pdf(model.title, pages.size(), [&](cairo_t* cr, std::size_t i) {
    document.draw_page(cr, pages[i], i + 1, pages.size());
  });
}

}  // namespace rezevo::print
