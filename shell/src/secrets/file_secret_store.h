// The session-token store used when no secret service answers: one file in the application's
// data folder, created readable and writable only by the user (mode 0600).
//
// Each line is "key<TAB>value" with the value hex-encoded, so any text survives. A damaged file
// reads as empty.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace rezevo::secrets {

class FileSecretStore {
 public:
  explicit FileSecretStore(std::filesystem::path file) : file_(std::move(file)) {}

  std::optional<std::string> get(const std::string& key) const;
  bool set(const std::string& key, const std::string& value);  // false when not written
  bool remove(const std::string& key);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::map<std::string, std::string> load() const;
  bool save(const std::map<std::string, std::string>& entries) const;

  std::filesystem::path file_;
};

}  // namespace rezevo::secrets
