// The update feed: where it is, what its document offers this program, and which package
// addresses are acceptable.
//
// The feed document (JSON) has `version`, optional `notes` and `pub_date`, and the package's
// `url` and `signature` either in `platforms["<target>-<arch>"]` or at the top level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "update/semver.h"

namespace rezevo::update {

// "<target>-<arch>" of this build, e.g. "linux-x86_64".
std::string_view this_platform();

// The service's origin followed by "/updates/<target>-<arch>.json".
std::string feed_url(std::string_view origin, std::string_view platform);

struct Offer {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // the minisign signature file's text
};

struct FeedReading {
  std::optional<Offer> offer;  // only when newer than the running version
  std::string error;           // a document that cannot be read
};

FeedReading read_feed(std::string_view document, std::string_view platform, const Version& running);

// A package may only come from the updates folder of the service's own origin: the address is
// the origin, "/updates/" and one plain file name, with no query, fragment or dot segments.
bool package_url_allowed(std::string_view url, std::string_view origin);

}  // namespace rezevo::update
