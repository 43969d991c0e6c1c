#include "sync/civil_date.h"

#include <gtest/gtest.h>

namespace rezevo::sync {
namespace {

TEST(CivilDate, AddsWeeksOnCalendarDays) {
  struct Case {
    const char* base;
    int weeks;
    const char* expected;
  };
  const Case cases[] = {
      {"2026-01-29", 1, "2026-02-05"},   // month end
      {"2026-12-28", 1, "2027-01-04"},   // year end
      {"2026-03-26", 1, "2026-04-02"},   // across the spring summer-time change (29 March)
      {"2026-10-22", 1, "2026-10-29"},   // across the autumn change (25 October)
      {"2026-03-29", 2, "2026-04-12"},   // starting on the change itself
      {"2026-03-28", 0, "2026-03-28"},   // no weeks
      {"2026-05-01", 52, "2027-04-30"},  // 52 weeks is 364 days
      {"2027-05-01", 52, "2028-04-29"},  // two days earlier with 29 February between
      {"2024-02-22", 1, "2024-02-29"},   // lands on a leap day
      {"2026-01-05", -1, "2025-12-29"},
      {"2026-06-15", 260, "2031-06-09"},
      // Dates past the four-digit years stay on the last (or first) one the records hold.
      {"9999-12-31", 260, "9999-12-31"},
      {"9999-12-25", 1, "9999-12-31"},
      {"9999-12-24", 1, "9999-12-31"},
      {"0000-01-05", -1, "0000-01-01"},
  };
  for (const Case& c : cases) {
    const auto base = parse_date(c.base);
    ASSERT_TRUE(base) << c.base;
    EXPECT_EQ(format_date(add_weeks(*base, c.weeks)), c.expected) << c.base << " + " << c.weeks;
  }
}

TEST(CivilDate, ReadsOnlyRealDatesInTheExactForm) {
  for (const char* good : {"2024-02-29", "2026-12-31", "1999-01-01", "2026-04-30"}) {
    const auto d = parse_date(good);
    ASSERT_TRUE(d) << good;
    EXPECT_EQ(format_date(*d), good);
  }
  for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-1-01",
                          "2026-01-01x", "", "abcd-ef-gh", "2026/01/01", "+026-01-01"})
    EXPECT_FALSE(parse_date(bad)) << bad;
}

TEST(CivilDate, RecognisesDateTimes) {
  for (const char* good :
       {"2026-05-01T10:20:30", "2026-05-01T00:00:00.123Z", "2026-05-01T23:59:59Z"})
    EXPECT_TRUE(is_date_time(good)) << good;
  for (const char* bad :
       {"2026-05-01 10:20:30", "2026-05-01T24:00:00", "2026-05-01T10:20", "2026-02-30T10:20:30",
        "2026-05-01T10:20:30+01:00", "2026-05-01T10:20:30."})
    EXPECT_FALSE(is_date_time(bad)) << bad;
}

}  // namespace
}  // namespace rezevo::sync
