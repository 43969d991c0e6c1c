/*
 * Makes and checks signed unsubscribe tokens. A token is the URL-safe base64 of the company,
 * customer, language and expiry joined by spaces, then a dot, then the base64 of an HMAC-SHA-256
 * over the purpose string, a newline and that payload. read_link_token reverses each step and
 * refuses a token that fails to decode, match or parse, or that has expired. link_token_hash gives
 * a SHA-256 digest of a used token for the store to keep.
 */
#include "notices/unsubscribe_link.h"

#include <sodium.h>

#include <vector>

namespace rezevo::notices {
namespace {

// Names the purpose inside what is signed, so a signature made for anything else never fits.
constexpr std::string_view kPurpose = "rezevo-notices-off-v1";

std::string base64url(const unsigned char* data, std::size_t size) {
  std::vector<char> out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING));
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // The encoded length counts a terminating NUL, and that NUL is where the returned string ends.
  return out.data();
}

std::optional<std::string> from_base64url(const std::string& text) {
  // Decoded bytes are never more than the characters of the text, so the text's size bounds the
  // output.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::string signature(const std::string& key, const std::string& payload) {
  const std::string signed_text = std::string(kPurpose) + '\n' + payload;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(signed_text.data()),
                                signed_text.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == by)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

}  // namespace

std::string make_link_token(const std::string& key, const LinkTarget& target,
                            std::int64_t expires_at) {
  // Reading splits this on spaces and needs exactly four fields, so the ids and the language must
  // hold no space.
  const std::string payload = target.company_id + ' ' + target.customer_id + ' ' + target.language +
                              ' ' + std::to_string(expires_at);
  const std::string mac = signature(key, payload);
  return base64url(reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) + '.' +
         base64url(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
}

std::optional<LinkTarget> read_link_token(const std::string& key, const std::string& token,
                                          std::int64_t now) {
  // Tokens longer than 512 characters are refused before any decoding or hashing.
  if (token.size() > 512) return std::nullopt;
  const auto halves = split(token, '.');
  if (halves.size() != 2) return std::nullopt;
  const auto payload = from_base64url(halves[0]);
  const auto mac = from_base64url(halves[1]);
  // A MAC of the wrong length is refused before the comparison, which reads expected.size() bytes
  // from it.
  if (!payload || !mac || mac->size() != crypto_auth_hmacsha256_BYTES) return std::nullopt;
  const auto expected = signature(key, *payload);
  // sodium_memcmp takes the same time wherever the bytes differ, so the timing does not reveal how
  // much of the MAC matched.
  if (sodium_memcmp(expected.data(), mac->data(), expected.size()) != 0) return std::nullopt;
  const auto fields = split(*payload, ' ');
  if (fields.size() != 4) return std::nullopt;
  std::int64_t expires_at = 0;
  try {
    expires_at = std::stoll(fields[3]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // A token is still accepted in its exact expiry second and is refused only once now passes
  // expires_at.
  if (expires_at < now) return std::nullopt;
  return LinkTarget{fields[0], fields[1], fields[2]};
}

std::string link_token_hash(const std::string& token) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(token.data()), token.size());
  // Only this digest of a used token is returned for keeping, never the token itself.
  return base64url(hash, sizeof hash);
}

}  // namespace rezevo::notices
