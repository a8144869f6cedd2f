/*
 * Issues and checks compact HS256 JSON Web Tokens. sign() joins a fixed header and the JSON
 * payload, both base64url-encoded, and appends an HMAC-SHA-256 of that text under the server key.
 * verify() checks the token's shape, the header's algorithm and the signature before it decodes
 * the payload. read_access and read_refresh then require the right token type, the expected claims
 * with their JSON types, and an expiry still in the future.
 */
#include "auth/tokens.hpp"

#include <sodium.h>

#include <stdexcept>

#include "auth/base64url.hpp"
#include "util/text.hpp"

namespace tizavel::auth {

namespace {

// Encoded once; every token from sign() starts with this same header segment.
const std::string kHeader = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");

// Returns the 32 raw MAC bytes, not text.
std::string hmac_sha256(std::string_view key, std::string_view message) {
  crypto_auth_hmacsha256_state state;
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()),
                              key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                message.size());
  crypto_auth_hmacsha256_final(&state, mac);
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

// The JSON type is checked before get<T>(), so a member of the wrong type yields nullopt instead
// of throwing. Any T other than string or bool must be a JSON integer.
template <typename T>
std::optional<T> member(const nlohmann::json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) return std::nullopt;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) return std::nullopt;
  } else {
    if (!it->is_number_integer()) return std::nullopt;
  }
  return it->get<T>();
}

// Common checks: type, expiry and the members both kinds carry.
bool read_common(const nlohmann::json& p, const char* type, std::int64_t now, std::int64_t& user_id,
                 std::string& sid, std::string& jti, std::int64_t& iat, std::int64_t& exp) {
  if (!p.is_object()) return false;
  auto token_type = member<std::string>(p, "token_type");
  auto uid = member<std::int64_t>(p, "user_id");
  auto s = member<std::string>(p, "sid");
  auto j = member<std::string>(p, "jti");
  auto i = member<std::int64_t>(p, "iat");
  auto e = member<std::int64_t>(p, "exp");
  // Matching token_type stops a refresh token from passing as an access token, and the other way
  // round.
  if (!token_type || *token_type != type || !uid || !s || !j || !i || !e) return false;
  // Expiry is exclusive: exp = 1000 is rejected at now = 1000. iat is read but never compared with
  // now.
  if (*e <= now) return false;
  user_id = *uid;
  sid = *s;
  jti = *j;
  iat = *i;
  exp = *e;
  return true;
}

}  // namespace

// 16 bytes from libsodium's random generator, passed through text::to_hex.
std::string random_id() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  return text::to_hex(bytes, sizeof bytes);
}

// validate() applies the same 32-character minimum to a configured key.
TokenSigner::TokenSigner(std::string key) : key_(std::move(key)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  if (key_.size() < 32) throw std::invalid_argument("the token key must have at least 32 bytes");
}

std::string TokenSigner::sign(const nlohmann::json& payload) const {
  std::string signing_input = kHeader + "." + base64url_encode(payload.dump());
  return signing_input + "." + base64url_encode(hmac_sha256(key_, signing_input));
}

std::optional<nlohmann::json> TokenSigner::verify(std::string_view token) const {
  // Oversized input is rejected before any decoding. A well-formed token has exactly two dots, so
  // three segments.
  if (token.size() > 4096) return std::nullopt;
  auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  auto second = token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  auto header_text = base64url_decode(token.substr(0, first));
  if (!header_text) return std::nullopt;
  auto header = nlohmann::json::parse(*header_text, nullptr, false);
  if (header.is_discarded() || !header.is_object()) return std::nullopt;
  auto alg = header.find("alg");
  // Any algorithm other than HS256, including "none", is refused before the signature is examined.
  if (alg == header.end() || !alg->is_string() || alg->get<std::string>() != "HS256") {
    return std::nullopt;
  }
  auto signature = base64url_decode(token.substr(second + 1));
  // The decoded MAC must be exactly 32 bytes, because the constant-time comparison reads
  // expected.size() bytes from both sides.
  if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES) return std::nullopt;
  // The MAC covers the header and payload text exactly as received, up to the second dot.
  auto expected = hmac_sha256(key_, token.substr(0, second));
  if (sodium_memcmp(expected.data(), signature->data(), expected.size()) != 0) {
    return std::nullopt;
  }
  // The payload is decoded and parsed only after the signature matches.
  auto payload_text = base64url_decode(token.substr(first + 1, second - first - 1));
  if (!payload_text) return std::nullopt;
  auto payload = nlohmann::json::parse(*payload_text, nullptr, false);
  if (payload.is_discarded() || !payload.is_object()) return std::nullopt;
  // Expiry and claims are not checked here; read_access and read_refresh do that.
  return payload;
}

// Hex form of the HMAC-SHA-256 of message under the signing key.
std::string TokenSigner::hmac_hex(std::string_view message) const {
  auto mac = hmac_sha256(key_, message);
  return text::to_hex(reinterpret_cast<const unsigned char*>(mac.data()), mac.size());
}

std::string issue_access(const TokenSigner& signer, const AccessClaims& c) {
  return signer.sign({{"token_type", "access"},
                      {"exp", c.exp},
                      {"iat", c.iat},
                      {"jti", c.jti},
                      {"user_id", c.user_id},
                      {"username", c.username},
                      {"is_staff", c.is_staff},
                      {"sid", c.sid}});
}

std::string issue_refresh(const TokenSigner& signer, const RefreshClaims& c) {
  return signer.sign({{"token_type", "refresh"},
                      {"exp", c.exp},
                      {"iat", c.iat},
                      {"jti", c.jti},
                      {"user_id", c.user_id},
                      {"sid", c.sid}});
}

std::optional<AccessClaims> read_access(const TokenSigner& signer, std::string_view token,
                                        std::int64_t now) {
  auto payload = signer.verify(token);
  if (!payload) return std::nullopt;
  AccessClaims c;
  if (!read_common(*payload, "access", now, c.user_id, c.sid, c.jti, c.iat, c.exp)) {
    return std::nullopt;
  }
  auto username = member<std::string>(*payload, "username");
  auto is_staff = member<bool>(*payload, "is_staff");
  // On top of the common claims, an access token must carry a string username and a boolean
  // is_staff.
  if (!username || !is_staff) return std::nullopt;
  c.username = *username;
  c.is_staff = *is_staff;
  return c;
}

std::optional<RefreshClaims> read_refresh(const TokenSigner& signer, std::string_view token,
                                          std::int64_t now) {
  auto payload = signer.verify(token);
  if (!payload) return std::nullopt;
  RefreshClaims c;
  if (!read_common(*payload, "refresh", now, c.user_id, c.sid, c.jti, c.iat, c.exp)) {
    return std::nullopt;
  }
  return c;
}

}  // namespace tizavel::auth
