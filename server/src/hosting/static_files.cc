#include "hosting/static_files.h"

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/messages.h"
#include "http/compression.h"
#include "http/errors.h"
#include "http/ranges.h"
#include "http/router.h"

namespace rezevo::hosting {

// One file as read from disk, with its compressed forms and what identifies this version.
struct PreparedFile {
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;
  std::string content_type;
  std::string etag;
  std::string plain;
  std::string brotli;  // empty when not worth compressing
  std::string gzip;
};

namespace {

std::string content_type(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const auto it = kTypes.find(file.extension().string());
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A strong validator: a hash of the content, so a rebuilt but identical file keeps its tag.
std::string etag_of(const std::string& content) {
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(content.data()),
                     content.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string("\"") + hex + "\"";
}

// Whether If-None-Match names this tag (or is "*"); a weak form of the tag counts too.
bool not_modified(const httplib::Request& req, const std::string& etag) {
  const std::string header = req.get_header_value("If-None-Match");
  if (header.empty()) return false;
  if (header.find('*') != std::string::npos) return true;
  std::size_t at = 0;
  while ((at = header.find(etag, at)) != std::string::npos) {
    const bool starts = at == 0 || header[at - 1] == ' ' || header[at - 1] == ',' ||
                        (at >= 2 && header.compare(at - 2, 2, "W/") == 0);
    if (starts) return true;
    at += etag.size();
  }
  return false;
}

// The file a request path names inside root, or nothing when the path
// tries to leave it or names a hidden file.
std::optional<std::filesystem::path> inside(const std::filesystem::path& root,
                                            const std::string& path) {
  auto file = root;
  for (const auto& segment : http::split_path(path)) {
    if (segment.front() == '.' || segment.find('\0') != std::string::npos) return std::nullopt;
    file /= segment;
  }
  return file;
}

// Whether the file's real location, every symbolic link followed, is inside `real_root`.
bool really_inside(const std::filesystem::path& real_root, const std::filesystem::path& file) {
  std::error_code ec;
  const auto real = std::filesystem::canonical(file, ec);
  if (ec) return false;
  const auto relative = real.lexically_relative(real_root);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root)
    : root_(std::move(root)), real_root_(std::filesystem::weakly_canonical(root_)) {}
StaticFiles::~StaticFiles() = default;

std::shared_ptr<const PreparedFile> StaticFiles::prepared(const std::filesystem::path& file) const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || !really_inside(real_root_, file))
    return nullptr;
  const auto modified = std::filesystem::last_write_time(file, ec);
  if (ec) return nullptr;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return nullptr;
  {
    const std::lock_guard lock(mutex_);
    const auto it = cache_.find(file);
    if (it != cache_.end() && it->second->modified == modified && it->second->size == size)
      return it->second;
  }
  // Read and compressed outside the lock: the best settings take a while on large files.
  auto content = read_file(file);
  if (!content) return nullptr;
  auto entry = std::make_shared<PreparedFile>();
  entry->modified = modified;
  entry->size = size;
  entry->content_type = content_type(file);
  entry->etag = etag_of(*content);
  if (http::compressible(entry->content_type) && content->size() >= http::kMinCompressedSize) {
    entry->brotli = http::compress(*content, http::Coding::brotli, http::kBestBrotliQuality);
    entry->gzip = http::compress(*content, http::Coding::gzip, http::kBestGzipLevel);
  }
  entry->plain = std::move(*content);
  const std::lock_guard lock(mutex_);
  cache_[file] = entry;
  return entry;
}

void StaticFiles::serve(const httplib::Request& req, httplib::Response& res) const {
  const auto file = inside(root_, req.path);
  std::shared_ptr<const PreparedFile> found;
  if (file && req.path != "/") found = prepared(*file);
  if (!found) found = prepared(root_ / "index.html");
  if (!found) {
    http::write_refusal(res, 404, app::msg::kNotFound);
    return;
  }
  if (found->content_type.starts_with("text/html"))
    res.set_header("Content-Security-Policy", kContentSecurityPolicy);
  // File names carry no version: browsers keep their copy but ask each time whether it is
  // still current, which the ETag answers without sending the file again.
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Content-Type-Options", "nosniff");
  const http::Coding coding =
      !found->brotli.empty() ? http::accepted_coding(req) : http::Coding::identity;
  // Each coding is its own representation, so each has its own tag.
  const std::string etag =
      coding == http::Coding::identity
          ? found->etag
          : found->etag.substr(0, found->etag.size() - 1) + "-" + http::coding_name(coding) + "\"";
  res.set_header("ETag", etag);
  if (not_modified(req, etag)) {
    res.status = 304;
    if (!found->brotli.empty()) res.set_header("Vary", "Accept-Encoding");
    return;
  }
  // A single range of the file is sent as asked; several are ignored (see http/ranges.h).
  res.set_header("Accept-Ranges", "bytes");
  res.status = http::wants_one_range(req) ? 206 : 200;
  const auto& bytes = coding == http::Coding::brotli ? found->brotli
                      : coding == http::Coding::gzip ? found->gzip
                                                     : found->plain;
  http::set_body(res, bytes, found->content_type, coding);
}

}  // namespace rezevo::hosting
