/*
 * Answers the asset scheme's requests from the embedded table. serve drops any query or fragment,
 * finds the path by exact match, falls back to "/index.html" for unknown paths, and decompresses
 * the brotli bytes into one buffer. It adds the content type and, for HTML, the security policy.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <stdexcept>

#include "assets/content_type.h"

namespace rezevo::assets {

const std::string_view kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "data: blob:; font-src 'self' data:; connect-src 'self' https: http://localhost:* "
    "http://127.0.0.1:* ipc: http://ipc.localhost";

// Linear scan with an exact, case-sensitive match, so "/App.js" does not find "/app.js".
const AssetEntry* find(std::string_view path) {
  for (const auto& entry : entries()) {
    if (path == entry.path) return &entry;
  }
  return nullptr;
}

std::string decompress(const AssetEntry& entry) {
  std::string out(entry.size, '\0');
  std::size_t written = entry.size;
  const auto result = BrotliDecoderDecompress(
      entry.compressed_size, entry.compressed, &written,
      reinterpret_cast<std::uint8_t*>(out.data()));  // NOLINT: byte view of the string
  // A size mismatch also counts as damage, so a returned body has exactly entry.size bytes.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || written != entry.size) {
    throw std::runtime_error(std::string("damaged embedded file ") + entry.path);
  }
  return out;
}

AssetResponse serve(std::string_view path) {
  path = path.substr(0, path.find_first_of("?#"));
  const AssetEntry* entry = find(path);
  // Unknown paths such as "/settings" are answered with the index page, and response.path then
  // reads "/index.html".
  if (entry == nullptr) entry = find("/index.html");
  if (entry == nullptr) throw std::runtime_error("the embedded client has no /index.html");
  AssetResponse response{entry->path, std::string(content_type_for(entry->path)),
                         decompress(*entry), std::nullopt};
  if (is_html(entry->path)) response.content_security_policy = std::string(kContentSecurityPolicy);
  return response;
}

}  // namespace rezevo::assets
