// The company's own clock: the date and time of day now in a time zone of the system's zone
// database (/usr/share/zoneinfo, read directly, as the standard library here has no zones).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::notices {

struct LocalTime {
  std::string date;  // YYYY-MM-DD
  int minute_of_day = 0;
};

// None when `zone` is not a zone of the database.
std::optional<LocalTime> local_time(std::string_view zone, std::int64_t unix_seconds);

bool is_time_zone(std::string_view zone);

}  // namespace rezevo::notices
