// The money columns grow to their widest amount, at the cost of the job details down to their
// least width; past that the amounts' type shrinks, so an amount always fits its line.
#include "print/table_columns.h"

#include <gtest/gtest.h>

#include <numeric>

namespace rezevo::print {
namespace {

constexpr double kContent = 538.58;  // A4 less 10 mm either side, in points

TEST(TableColumns, ByWidestAmount) {
  struct Case {
    const char* what;
    double widest_amount, widest_heading;
    double money_width, money_scale;
  };
  const Case cases[] = {
      {"short amounts keep the usual width", 30, 28, 48, 1},
      {"a wider amount widens the money columns", 45, 28, 54, 1},
      {"a wider heading widens them too", 30, 50, 59, 1},
      {"at most the details' least width is given up", 80, 28, 62.19, 53.19 / 80},
  };
  for (const Case& c : cases) {
    const TableColumns t = size_columns(kContent, c.widest_amount, c.widest_heading);
    for (const Column money : {kBalance, kPrice, kDue})
      EXPECT_NEAR(t.widths[money], c.money_width, 0.01) << c.what;
    EXPECT_NEAR(t.money_scale, c.money_scale, 0.001) << c.what;
    EXPECT_LE(c.widest_amount * t.money_scale, t.inner(kBalance)) << c.what << ": fits its line";
    EXPECT_GE(t.widths[kDetails], 170 - 0.01) << c.what;
    EXPECT_NEAR(std::accumulate(t.widths.begin(), t.widths.end(), 0.0), kContent, 0.01) << c.what;
  }
}

TEST(TableColumns, ColumnsFollowEachOther) {
  const TableColumns t = size_columns(kContent, 30, 30);
  EXPECT_EQ(t.x(kDone, 10), 10);
  EXPECT_EQ(t.x(kDetails, 10), 10 + t.widths[kDone] + t.widths[kDueDate]);
  EXPECT_EQ(t.inner(kPrice), t.widths[kPrice] - 2 * kCellPadX);
}

}  // namespace
}  // namespace rezevo::print
