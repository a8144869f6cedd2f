/*
 * Checks OpenUrlScope built from kDefaultOpenPattern: allows accepts http and https addresses with
 * a usable host, mailto with an address and tel with digits, and refuses other schemes, upper-case
 * schemes, leading spaces and empty input. Construction compiles the pattern, so a malformed one
 * throws std::regex_error at that point.
 */
#include "core/open_scope.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tizavel {
namespace {

struct ScopeCase {
  std::string url;
  bool allowed;
  friend void PrintTo(const ScopeCase& c, std::ostream* os) {
    *os << (c.allowed ? "allows " : "refuses ") << c.url;
  }
};

class OpenScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(OpenScopeTest, AllowsOnlyMailTelephoneAndWebAddresses) {
  const OpenUrlScope scope{std::string(kDefaultOpenPattern)};
  EXPECT_EQ(scope.allows(GetParam().url), GetParam().allowed) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenScopeTest,
    ::testing::Values(
        // A web address with a host and a path.
        ScopeCase{"https://example.com/descargas/tizavel.dmg", true},
        ScopeCase{"http://127.0.0.1:8000/descargas/", true}, ScopeCase{"https://ab", true},
        ScopeCase{"https://a/", true}, ScopeCase{"mailto:soporte@tizavel.app", true},
        ScopeCase{"tel:5551234", true},
        // Another scheme, or nothing usable after it.
        ScopeCase{"ftp://example.com/file.zip", false}, ScopeCase{"file:///etc/passwd", false},
        ScopeCase{"https://", false}, ScopeCase{"http://", false}, ScopeCase{"https://a", false},
        ScopeCase{"http://a", false}, ScopeCase{"mailto:", false}, ScopeCase{"mailto:a", false},
        ScopeCase{"tel:", false}, ScopeCase{"tel:+34123", false},
        ScopeCase{"https://-example.com", false}, ScopeCase{"javascript:alert(1)", false},
        ScopeCase{"tizavel://app/", false}, ScopeCase{" https://example.com", false},
        ScopeCase{"HTTPS://EXAMPLE.COM", false}, ScopeCase{"", false}));

TEST(OpenScope, VeryLongAddressesAreDecidedWithoutExhaustingTheStack) {
  const OpenUrlScope scope{std::string(kDefaultOpenPattern)};
  const std::string tail(1'000'000, 'a');
  EXPECT_TRUE(scope.allows("https://example.com/log/" + tail));
  EXPECT_TRUE(scope.allows("https://" + tail));
  EXPECT_FALSE(scope.allows("ftp://example.com/" + tail));
  EXPECT_FALSE(scope.allows("https://\n" + tail));
}

TEST(OpenScope, MalformedPatternFailsToCompile) {
  // The throw comes from the constructor, before any address is checked.
  EXPECT_THROW(OpenUrlScope{"(unclosed"}, std::regex_error);
}

}  // namespace
}  // namespace tizavel
