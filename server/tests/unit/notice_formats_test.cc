// The layout of amounts and dates in customer notices, per language, and the company's clock
// read from the zone database across a summer-time change.
#include <gtest/gtest.h>

#include <cstdint>

#include "notices/formats.h"
#include "notices/local_time.h"

namespace rezevo::notices {
namespace {

TEST(NoticeFormats, AmountsFollowEachLanguagesLayout) {
  struct Case {
    std::int64_t pence;
    const char* language;
    const char* symbol;
    const char* text;
  };
  const Case cases[] = {
      {123450, "en-GB", "£", "£1,234.50"},
      {123450, "de", "€", "1.234,50 €"},
      {123450, "es", "€", "1234,50 €"},
      {1234567, "es", "€", "12.345,67 €"},
      {123450, "fr", "€", "1 234,50 €"},
      {123450, "pt-BR", "R$", "R$ 1.234,50"},
      {1234567, "pl", "zł", "12\u00a0345,67 zł"},
      {-505, "en-GB", "£", "\u2212£5.05"},
      {7, "xx", "£", "£0.07"},
  };
  for (const auto& c : cases) EXPECT_EQ(money_text(c.pence, c.language, c.symbol), c.text);
  EXPECT_EQ(money_text(INT64_MIN, "en-GB", "£").substr(0, 5), "\u2212£");
}

TEST(NoticeFormats, DatesFollowEachLanguagesOrder) {
  EXPECT_EQ(date_text("2026-03-05", "en-GB"), "05/03/2026");
  EXPECT_EQ(date_text("2026-03-05", "en-US"), "03/05/2026");
  EXPECT_EQ(date_text("2026-03-05", "de"), "05.03.2026");
  EXPECT_EQ(date_text("2026-03-05", "pl"), "05.03.2026");
}

TEST(NoticeLocalTime, ReadsTheZoneAcrossSummerTime) {
  // 2026-07-01 22:30 UTC is 23:30 in London (summer time) and 00:30 next day in Berlin.
  const std::int64_t summer = 1782945000;
  const auto london = local_time("Europe/London", summer);
  ASSERT_TRUE(london);
  EXPECT_EQ(london->date, "2026-07-01");
  EXPECT_EQ(london->minute_of_day, 23 * 60 + 30);
  EXPECT_EQ(local_time("Europe/Berlin", summer)->date, "2026-07-02");
  // 2026-12-01 22:30 UTC: London is on UTC.
  EXPECT_EQ(local_time("Europe/London", 1796164200)->minute_of_day, 22 * 60 + 30);
  for (const auto* bad : {"", "../../etc/passwd", "/etc/localtime", "Nowhere/City", "Europe"})
    EXPECT_FALSE(is_time_zone(bad)) << bad;
}

}  // namespace
}  // namespace rezevo::notices
