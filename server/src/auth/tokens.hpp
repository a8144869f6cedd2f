#pragma once
// Signed tokens: compact JWS with HS256 (HMAC-SHA-256), the format that JWT
// libraries read. Access tokens authorise requests; refresh tokens renew a
// session and are also tracked in the store.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tizavel::auth {

// A random identifier: 16 bytes as 32 hex digits.
std::string random_id();

class TokenSigner {
 public:
  explicit TokenSigner(std::string key);

  std::string sign(const nlohmann::json& payload) const;
  // The payload when the header is exactly HS256 and the signature matches;
  // no claim is checked here.
  std::optional<nlohmann::json> verify(std::string_view token) const;

  std::string hmac_hex(std::string_view message) const;

 private:
  std::string key_;
};

struct AccessClaims {
  std::int64_t user_id = 0;
  std::string username;
  bool is_staff = false;
  std::string sid;  // the session the token belongs to
  std::string jti;
  std::int64_t iat = 0;
  std::int64_t exp = 0;
};

struct RefreshClaims {
  std::int64_t user_id = 0;
  std::string sid;
  std::string jti;
  std::int64_t iat = 0;
  std::int64_t exp = 0;
};

std::string issue_access(const TokenSigner& signer, const AccessClaims& claims);
std::string issue_refresh(const TokenSigner& signer, const RefreshClaims& claims);

// Verified, of the right type, well formed and not expired at `now` (seconds).
std::optional<AccessClaims> read_access(const TokenSigner& signer, std::string_view token,
                                        std::int64_t now);
std::optional<RefreshClaims> read_refresh(const TokenSigner& signer, std::string_view token,
                                          std::int64_t now);

}  // namespace tizavel::auth
