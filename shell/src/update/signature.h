// minisign signatures (Ed25519), checked with libsodium.
//
// The public key is compiled in as base64 text of minisign's two-line public-key file (a
// comment naming the key id, then "Ed" + key id + key in base64). A signature file has four
// lines: an untrusted comment, "ED" + key id + the Ed25519 signature of the BLAKE2b-512 hash of
// the file, a trusted comment, and a signature of (file signature + trusted comment). Only the
// hashed form is accepted: the legacy "Ed" form signs the raw bytes and has no place here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rezevo::update {

struct PublicKey {
  std::array<std::uint8_t, 8> id{};
  std::array<std::uint8_t, 32> key{};
};

// Nothing when the text is not a minisign public key in the compiled-in form.
std::optional<PublicKey> read_public_key(std::string_view base64_of_key_file);

// Whether the signature file signs these bytes with this key; the trusted comment when it does.
struct Verification {
  bool ok = false;
  std::string trusted_comment;  // when ok
  std::string refusal;          // when not
};

Verification verify_signature(const PublicKey& key, std::string_view signature_file,
                              std::string_view signed_bytes);

}  // namespace rezevo::update
