// Base64url, signed tokens, password hashing and failure limits.

#include <gtest/gtest.h>

#include <set>

#include "auth/base64url.hpp"
#include "auth/codes.hpp"
#include "auth/limiter.hpp"
#include "auth/password.hpp"
#include "auth/tokens.hpp"

using namespace tizavel::auth;

namespace {

// 32 characters. TokenSigner refuses a key as short as "short".
const std::string kKey = "0123456789abcdef0123456789abcdef";

struct B64Case {
  std::string bytes;
  std::string text;
};

class Base64urlCases : public ::testing::TestWithParam<B64Case> {};

// Each case is checked in both directions, so the unpadded text and the bytes must map exactly
// onto each other.
TEST_P(Base64urlCases, EncodesAndDecodes) {
  EXPECT_EQ(base64url_encode(GetParam().bytes), GetParam().text);
  EXPECT_EQ(base64url_decode(GetParam().text), GetParam().bytes);
}

// RFC 4648 test vectors, plus bytes that need the URL-safe characters.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64urlCases,
                         ::testing::Values(B64Case{"", ""}, B64Case{"f", "Zg"},
                                           B64Case{"fo", "Zm8"}, B64Case{"foo", "Zm9v"},
                                           B64Case{"foob", "Zm9vYg"}, B64Case{"fooba", "Zm9vYmE"},
                                           B64Case{"foobar", "Zm9vYmFy"},
                                           B64Case{"\xfb\xff\xbf", "-_-_"}));

TEST(Base64url, RejectsTextOutsideTheAlphabetOrWithExtraBits) {
  // Refused in turn: padding "=", the standard-alphabet "+" and "/", lengths that leave one
  // character over ("Z", "Zm9vY"), "Zh", whose last character carries nonzero bits beyond the
  // final byte, and a space.
  for (const char* bad : {"Zm9v=", "Zm+v", "Zm/v", "Z", "Zm9vY", "Zh", "a b"}) {
    EXPECT_FALSE(base64url_decode(bad).has_value()) << bad;
  }
}

// Issued at now and expiring 900 s later, so sample_access(1000) expires at 1900.
AccessClaims sample_access(std::int64_t now) {
  return {42, "ana", true, "session-1", "jti-1", now, now + 900};
}

TEST(Tokens, AccessTokenCarriesTheClaimsAndVerifies) {
  TokenSigner signer(kKey);
  auto token = issue_access(signer, sample_access(1000));
  auto claims = read_access(signer, token, 1000);
  ASSERT_TRUE(claims.has_value());
  EXPECT_EQ(claims->user_id, 42);
  EXPECT_EQ(claims->username, "ana");
  EXPECT_TRUE(claims->is_staff);
  EXPECT_EQ(claims->sid, "session-1");
  EXPECT_EQ(claims->exp, 1900);
}

TEST(Tokens, RefusesTamperedForeignExpiredAndWrongTypeTokens) {
  TokenSigner signer(kKey);
  TokenSigner other("another-key-another-key-another-key");
  auto token = issue_access(signer, sample_access(1000));
  auto dot = token.find('.');
  auto forged_payload = base64url_encode(
      R"({"token_type":"access","exp":9999999999,"iat":1,"jti":"x","user_id":1,"username":"root","is_staff":true,"sid":"s"})");
  // Keeps the genuine header and signature but swaps in a new payload, so the signature no longer
  // matches the content.
  std::string forged = token.substr(0, dot + 1) + forged_payload + token.substr(token.rfind('.'));
  // A token that declares no algorithm and carries an empty signature must not be accepted.
  std::string unsigned_token =
      base64url_encode(R"({"alg":"none","typ":"JWT"})") + "." + forged_payload + ".";
  // Refresh claims run from 1000 to 5000, so the token is still valid at 4999.
  auto refresh = issue_refresh(signer, {42, "s", "j", 1000, 5000});

  EXPECT_FALSE(read_access(signer, forged, 1000));
  EXPECT_FALSE(read_access(signer, unsigned_token, 1000));
  EXPECT_FALSE(read_access(other, token, 1000));
  // Expiry is inclusive: at exactly exp the token is already refused.
  EXPECT_FALSE(read_access(signer, token, 1900)) << "expired at exp";
  EXPECT_FALSE(read_access(signer, refresh, 1000)) << "a refresh token is no access token";
  EXPECT_FALSE(read_refresh(signer, token, 1000)) << "an access token is no refresh token";
  EXPECT_TRUE(read_refresh(signer, refresh, 4999));
  EXPECT_FALSE(read_access(signer, "not.a.token", 1000));
  EXPECT_FALSE(read_access(signer, "", 1000));
}

TEST(Tokens, ShortKeysAreRejected) { EXPECT_THROW(TokenSigner("short"), std::invalid_argument); }

TEST(Passwords, HashesWithArgon2idAndVerifies) {
  // The minimum cost keeps the test fast while still producing a real argon2id hash.
  PasswordHasher hasher(HashCost::Min);
  auto h = hasher.hash("correct horse");
  EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;
  EXPECT_TRUE(hasher.verify(h, "correct horse"));
  EXPECT_FALSE(hasher.verify(h, "correct horsE"));
  EXPECT_FALSE(hasher.verify("not a hash", "correct horse"));
  EXPECT_NE(hasher.hash("correct horse"), h) << "each hash has its own salt";
}

TEST(Passwords, DefaultCostIsLibsodiumInteractive) {
  PasswordHasher hasher(HashCost::Interactive);
  auto h = hasher.hash("x");
  // The encoded hash records the cost: 65536 KiB of memory and two passes.
  EXPECT_NE(h.find("m=65536,t=2"), std::string::npos) << h;
}

TEST(Codes, AreSixDigitsAndVary) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto code = new_code();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    seen.insert(code);
  }
  // Six-digit random codes can collide by chance, so a few repeats out of 200 are tolerated.
  EXPECT_GT(seen.size(), 190u);
}

TEST(FailureLimiter, BlocksAfterTheLimitWithinTheWindowOnly) {
  // Three failures within a 60-second window block a key.
  FailureLimiter limiter(3, 60);
  for (int i = 0; i < 2; ++i) limiter.record_failure("ana", 100 + i);
  EXPECT_FALSE(limiter.blocked("ana", 102));
  limiter.record_failure("ana", 102);
  EXPECT_TRUE(limiter.blocked("ana", 103));
  EXPECT_FALSE(limiter.blocked("beto", 103));
  // The failures were at 100, 101 and 102. At 161 the first one is 61 s old, so only two remain in
  // the window.
  EXPECT_FALSE(limiter.blocked("ana", 161)) << "the first failure left the window";
  limiter.record_failure("beto", 103);
  // reset clears a key's failures at once, without waiting for the window to pass.
  limiter.reset("beto");
  EXPECT_FALSE(limiter.blocked("beto", 103));
}

}  // namespace
