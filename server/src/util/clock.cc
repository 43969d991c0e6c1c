/*
 * Reads the system clock as whole seconds since the Unix epoch and turns such seconds into UTC
 * text. Both text forms go through one helper, which breaks the seconds down with gmtime_r and
 * writes them with strftime into a 64-byte buffer.
 */
#include "util/clock.h"

#include <array>
#include <chrono>
#include <ctime>

namespace rezevo::util {

namespace {
std::string format_utc(std::int64_t seconds, const char* format) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::array<char, 64> buf{};
  const auto n = std::strftime(buf.data(), buf.size(), format, &tm);
  return std::string(buf.data(), n);
}
}  // namespace

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string iso8601_utc(std::int64_t seconds) {
  return format_utc(seconds, "%Y-%m-%dT%H:%M:%SZ");
}

// strftime's %a/%b follow the C locale, which is what RFC 5322 needs.
std::string rfc5322_date(std::int64_t seconds) {
  return format_utc(seconds, "%a, %d %b %Y %H:%M:%S +0000");
}

}  // namespace rezevo::util
