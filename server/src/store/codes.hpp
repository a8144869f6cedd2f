#pragma once
// Mailed one-time codes, stored as keyed hashes.

#include <cstdint>
#include <optional>
#include <string>

#include "store/database.hpp"

namespace tizavel::store {

enum class CodePurpose { Verify, Recover };

struct CodeRecord {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  std::string email;
  std::string code_hash;
  std::int64_t expires_at = 0;
  int attempts = 0;
};

// Stores a new code and retires the user's earlier codes of that purpose.
void insert_code(Connection& c, std::int64_t user_id, CodePurpose purpose, const std::string& email,
                 const std::string& code_hash, std::int64_t now, std::int64_t expires_at);
// The newest code of that purpose that has not been used or retired.
std::optional<CodeRecord> latest_code(Connection& c, std::int64_t user_id, CodePurpose purpose);
// Counts a wrong try; the code is retired when it reaches max_attempts.
void record_wrong_attempt(Connection& c, std::int64_t code_id, int max_attempts);
void consume_code(Connection& c, std::int64_t code_id);
int codes_sent_since(Connection& c, std::int64_t user_id, std::int64_t since);
void prune_codes(Connection& c, std::int64_t before);

}  // namespace tizavel::store
