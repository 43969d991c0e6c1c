/*
 * Maps a path's extension to a content type through a fixed table of seven, matched
 * case-sensitively, with application/octet-stream for anything else. is_html uses the same
 * extension rule.
 */
#include "assets/content_type.h"

#include <array>
#include <utility>

namespace rezevo::assets {
namespace {

std::string_view extension(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while "/app.js"
  // gives "js".
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot + 1);
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"webmanifest", "application/manifest+json"},
    {"json", "application/json"},
}};

}  // namespace

std::string_view content_type_for(std::string_view path) {
  const auto ext = extension(path);
  for (const auto& [known, type] : kTypes) {
    if (ext == known) return type;
  }
  return "application/octet-stream";
}

bool is_html(std::string_view path) {
  return extension(path) == "html";
}

}  // namespace rezevo::assets
