// Serving the built web client (--client-dir) at "/": a file that exists is
// sent as it is; any other path outside the API answers index.html, so the
// e-mailed links (/?verify=..., /?reset=...) and reloads open the client.
// HTML carries the client's content security policy. Paths with ".." or
// hidden segments never leave the directory.
#pragma once

#include <httplib.h>

#include <filesystem>

namespace rezevo::hosting {

inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "data: blob:; font-src 'self' data:; connect-src 'self' https: http://localhost:* "
    "http://127.0.0.1:* ipc: http://ipc.localhost";

class StaticFiles {
 public:
  explicit StaticFiles(std::filesystem::path root);

  // Answers a GET or HEAD for a path the API does not own.
  void serve(const httplib::Request& req, httplib::Response& res) const;

 private:
  std::filesystem::path root_;
};

}  // namespace rezevo::hosting
