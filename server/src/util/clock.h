// Wall-clock time as the server stores it: whole seconds since the Unix
// epoch, and the ISO 8601 UTC text used in answers and e-mail headers.
#pragma once

#include <cstdint>
#include <string>

namespace rezevo::util {

std::int64_t now_seconds();

// "2026-12-15T11:14:03Z"
std::string iso8601_utc(std::int64_t seconds);

// "Tue, 15 Dec 2026 11:14:03 +0000" (RFC 5322 date)
std::string rfc5322_date(std::int64_t seconds);

}  // namespace rezevo::util
