/*
 * Keeps key/value pairs in one small text file, loaded into a std::map. Every get, set and remove
 * reads the whole file with load, and set and remove write it back whole with save, through an
 * atomic replace with mode 0600. Values are stored as lowercase hex, so tabs and newlines inside a
 * value cannot break the line format.
 */
#include "secrets/file_secret_store.h"

#include <sys/stat.h>

#include "state/text_file.h"

namespace rezevo::secrets {
namespace {

// A file over 1 MiB is not read, so it counts as empty.
constexpr std::size_t kMaxFile = 1 << 20;

std::string hex(const std::string& text) {
  // Each byte becomes two lowercase hex digits, e.g. "hi" becomes "6869".
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

int nibble(char c) {
  // Only lowercase hex digits are accepted, matching what hex writes.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> unhex(std::string_view text) {
  // An odd length or any non-hex character rejects the whole value.
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = nibble(text[i]);
    const int low = nibble(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> FileSecretStore::load() const {
  std::map<std::string, std::string> entries;
  const auto text = state::read_small_file(file_, kMaxFile);
  if (!text) return entries;
  std::string_view rest = *text;
  while (!rest.empty()) {
    // The last line may lack its newline; it is then taken up to the end of the text.
    const auto end = rest.find('\n');
    const auto line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const auto tab = line.find('\t');
    const auto value = tab == std::string_view::npos ? std::nullopt : unhex(line.substr(tab + 1));
    // A line without a tab, or with bad hex, makes the whole file read as empty rather than just
    // dropping that line.
    if (!value) return {};
    // emplace keeps the first of two lines that share a key.
    entries.emplace(std::string(line.substr(0, tab)), *value);
  }
  return entries;
}

bool FileSecretStore::save(const std::map<std::string, std::string>& entries) const {
  std::string text;
  for (const auto& [key, value] : entries) text += key + '\t' + hex(value) + '\n';
  return state::replace_file(file_, text, S_IRUSR | S_IWUSR);
}

std::optional<std::string> FileSecretStore::get(const std::string& key) const {
  auto entries = load();
  const auto it = entries.find(key);
  if (it == entries.end()) return std::nullopt;
  return it->second;
}

bool FileSecretStore::set(const std::string& key, const std::string& value) {
  auto entries = load();
  entries[key] = value;
  return save(entries);
}

bool FileSecretStore::remove(const std::string& key) {
  auto entries = load();
  // Removing a key that is not there succeeds without writing the file.
  if (entries.erase(key) == 0) return true;
  return save(entries);
}

}  // namespace rezevo::secrets
