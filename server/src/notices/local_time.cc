/*
 * Finds a zone's offset from UTC by reading its TZif file from the zoneinfo folder and scanning
 * the file's 64-bit transitions, then turns the shifted time into a date and a minute of the day.
 * The file is read again on every call. Any failure, from a refused name to a short or version-1
 * file, gives none.
 */
#include "notices/local_time.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "sync/civil_date.h"

namespace rezevo::notices {
namespace {

// The fixed size of a TZif header: the magic, the version byte, padding and six 4-byte counts.
constexpr std::size_t kHeader = 44;

std::int64_t big_endian(const std::string& data, std::size_t at, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
  // Four-byte fields are read as signed 32-bit values, so the bytes FF FF FF FF read as -1 rather
  // than 4294967295.
  if (bytes == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

// Allows only letters, digits and / _ - +, with no leading slash and no "..", so the name joined
// below cannot climb out of the zoneinfo folder.
bool safe_name(std::string_view zone) {
  if (zone.empty() || zone.size() > 64 || zone.front() == '/' ||
      zone.find("..") != std::string_view::npos)
    return false;
  for (const char c : zone)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '/' && c != '_' && c != '-' &&
        c != '+')
      return false;
  return true;
}

// The offset from UTC at `when` from a TZif file (RFC 8536), using its 64-bit data. After the
// file's last transition its last type holds.
std::optional<std::int64_t> utc_offset(const std::string& data, std::int64_t when) {
  if (data.size() < kHeader || data.compare(0, 4, "TZif") != 0 || data[4] < '2')
    return std::nullopt;
  const auto counts = [&](std::size_t base) {
    std::vector<std::int64_t> c;
    for (int i = 0; i < 6; ++i) c.push_back(big_endian(data, base + 20 + 4 * i, 4));
    return c;  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  };
  const auto v1 = counts(0);
  // The version-1 block is skipped whole: for each transition a 4-byte time and a 1-byte index, 6
  // bytes for each type, the abbreviation bytes, 8 for each leap record and one for each
  // standard/UT flag.
  const std::size_t v1_size =
      static_cast<std::size_t>(v1[3] * 5 + v1[4] * 6 + v1[5] + v1[2] * 8 + v1[1] + v1[0]);
  const std::size_t base = kHeader + v1_size;
  if (data.size() < base + kHeader) return std::nullopt;
  const auto c = counts(base);
  const auto timecnt = static_cast<std::size_t>(c[3]);
  const auto typecnt = static_cast<std::size_t>(c[4]);
  const std::size_t times = base + kHeader;
  const std::size_t indices = times + timecnt * 8;
  const std::size_t types = indices + timecnt;
  if (typecnt == 0 || data.size() < types + typecnt * 6) return std::nullopt;
  std::size_t type = 0;
  // Takes the type of the last transition at or before `when`; before the first transition, type 0
  // holds.
  for (std::size_t i = 0; i < timecnt && big_endian(data, times + i * 8, 8) <= when; ++i)
    type = static_cast<unsigned char>(data[indices + i]);
  if (type >= typecnt) return std::nullopt;
  return big_endian(data, types + type * 6, 4);
}

std::optional<std::string> zone_file(std::string_view zone) {
  if (!safe_name(zone)) return std::nullopt;
  const std::filesystem::path path = "/usr/share/zoneinfo/" + std::string(zone);
  std::error_code ec;
  // A folder of zones ("Europe") opens like a file but cannot be read.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::optional<LocalTime> local_time(std::string_view zone, std::int64_t unix_seconds) {
  const auto data = zone_file(zone);
  if (!data) return std::nullopt;
  const auto offset = utc_offset(*data, unix_seconds);
  if (!offset) return std::nullopt;
  const std::int64_t local = unix_seconds + *offset;
  // This is floor division: a local time of -1 gives day -1 (1969-12-31) and 86399 seconds, which
  // is minute 1439.
  std::int64_t days = local / 86400;
  std::int64_t seconds = local % 86400;
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  return LocalTime{sync::format_date(sync::CivilDate{days}), static_cast<int>(seconds / 60)};
}

bool is_time_zone(std::string_view zone) {
  // A name counts as a zone when its file yields an offset at the epoch.
  return local_time(zone, 0).has_value();
}

}  // namespace rezevo::notices
