// The self-update's steps, free of any window or thread: checking the feed, and downloading,
// verifying and installing the offered package. The platform layer runs them in the background.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "update/feed.h"

namespace rezevo::update {

struct Answer {
  long status = 0;  // the HTTP status; 0 when no answer came
  std::string body;
  std::string error;  // why no answer came
};
// GET of an address, reading at most `limit` bytes of body (more is an error).
using Fetch = std::function<Answer(const std::string& url, std::size_t limit)>;

struct UpdateSettings {
  std::string origin;      // the service's origin, without a trailing slash
  std::string public_key;  // the compiled-in form; empty when self-update is off
  std::string running_version;
  std::string platform;  // "<target>-<arch>"
};

// The offered update when the feed has a newer version; nothing on 204 or an older or equal
// one; the failure text otherwise.
struct Check {
  std::optional<Offer> offer;
  std::string error;
};
Check check_for_update(const UpdateSettings& settings, const Fetch& fetch);

// Downloads the offer's package from the service's updates folder, checks its signature
// against the compiled-in key (and that the signed comment names this version and platform),
// and installs it in place of `tree`. The failure text, or where the old tree now is.
struct Install {
  std::string error;
  std::filesystem::path previous;
};
Install download_and_install(const UpdateSettings& settings, const Offer& offer,
                             const std::optional<std::filesystem::path>& tree, const Fetch& fetch);

// "version:<v>\tplatform:<target-arch>\tfile:<name>": what the release tool signs along.
std::string trusted_comment_for(std::string_view version, std::string_view platform,
                                std::string_view file);

}  // namespace rezevo::update
