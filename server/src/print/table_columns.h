// The printed table's columns across the page: the tick box, the due date and the collected
// amount keep fixed widths; the three money columns are as wide as their widest amount, taken
// from the job details, which always keep room for a name. When even that is too narrow for an
// amount, the amounts' type shrinks so that no amount ever wraps.
#pragma once

#include <array>

namespace rezevo::print {

enum Column { kDone, kDueDate, kDetails, kBalance, kPrice, kDue, kCollected, kColumns };

inline constexpr double kCellPadX = 4;

struct TableColumns {
  std::array<double, kColumns> widths{};
  double money_scale = 1;  // the amounts' type size, as a share of its usual size

  double x(int column, double left) const;
  double inner(int column) const { return widths[column] - 2 * kCellPadX; }
};

// `widest_amount`: the widest amount at its usual size, on one line; `widest_heading`: the
// widest money column heading, on one line.
TableColumns size_columns(double content_width, double widest_amount, double widest_heading);

}  // namespace rezevo::print
