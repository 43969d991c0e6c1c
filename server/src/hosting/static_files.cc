#include "hosting/static_files.h"

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "http/errors.h"
#include "http/router.h"

namespace rezevo::hosting {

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
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}

void StaticFiles::serve(const httplib::Request& req, httplib::Response& res) const {
  auto file = inside(root_, req.path);
  std::optional<std::string> body;
  if (file && req.path != "/") body = read_file(*file);
  if (!body) {
    file = root_ / "index.html";
    body = read_file(*file);
  }
  if (!body) {
    http::write_refusal(res, 404, "not found");
    return;
  }
  const auto type = content_type(*file);
  if (type.starts_with("text/html"))
    res.set_header("Content-Security-Policy", kContentSecurityPolicy);
  // File names carry no version, so browsers must check back each time.
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.status = 200;
  res.set_content(std::move(*body), type);
}

}  // namespace rezevo::hosting
