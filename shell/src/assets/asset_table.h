// The asset table: the web client's files compiled into the program.
//
// Each entry holds a path as the page asks for it ("/index.html", "/app.js"), the file's bytes
// compressed with brotli and the sizes before and after compression. The table is generated at
// build time (tools/make_asset_table.cc), is read-only and lives for the whole run. A lookup
// allocates exactly one buffer: the decompressed answer.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rezevo::assets {

struct AssetEntry {
  const char* path;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;  // decompressed
};

// Defined by the generated table linked into the program.
std::span<const AssetEntry> entries();

// The entry for `path`, or nullptr.
const AssetEntry* find(std::string_view path);

// The entry's original bytes. Throws std::runtime_error when the stored data is damaged.
std::string decompress(const AssetEntry& entry);

// What the asset scheme sends for one request.
struct AssetResponse {
  std::string path;          // the entry that answered
  std::string content_type;  // from the file's extension
  std::string body;
  std::optional<std::string> content_security_policy;  // HTML only
};

// Answers `path` from the table; a path that is not in it is answered with "/index.html".
// The query and fragment, if any, are ignored.
AssetResponse serve(std::string_view path);

// The policy every HTML answer carries.
extern const std::string_view kContentSecurityPolicy;

}  // namespace rezevo::assets
