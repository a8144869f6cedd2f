#pragma once
// Sign-in sessions and the refresh tokens issued in them.

#include <cstdint>
#include <optional>
#include <string>

#include "store/database.hpp"

namespace tizavel::store {

struct RefreshRecord {
  std::string session_id;
  std::int64_t user_id = 0;
  std::int64_t expires_at = 0;
  std::optional<std::int64_t> first_used_at;
  bool session_revoked = false;
};

void create_session(Connection& c, const std::string& sid, std::int64_t user_id, std::int64_t now);
void insert_refresh(Connection& c, const std::string& jti, const std::string& sid,
                    std::int64_t expires_at);
std::optional<RefreshRecord> find_refresh(Connection& c, const std::string& jti);
void mark_refresh_used(Connection& c, const std::string& jti, std::int64_t now);
// Answers whether a live session was revoked.
bool revoke_session(Connection& c, const std::string& sid, std::int64_t now);
void revoke_other_sessions(Connection& c, std::int64_t user_id, const std::string& keep_sid,
                           std::int64_t now);
// Forgets refresh tokens past their expiry and sessions left without any.
void prune_sessions(Connection& c, std::int64_t now);

}  // namespace tizavel::store
