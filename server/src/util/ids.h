// Random identifiers: version-4 UUIDs for companies and users, and the
// random bytes behind them. Uses libsodium's CSPRNG; sodium_init() must have
// run first (main does it).
#pragma once

#include <string>

namespace rezevo::util {

// A random RFC 4122 version-4 UUID, lower-case 8-4-4-4-12.
std::string new_uuid();

// True when `text` has the 8-4-4-4-12 lower- or upper-case hexadecimal form.
bool looks_like_uuid(const std::string& text);

}  // namespace rezevo::util
