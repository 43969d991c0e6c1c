// Writing a zip archive front to back through a sink, one member at a time, each deflated with
// zlib as its bytes come. Sizes and CRC-32 follow each member's data (a data descriptor) and
// are repeated in the central directory, so nothing is held but the deflate state. No ZIP64:
// an archive past 4 GiB is refused, far beyond any company's export.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rezevo::open_export {

class ZipWriter {
 public:
  using Sink = std::function<void(std::string_view)>;

  explicit ZipWriter(Sink sink);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts a member (ending the one before); names are UTF-8.
  void begin(const std::string& name);
  void write(std::string_view bytes);
  // Ends the last member and writes the central directory.
  void close();

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc = 0;
    std::uint64_t packed = 0;
    std::uint64_t unpacked = 0;
    std::uint64_t offset = 0;
  };
  void end_member();
  void deflate_some(int flush);
  void emit(std::string_view bytes);

  Sink sink_;
  std::uint64_t offset_ = 0;
  std::vector<Entry> entries_;
  z_stream z_{};
  bool open_ = false;
};

}  // namespace rezevo::open_export
