/*
 * Hashes and checks passwords with libsodium and limits how many of these operations run at once.
 * One process-wide counting semaphore has two slots. A HashSlot takes a slot when it is built and
 * gives it back when it is destroyed, so a third concurrent call blocks until one finishes.
 */
#include "auth/passwords.h"

#include <sodium.h>

#include <array>
#include <semaphore>
#include <stdexcept>

namespace rezevo::auth {

namespace {
// Each hash takes about 64 MiB for a fraction of a second; a burst of
// requests waits here instead of taking the memory all at once.
constexpr std::ptrdiff_t kHashesAtOnce = 2;
// This is a namespace-scope global shared by every thread and by both hashing and verifying.
std::counting_semaphore<kHashesAtOnce> hash_slots(kHashesAtOnce);

class HashSlot {
 public:
  // acquire blocks without a timeout, so a request waits as long as the two running hashes take.
  HashSlot() { hash_slots.acquire(); }
  ~HashSlot() { hash_slots.release(); }
  HashSlot(const HashSlot&) = delete;
  HashSlot& operator=(const HashSlot&) = delete;
};
}  // namespace

std::string hash_password(const std::string& password) {
  // The buffer is zero-filled, and libsodium writes a NUL-terminated string into it. The
  // std::string constructor below stops at that terminator.
  std::array<char, crypto_pwhash_STRBYTES> out{};
  // The slot is taken after the buffer is allocated and is held until the function returns,
  // including when it throws.
  const HashSlot slot;
  if (crypto_pwhash_str(out.data(), password.data(), password.size(),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return std::string(out.data());
}

bool verify_password(const std::string& hash, const std::string& password) {
  const HashSlot slot;
  // A malformed stored hash also makes the call fail, so it is reported as a wrong password.
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_against_nothing(const std::string& password) {
  // The function-local static is hashed once, under a slot, on the first call. That first call
  // therefore costs one hash plus one verify.
  static const std::string kDecoy = hash_password("decoy password that nobody has");
  verify_password(kDecoy, password);
}

std::string generate_password() {
  static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  // sizeof counts the terminating NUL, so the range has 55 characters. randombytes_uniform gives
  // an unbiased index in [0, 55).
  for (int i = 0; i < 16; ++i) out.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  return out;
}

}  // namespace rezevo::auth
