/*
 * Reads the compiled-in public key and checks a detached signature over downloaded bytes with
 * libsodium. Both files are split into lines, and their base64 parts are decoded to exact lengths.
 * The signature must name the key's id and sign the BLAKE2b-512 hash of the bytes. It must also
 * carry a second signature over the first signature plus the trusted comment, which is returned
 * only when both hold.
 */
#include "update/signature.h"

#include <sodium.h>

#include <cstring>
#include <vector>

#include "bridge/message.h"  // the shell's one strict base64 reader

namespace rezevo::update {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

// Splits text into lines at "\n" (a "\r" before it is dropped); a final newline ends the last.
std::vector<std::string_view> lines_of(std::string_view text) {
  // For example "a\r\nb\n" gives "a" and "b", and an empty middle line is kept, so the line counts
  // stay exact.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<bridge::Bytes> decode(std::string_view base64, std::size_t size) {
  auto bytes = bridge::decode_base64(base64);
  // A wrong length counts as unreadable, so later fixed-offset reads stay inside the buffer.
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

Verification refuse(std::string why) {
  return {false, {}, std::move(why)};
}

bool sodium_ready() {
  // A function-local static, so sodium_init runs once, thread-safely, and its result is
  // remembered.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::optional<PublicKey> read_public_key(std::string_view base64_of_key_file) {
  const auto file = bridge::decode_base64(base64_of_key_file);
  if (!file) return std::nullopt;
  const auto lines =
      lines_of(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) return std::nullopt;
  // Two algorithm bytes, an 8-byte key id and a 32-byte key.
  const auto raw = decode(lines[1], 2 + 8 + 32);
  if (!raw || (*raw)[0] != 'E' || (*raw)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::memcpy(key.id.data(), raw->data() + 2, key.id.size());
  std::memcpy(key.key.data(), raw->data() + 10, key.key.size());
  return key;
}

Verification verify_signature(const PublicKey& key, std::string_view signature_file,
                              std::string_view signed_bytes) {
  if (!sodium_ready()) return refuse("The signature cannot be checked on this system.");
  const auto lines = lines_of(signature_file);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return refuse("The signature is not a minisign signature.");
  }
  // Two algorithm bytes, the 8-byte key id and a 64-byte Ed25519 signature; the fourth line is a
  // bare signature.
  const auto sig = decode(lines[1], 2 + 8 + crypto_sign_BYTES);
  const auto global = decode(lines[3], crypto_sign_BYTES);
  if (!sig || !global) return refuse("The signature is not a minisign signature.");
  if ((*sig)[0] != 'E' || (*sig)[1] != 'D') {
    return refuse("The signature is not of the hashed kind.");
  }
  if (std::memcmp(sig->data() + 2, key.id.data(), key.id.size()) != 0) {
    return refuse("The package was signed with another key.");
  }
  unsigned char hash[crypto_generichash_BYTES_MAX];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(signed_bytes.data()),
                     signed_bytes.size(), nullptr, 0);
  const unsigned char* file_sig = sig->data() + 10;
  if (crypto_sign_verify_detached(file_sig, hash, sizeof hash, key.key.data()) != 0) {
    return refuse("The package does not match its signature.");
  }
  // The trusted comment is signed together with the file's signature.
  const auto comment = lines[2].substr(kTrusted.size());
  // The signed message is the 64 file-signature bytes followed by the comment text, so neither can
  // be swapped alone.
  std::vector<unsigned char> signed_comment(file_sig, file_sig + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return refuse("The signature's trusted comment was changed.");
  }
  // Copied out because the lines view the caller's signature text.
  return {true, std::string(comment), {}};
}

}  // namespace rezevo::update
