/*
 * Makes random tokens and the hex hashes they are stored under, both with libsodium.
 */
#include "auth/tokens.h"

#include <sodium.h>

#include <array>

namespace rezevo::auth {

std::string new_token() {
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // The encoded length includes the terminating NUL, so text.data() is a complete C string; 32
  // bytes give 43 characters.
  std::array<char, sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)> text{};
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return std::string(text.data());
}

std::string token_hash(const std::string& token) {
  std::array<unsigned char, 32> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  // 32 hash bytes give 64 hex digits plus the NUL.
  std::array<char, 65> hex{};
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  return std::string(hex.data());
}

}  // namespace rezevo::auth
