// The session-token store on Linux: the desktop's secret service (libsecret), or, when no
// secret service answers, a file only the user can read in the application's data folder.
#pragma once

#include <string>

#include "bridge/reply.h"
#include "secrets/file_secret_store.h"

namespace rezevo::platform::gtk {

class SecretService {
 public:
  explicit SecretService(std::filesystem::path fallback_file)
      : fallback_(std::move(fallback_file)) {}

  // get replies the value or null; set and remove reply nothing or an error text.
  void get(const std::string& key, bridge::Reply reply);
  void set(const std::string& key, const std::string& value, bridge::Reply reply);
  void remove(const std::string& key, bridge::Reply reply);

  secrets::FileSecretStore& fallback() { return fallback_; }

 private:
  secrets::FileSecretStore fallback_;
};

}  // namespace rezevo::platform::gtk
