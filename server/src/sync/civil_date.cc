/*
 * Converts between YYYY-MM-DD text and day counts through the two era-based helpers, checks each
 * field's digits and range before converting, and keeps week steps inside the four-digit year
 * range. parse_date feeds from_ymd; format_date inverts it through civil_from_days.
 */
#include "sync/civil_date.h"

#include <algorithm>
#include <cstdio>

namespace rezevo::sync {
namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so February's leap day comes last in the counting year; January
  // and February count as the year before.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Ymd {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Ymd civil_from_days(std::int64_t z) {
  z += 719468;
  // Rounds down for negative counts too: for kFirstDate z becomes -60, and (-60 - 146096) / 146097
  // truncates to era -1, not 0.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool is_leap(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned days_in_month(std::int64_t y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1..12; parse_date checks that before calling.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Reads `count` decimal digits at `pos`; -1 when any is not a digit.
int digits(std::string_view text, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    // Reads without a bounds check, so callers check the text's length first.
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<CivilDate> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = digits(text, 0, 4);
  const int m = digits(text, 5, 2);
  const int d = digits(text, 8, 2);
  // Range checks come before days_in_month: "2023-02-29" fails there because 2023 has 28 February
  // days, while "2024-02-29" passes.
  if (y < 0 || m < 1 || m > 12 || d < 1) return std::nullopt;
  if (static_cast<unsigned>(d) > days_in_month(y, static_cast<unsigned>(m))) return std::nullopt;
  return from_ymd(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

CivilDate from_ymd(int year, unsigned month, unsigned day) {
  return CivilDate{days_from_civil(year, month, day)};
}

std::string format_date(CivilDate date) {
  const Ymd c = civil_from_days(date.days);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month,
                c.day);
  return buf;
}

CivilDate add_weeks(CivilDate date, std::int64_t weeks) {
  // More weeks than the whole range holds land on an end all the same, and cannot overflow.
  constexpr std::int64_t kRangeWeeks = (kLastDate.days - kFirstDate.days) / 7 + 1;
  weeks = std::clamp(weeks, -kRangeWeeks, kRangeWeeks);
  // Three weeks back from 0000-01-10 falls 21 days before kFirstDate, so kFirstDate comes back.
  return std::clamp(CivilDate{date.days + weeks * 7}, kFirstDate, kLastDate);
}

bool is_date_time(std::string_view text) {
  // The length check comes first, so every index up to 18 is in range.
  if (text.size() < 19 || !parse_date(text.substr(0, 10)) || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return false;
  const int h = digits(text, 11, 2);
  const int mi = digits(text, 14, 2);
  const int s = digits(text, 17, 2);
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  std::string_view rest = text.substr(19);
  if (!rest.empty() && rest.front() == '.') {
    std::size_t n = 1;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
    // A dot must be followed by digits: "2024-05-01T12:30:00.Z" fails, "2024-05-01T12:30:00.250Z"
    // passes.
    if (n == 1) return false;
    rest.remove_prefix(n);
  }
  return rest.empty() || rest == "Z";
}

}  // namespace rezevo::sync
