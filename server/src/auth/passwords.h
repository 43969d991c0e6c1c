// Password hashing with Argon2id (libsodium, the "interactive" cost: about
// 64 MiB and a fraction of a second per hash). Only the encoded hash is
// stored; it carries its own salt and parameters. At most two hashes run at
// once, so memory stays bounded however many requests arrive together.
#pragma once

#include <string>

namespace rezevo::auth {

inline constexpr std::size_t kMinPasswordLength = 10;
// In bytes: longer inputs only cost hashing time; no one types more.
inline constexpr std::size_t kMaxPasswordLength = 1024;

std::string hash_password(const std::string& password);

bool verify_password(const std::string& hash, const std::string& password);

// Spends the same time as verify_password on a hash that matches nothing,
// so an unknown address is not told apart from a wrong password by timing.
void verify_against_nothing(const std::string& password);

// A random password for administrative commands: 16 characters from an
// unambiguous alphabet.
std::string generate_password();

}  // namespace rezevo::auth
