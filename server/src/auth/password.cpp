/*
 * Wraps libsodium's argon2id string hashing, with cost limits chosen once at construction and a
 * counting semaphore that caps how many hashes or verifications run at once. A dummy hash, made at
 * construction with the same limits, lets waste_time run a real verification of the same cost.
 */
#include "auth/password.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tizavel::auth {

std::optional<HashCost> parse_hash_cost(std::string_view name) {
  if (name == "interactive") return HashCost::Interactive;
  if (name == "moderate") return HashCost::Moderate;
  if (name == "min") return HashCost::Min;
  return std::nullopt;
}

// Clamped to 1..64 because 64 is the semaphore's maximum count. Building a hasher costs one full
// hash, the one for the dummy.
PasswordHasher::PasswordHasher(HashCost cost, int parallel) : slots_(std::clamp(parallel, 1, 64)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  switch (cost) {
    case HashCost::Interactive:
      opslimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
      memlimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
      break;
    case HashCost::Moderate:
      opslimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
      memlimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
      break;
    case HashCost::Min:
      opslimit_ = crypto_pwhash_OPSLIMIT_MIN;
      memlimit_ = crypto_pwhash_MEMLIMIT_MIN;
      break;
  }
  dummy_hash_ = hash("tizavel-dummy-password");
}

std::string PasswordHasher::hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES];
  slots_.acquire();
  // The output string records the algorithm, limits and salt, so verify() needs no settings and
  // accepts hashes made under another cost.
  int rc = crypto_pwhash_str_alg(out, password.data(), password.size(), opslimit_, memlimit_,
                                 crypto_pwhash_ALG_ARGON2ID13);
  slots_.release();
  if (rc != 0) throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool PasswordHasher::verify(std::string_view stored_hash, std::string_view password) const {
  std::string h(stored_hash);  // crypto_pwhash_str_verify wants a terminated string
  slots_.acquire();
  int rc = crypto_pwhash_str_verify(h.c_str(), password.data(), password.size());
  slots_.release();
  return rc == 0;
}

void PasswordHasher::waste_time(std::string_view password) const {
  (void)verify(dummy_hash_, password);
}

}  // namespace tizavel::auth
