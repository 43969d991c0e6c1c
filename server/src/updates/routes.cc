/*
 * Serves update files from the configured updates folder at GET /updates/{file}. A name must match
 * the plain-name pattern and resolve to a regular file directly inside the folder; such a file is
 * streamed with a type chosen from its extension. Otherwise a name shaped like a feed gets 204 and
 * anything else 404, which is also all that happens when no folder is configured.
 */
#include "updates/routes.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>

#include "app/messages.h"
#include "http/errors.h"

namespace rezevo::updates {
namespace {

namespace fs = std::filesystem;

// A feed's name: the target and the architecture joined by a hyphen.
bool is_feed_name(const std::string& name) {
  // For example "linux-x86_64.json" matches; uppercase letters, a dot or a second hyphen in the
  // name do not.
  static const std::regex kFeed("[a-z0-9_]+-[a-z0-9_]+\\.json");
  return std::regex_match(name, kFeed);
}

bool is_plain_name(const std::string& name) {
  // At most 200 characters, no slash and no leading dot, so "..", hidden files and paths into
  // other folders never match.
  static const std::regex kPlain("[A-Za-z0-9_][A-Za-z0-9._-]{0,199}");
  return std::regex_match(name, kPlain);
}

std::string content_type(const std::string& name) {
  if (name.ends_with(".json")) return "application/json";
  if (name.ends_with(".tar.gz") || name.ends_with(".tgz")) return "application/gzip";
  if (name.ends_with(".minisig")) return "text/plain; charset=utf-8";
  return "application/octet-stream";
}

// The regular file of that name inside the folder; a link leading out of it does not count.
std::optional<fs::path> file_in(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  // Both paths are resolved through links, so a link in the folder that points elsewhere resolves
  // outside it and fails the parent check.
  const auto root = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  const auto file = fs::canonical(root / name, ec);
  // Requiring the parent to equal the root admits only files directly in the folder, not in
  // subfolders.
  if (ec || file.parent_path() != root || !fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

// Streams the file, so a large package never sits in memory whole.
void send_file(const fs::path& file, const std::string& type, httplib::Response& res) {
  // The stream is shared with the provider callback, keeping it open for as long as the response
  // is streamed.
  auto in = std::make_shared<std::ifstream>(file, std::ios::binary);
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (!*in || ec) throw http::HttpError(404, app::msg::kNotFound);
  res.status = 200;
  res.set_header("Cache-Control", "no-cache");
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content_provider(static_cast<std::size_t>(size), type,
                           [in](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             char buffer[64 * 1024];
                             // Each call seeks to the asked offset, so chunks may come in any
                             // order; at most 64 KiB is read per call.
                             in->seekg(static_cast<std::streamoff>(offset));
                             const auto n = std::min(length, sizeof buffer);
                             in->read(buffer, static_cast<std::streamsize>(n));
                             const auto got = static_cast<std::size_t>(in->gcount());
                             // Returning false when nothing was read or the write failed ends the
                             // response.
                             return got > 0 && sink.write(buffer, got);
                           });
}

}  // namespace

void register_routes(http::Router& router, app::Services& services) {
  router.add(
      "GET", "/updates/{file}", [&services](const http::Request& req, httplib::Response& res) {
        const auto& name = req.param("file");
        const auto& folder = services.config.updates_dir;
        const auto file = folder && is_plain_name(name) ? file_in(*folder, name) : std::nullopt;
        if (file) return send_file(*file, content_type(name), res);
        if (!is_feed_name(name)) throw http::HttpError(404, app::msg::kNotFound);
        // Reached for a well-formed feed name when its file is absent or no folder is configured.
        res.status = 204;  // no update for that platform
      });
}

}  // namespace rezevo::updates
