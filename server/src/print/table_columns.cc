/*
 * Sizes the table's seven columns, left to right in the order of Column, from the widest amount
 * and the widest money heading.
 */
#include "print/table_columns.h"

#include <algorithm>
#include <cmath>

namespace rezevo::print {
namespace {

constexpr double kDoneWidth = 34;
constexpr double kDueDateWidth = 88;
constexpr double kCollectedWidth = 60;
constexpr double kMoneyMin = 48;
constexpr double kDetailsMin = 170;  // a name, an address and a phone line read without squeezing
constexpr double kSlack = 1;         // measured and drawn widths may differ by rounding

}  // namespace

double TableColumns::x(int column, double left) const {
  for (int c = 0; c < column; ++c) left += widths[c];
  return left;
}

TableColumns size_columns(double content_width, double widest_amount, double widest_heading) {
  const double fixed = kDoneWidth + kDueDateWidth + kCollectedWidth;
  // Each money column may take at most a third of what the fixed columns and the details minimum
  // leave, yet never less than 48.
  const double money_max = std::max(kMoneyMin, (content_width - fixed - kDetailsMin) / 3);
  // Example: widest amount 50 and widest heading 40 give ceil(50 + 8 + 1) = 59.
  const double wanted = std::ceil(std::max(widest_amount, widest_heading) + 2 * kCellPadX + kSlack);
  const double money = std::clamp(wanted, kMoneyMin, money_max);

  TableColumns out;
  out.widths = {kDoneWidth, kDueDateWidth,  content_width - fixed - 3 * money, money, money,
                money,      kCollectedWidth};
  const double room = money - 2 * kCellPadX - kSlack;
  // Example: money width 48 leaves room 39, so a 52-wide amount gets scale 39 / 52 = 0.75.
  if (widest_amount > room) out.money_scale = room / widest_amount;
  return out;
}

}  // namespace rezevo::print
