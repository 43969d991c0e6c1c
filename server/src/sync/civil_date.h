// Calendar dates as the business sees them: local calendar days, written YYYY-MM-DD.
//
// Dates are held as a count of days since 1970-01-01 on the proleptic Gregorian calendar, so
// adding weeks is plain day arithmetic: no clock, no time zone and no summer-time change can
// make a week six or eight days long.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::sync {

struct CivilDate {
  std::int64_t days = 0;  // days since 1970-01-01

  friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

// Reads exactly YYYY-MM-DD (four-digit year, a day that exists in that month); none otherwise.
std::optional<CivilDate> parse_date(std::string_view text);

// Writes YYYY-MM-DD.
std::string format_date(CivilDate date);

CivilDate from_ymd(int year, unsigned month, unsigned day);

// The range of dates written with a four-digit year, the only ones the records can hold.
inline constexpr CivilDate kFirstDate{-719528};  // 0000-01-01
inline constexpr CivilDate kLastDate{2932896};   // 9999-12-31

// The date `weeks` times seven calendar days on (or back, when negative), kept inside
// kFirstDate..kLastDate: a job due in 9999 every five years stays due on its last day.
CivilDate add_weeks(CivilDate date, std::int64_t weeks);

// True for a date-time written YYYY-MM-DDTHH:MM:SS, optionally followed by fractional seconds
// and "Z" (the form devices use for when a record was made).
bool is_date_time(std::string_view text);

}  // namespace rezevo::sync
