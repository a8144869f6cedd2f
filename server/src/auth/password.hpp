#pragma once
// Password hashing with argon2id (libsodium's crypto_pwhash_str).

#include <memory>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace tizavel::auth {

enum class HashCost {
  Interactive,  // libsodium's interactive limits (64 MiB, 2 passes): the default
  Moderate,     // 256 MiB, 3 passes
  Min,          // the smallest limits libsodium accepts: for tests only
};

std::optional<HashCost> parse_hash_cost(std::string_view name);

class PasswordHasher {
 public:
  // At most `parallel` hashes run at once, which bounds the memory that
  // argon2 takes under a burst of sign-ins.
  explicit PasswordHasher(HashCost cost, int parallel = 2);

  std::string hash(std::string_view password) const;
  bool verify(std::string_view stored_hash, std::string_view password) const;
  // Spends the same time as a verification; used for unknown user names so
  // that the answer time does not tell which names exist.
  void waste_time(std::string_view password) const;

 private:
  unsigned long long opslimit_;
  std::size_t memlimit_;
  std::string dummy_hash_;
  mutable std::counting_semaphore<64> slots_;
};

}  // namespace tizavel::auth
