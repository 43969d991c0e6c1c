/*
 * Checks the feed for a newer version, then downloads, verifies and installs an offered package.
 * check_for_update parses the running version, fetches the feed with a 1 MiB cap and passes a 200
 * body to read_feed. download_and_install requires an installed tree, the compiled-in key and an
 * allowed URL, then fetches up to 256 MiB and verifies the signature. It then matches the trusted
 * comment's version and platform before installing.
 */
#include "update/updater.h"

#include "update/install.h"
#include "update/signature.h"

namespace rezevo::update {
namespace {

constexpr std::size_t kMaxFeed = 1 << 20;
constexpr std::size_t kMaxPackage = std::size_t{256} << 20;

// For "version:1.2.0\tplatform:x" and "platform" this gives "x". A missing name or an empty value
// gives an empty view.
std::string_view comment_field(std::string_view comment, std::string_view name) {
  while (!comment.empty()) {
    const auto tab = comment.find('\t');
    const auto part = comment.substr(0, tab);
    if (part.size() > name.size() && part.starts_with(name) && part[name.size()] == ':') {
      return part.substr(name.size() + 1);
    }
    if (tab == std::string_view::npos) break;
    comment.remove_prefix(tab + 1);
  }
  return {};
}

}  // namespace

std::string trusted_comment_for(std::string_view version, std::string_view platform,
                                std::string_view file) {
  return "version:" + std::string(version) + "\tplatform:" + std::string(platform) +
         "\tfile:" + std::string(file);
}

Check check_for_update(const UpdateSettings& settings, const Fetch& fetch) {
  const auto running = parse_version(settings.running_version);
  if (!running) return {std::nullopt, "The program's own version is not a semantic version."};
  const auto answer = fetch(feed_url(settings.origin, settings.platform), kMaxFeed);
  // 204 means no update: no offer and no error.
  if (answer.status == 204) return {};
  if (answer.status != 200) {
    // The fetch's own error text wins; otherwise the status is named, e.g. "The update feed
    // answered 404.".
    return {std::nullopt, answer.error.empty()
                              ? "The update feed answered " + std::to_string(answer.status) + "."
                              : answer.error};
  }
  auto reading = read_feed(answer.body, settings.platform, *running);
  return {std::move(reading.offer), std::move(reading.error)};
}

Install download_and_install(const UpdateSettings& settings, const Offer& offer,
                             const std::optional<std::filesystem::path>& tree, const Fetch& fetch) {
  if (!tree) return {"This copy of the program was not installed from a package.", {}};
  const auto key = read_public_key(settings.public_key);
  if (!key) return {"The program carries no update key.", {}};
  if (!package_url_allowed(offer.url, settings.origin)) {
    return {"The package is not in the service's updates folder.", {}};
  }
  const auto answer = fetch(offer.url, kMaxPackage);
  if (answer.status != 200) {
    return {answer.error.empty() ? "The package answered " + std::to_string(answer.status) + "."
                                 : answer.error,
            {}};
  }
  const auto verified = verify_signature(*key, offer.signature, answer.body);
  if (!verified.ok) return {verified.refusal, {}};
  // The version and platform are signed along, so an old package cannot pose as a new one.
  if (comment_field(verified.trusted_comment, "version") != offer.version ||
      comment_field(verified.trusted_comment, "platform") != settings.platform) {
    return {"The package was signed for another version or platform.", {}};
  }
  // The body installed is the same buffer whose signature was checked.
  auto installed = install_package(*tree, answer.body, offer.version, settings.platform);
  return {std::move(installed.error), std::move(installed.previous)};
}

}  // namespace rezevo::update
