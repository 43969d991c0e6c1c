// Serving the built web client (--client-dir) at "/": a file that exists is
// sent as it is; any other path outside the API answers index.html, so the
// e-mailed links (/?verify=..., /?reset=...) and reloads open the client.
// HTML carries the client's content security policy. Paths with ".." or
// hidden segments never leave the directory, and neither do symbolic links:
// a file is sent only when its real location is inside the directory.
//
// Each file is read and compressed once, at the best setting, and kept until it changes on
// disk. It carries an ETag, so a browser revalidates with If-None-Match and gets 304 with no
// body rather than the file again.
#pragma once

#include <httplib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

namespace rezevo::hosting {

// The hosted page talks only to its own origin, and no other site may frame it (clicks
// could be stolen) or change where its relative addresses point.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "data: blob:; font-src 'self' data:; connect-src 'self'; object-src 'none'; base-uri 'none'; "
    "form-action 'self'; frame-ancestors 'none'";

struct PreparedFile;

class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);
  ~StaticFiles();

  // Answers a GET or HEAD for a path the API does not own.
  void serve(const httplib::Request& req, httplib::Response& res) const;

 private:
  // The file ready to send, from the cache while it is unchanged on disk; none when unreadable.
  std::shared_ptr<const PreparedFile> prepared(const std::filesystem::path& file) const;

  std::filesystem::path root_;
  std::filesystem::path real_root_;
  mutable std::mutex mutex_;
  mutable std::map<std::filesystem::path, std::shared_ptr<const PreparedFile>> cache_;
};

}  // namespace rezevo::hosting
