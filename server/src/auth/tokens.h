// Bearer tokens and one-time link tokens: 256 random bits, written as 43
// URL-safe base64 characters. The store keeps only their BLAKE2b-256 hash,
// so a copy of the database signs nobody in.
#pragma once

#include <string>

namespace rezevo::auth {

std::string new_token();

// Hex of the token's hash, the key it is stored under.
std::string token_hash(const std::string& token);

}  // namespace rezevo::auth
