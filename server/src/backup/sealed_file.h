// The sealed layer of a backup file: text lines that only the passphrase opens.
//
//   ORVELLA-REZEVO-BACKUP
//   {"format":1,"kdf":"argon2id13","opslimit":3,"memlimit":67108864,"salt":"…","stream":"…"}
//   <base64 of one sealed chunk>
//   …
//
// The key is derived from the passphrase with Argon2id (libsodium's crypto_pwhash, the salt
// and limits in the header line); the chunks are one libsodium secretstream
// (XChaCha20-Poly1305), each holding whole lines of content compressed with zlib, the first
// authenticating the header line too and the last tagged final. So a changed byte anywhere, a
// reordered, missing or added chunk, a file cut short and a wrong passphrase are all found
// while reading, before anything is used. docs/backup-format.md describes the whole format.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rezevo::backup {

// A refusal of a backup file, with the client's sentence for it.
class BackupError : public std::runtime_error {
 public:
  explicit BackupError(const char* sentence) : std::runtime_error(sentence) {}
};

// The stream's key, wiped when it goes.
struct StreamKey {
  std::array<unsigned char, crypto_secretstream_xchacha20poly1305_KEYBYTES> bytes{};
  StreamKey() = default;
  ~StreamKey() { sodium_memzero(bytes.data(), bytes.size()); }
  StreamKey(const StreamKey&) = delete;
  StreamKey& operator=(const StreamKey&) = delete;
};

class SealedWriter {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Writes the two header lines to `sink`.
  SealedWriter(const std::string& passphrase, Sink sink);

  // One line of content (without its line end).
  void add_line(std::string_view line);
  // Seals what is left as the final chunk.
  void close();

 private:
  void seal(unsigned char tag);

  Sink sink_;
  StreamKey key_;
  crypto_secretstream_xchacha20poly1305_state state_{};
  std::string header_line_;
  std::string pending_;
  bool first_ = true;
};

class SealedReader {
 public:
  // Checks the header lines and derives the key; throws BackupError.
  SealedReader(std::string_view text, const std::string& passphrase);

  // The next chunk's content (whole lines, each ending in a line end); none after the final
  // chunk. Throws BackupError when the chunk is damaged or missing.
  std::optional<std::string> next_chunk();

 private:
  std::optional<std::string_view> next_line();

  std::string_view text_;
  std::size_t at_ = 0;
  std::string header_line_;
  StreamKey key_;
  crypto_secretstream_xchacha20poly1305_state state_{};
  bool first_ = true;
  bool ended_ = false;
};

}  // namespace rezevo::backup
