/*
 * Reads the update feed for this build's platform. The feed URL is built from the service origin
 * and "<target>-<arch>". read_feed turns the JSON document into an Offer only when its version is
 * newer than the running one. package_url_allowed limits where the offered package may be
 * downloaded from. The processor name is fixed at compile time, and an unlisted processor stops
 * the build.
 */
#include "update/feed.h"

#include <nlohmann/json.hpp>

namespace rezevo::update {
namespace {

constexpr std::string_view kTarget = "linux";
#if defined(__x86_64__)
constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArch = "aarch64";
#elif defined(__i386__)
constexpr std::string_view kArch = "x86";
#elif defined(__arm__)
constexpr std::string_view kArch = "arm";
#else
#error "unknown processor: add its name to the update feed's platforms"
#endif

// A missing field, or one that is not a string, reads as empty, so a wrong type is treated like an
// absent field.
std::string text_field(const nlohmann::json& object, const char* name) {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool plain_file_name(std::string_view name) {
  // Requiring no leading dot excludes "." and "..". The allowed characters leave out "/", "?", "#"
  // and "%", so the name cannot add a path segment, query, fragment or escape.
  if (name.empty() || name.front() == '.' || name.size() > 200) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string_view this_platform() {
  // Built once, on the first call; the returned view refers to this static string.
  static const std::string platform = std::string(kTarget) + "-" + std::string(kArch);
  return platform;
}

std::string feed_url(std::string_view origin, std::string_view platform) {
  return std::string(origin) + "/updates/" + std::string(platform) + ".json";
}

FeedReading read_feed(std::string_view document, std::string_view platform,
                      const Version& running) {
  // Parsed with exceptions turned off: malformed JSON yields a discarded value, which is not an
  // object.
  const auto feed = nlohmann::json::parse(document, nullptr, false);
  if (!feed.is_object()) return {std::nullopt, "The update feed is not a JSON object."};
  Offer offer{text_field(feed, "version"), text_field(feed, "notes"), text_field(feed, "pub_date"),
              text_field(feed, "url"), text_field(feed, "signature")};
  const auto offered = parse_version(offer.version);
  if (!offered) return {std::nullopt, "The update feed's version is not a semantic version."};
  // An offer that is not newer returns an empty reading, with neither an offer nor an error.
  if (*offered <= running) return {};
  const auto platforms = feed.find("platforms");
  if (platforms != feed.end() && platforms->is_object()) {
    const auto mine = platforms->find(std::string(platform));
    // When this platform has an entry, its url and signature both replace the top-level ones, even
    // if the entry lacks one of them.
    if (mine != platforms->end() && mine->is_object()) {
      offer.url = text_field(*mine, "url");
      offer.signature = text_field(*mine, "signature");
    }
  }
  // If either field is empty there is no usable package, and this is reported as an error.
  if (offer.url.empty() || offer.signature.empty()) {
    return {std::nullopt, "The update feed names no package for this platform."};
  }
  return {std::move(offer), {}};
}

bool package_url_allowed(std::string_view url, std::string_view origin) {
  const std::string prefix = std::string(origin) + "/updates/";
  // The origin plus "/updates/app-1.2.tar.gz" passes. "/updates/sub/app" and "/updates/../x" both
  // fail the file-name check.
  return url.starts_with(prefix) && plain_file_name(url.substr(prefix.size()));
}

}  // namespace rezevo::update
