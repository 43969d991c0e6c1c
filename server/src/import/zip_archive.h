// Reading the members of a zip archive with zlib alone. Only plain archives are taken: at most
// kMaxMembers members, each stored or deflated, none encrypted, no ZIP64. The sizes an archive
// claims are never trusted for memory: a member is unpacked in pieces straight to a callback,
// counting as it goes, and its CRC-32 is checked at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::import {

// Why an archive was refused; the caller gives the sentence.
class ZipError : public std::runtime_error {
 public:
  enum class Reason { kDamaged, kTooLarge };
  ZipError(Reason reason, const char* what) : std::runtime_error(what), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

bool looks_like_zip(std::string_view bytes);

class ZipArchive {
 public:
  static constexpr std::size_t kMaxMembers = 64;

  struct Member {
    std::string name;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t packed_size = 0;
    std::size_t data_at = 0;
  };

  // Reads the central directory of `zip`, which must outlive the archive; throws ZipError.
  explicit ZipArchive(std::string_view zip);

  const std::vector<Member>& members() const { return members_; }
  // The member of that name, or null.
  const Member* find(std::string_view name) const;

  // Writes the member's bytes to `out` in pieces; throws ZipError when it is damaged or unpacks
  // to more than `max_unpacked`.
  void unpack(const Member& member, std::size_t max_unpacked,
              const std::function<void(std::string_view)>& out) const;

 private:
  std::string_view zip_;
  std::vector<Member> members_;
};

}  // namespace rezevo::import
