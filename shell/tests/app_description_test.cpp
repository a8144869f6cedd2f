/*
 * Checks the application description the build produces and the three parsers behind it:
 * parse_print_address, parse_semver and decode_base64. The fixed tests pin the build's values. The
 * parameterized tables list accepted inputs with their expected result and refused inputs with
 * std::nullopt, and each refusal is expected to throw StartError. describe_application can take a
 * print address that replaces the build's own, and it is checked by the same rules.
 */
#include "core/app_description.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tizavel {
namespace {

TEST(AppDescription, IdentityFromTheBuild) {
  const auto description = describe_application();
  EXPECT_EQ(description.identity.product_name, "Tizavel");
  EXPECT_EQ(description.identity.version_text, "3.3.0");
  EXPECT_EQ(description.identity.version, (SemVer{3, 3, 0}));
  EXPECT_EQ(description.identity.description, "Tizavel app");
  // The identifier must have at least two dot-separated parts, each starting with a letter and
  // holding only letters, digits, '_' and '-'.
  EXPECT_THAT(description.identity.identifier,
              ::testing::MatchesRegex("[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z][A-Za-z0-9_-]*)+"));
}

TEST(AppDescription, OneMainWindowThatStartsMaximized) {
  const auto description = describe_application();
  ASSERT_EQ(description.windows.size(), 1u);
  const auto& main = description.windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.entry_path, "index.html");
  EXPECT_EQ(main.title, "Tizavel");
  EXPECT_EQ(main.width, 1100);
  EXPECT_EQ(main.height, 700);
  EXPECT_TRUE(main.maximized);
  EXPECT_TRUE(main.resizable && main.decorations && main.visible && main.focus && main.closable &&
              main.file_drop);
  EXPECT_FALSE(main.fullscreen || main.transparent || main.always_on_top);
  EXPECT_EQ(description.window_labels(), std::vector<std::string>{"main"});
  // window() returns a pointer into windows, so the entry it finds is the same object as front();
  // an unknown label gives nullptr.
  EXPECT_EQ(description.window("main"), &main);
  EXPECT_EQ(description.window("other"), nullptr);
}

TEST(AppDescription, UpdaterIsCarriedButOff) {
  const auto updater = describe_application().updater;
  EXPECT_FALSE(updater.active);
  EXPECT_FALSE(updater.dialog);
  EXPECT_TRUE(updater.endpoint.starts_with("http"));
  // The decoded key must equal the decoded base64 text, so a build that changes one field without
  // the other fails here.
  EXPECT_EQ(updater.pubkey, decode_base64(updater.pubkey_base64));
}

TEST(AppDescription, OriginUsesTheScheme) {
  const auto description = describe_application();
  // The origin is the scheme followed by "://", whatever the scheme is.
  EXPECT_TRUE(description.origin.starts_with(description.scheme + "://"));
}

TEST(AppDescription, PrintViewFromTheBuildSetting) {
  const auto view = describe_application().print_view;
  EXPECT_TRUE(view.address.starts_with("http://")) << view.address;
  EXPECT_EQ(view.bind_host, "127.0.0.1");
  EXPECT_NE(view.port, 0);
}

TEST(AppDescription, AnotherPrintAddress) {
  const auto view = describe_application("http://localhost:0/").print_view;
  EXPECT_EQ(view.address, "http://localhost:0/");
  EXPECT_EQ(view.bind_host, "127.0.0.1");
  EXPECT_EQ(view.port, 0);
  // A wildcard host is refused through describe_application too, not only by the parser.
  EXPECT_THROW(describe_application("http://0.0.0.0:1420/"), StartError);
}

struct PrintAddressCase {
  std::string address;
  std::optional<std::uint16_t> port;  // none: refused
  // PrintTo gives each generated case its address as a readable name in failure output.
  friend void PrintTo(const PrintAddressCase& c, std::ostream* os) { *os << c.address; }
};

class PrintAddressTest : public ::testing::TestWithParam<PrintAddressCase> {};

TEST_P(PrintAddressTest, ListensOnLoopbackOnly) {
  const auto& c = GetParam();
  if (!c.port) {
    EXPECT_THROW(parse_print_address(c.address), StartError);
    return;
  }
  const auto view = parse_print_address(c.address);
  EXPECT_EQ(view.address, c.address);
  EXPECT_EQ(view.bind_host, "127.0.0.1");
  EXPECT_EQ(view.port, *c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PrintAddressTest,
    ::testing::Values(PrintAddressCase{"http://127.0.0.1:1420/", 1420},
                      PrintAddressCase{"http://127.0.0.1:1420", 1420},
                      PrintAddressCase{"http://localhost:8080/imprimir/", 8080},
                      PrintAddressCase{"http://LOCALHOST:65535/", 65535},
                      PrintAddressCase{"http://127.0.0.1:0/", 0},
                      PrintAddressCase{"http://127.0.0.1/", std::nullopt},
                      PrintAddressCase{"http://127.0.0.1:65536/", std::nullopt},
                      PrintAddressCase{"http://127.0.0.1:99999/", std::nullopt},
                      PrintAddressCase{"http://127.0.0.1:14x/", std::nullopt},
                      PrintAddressCase{"http://127.0.0.1:1420/?x=1", std::nullopt},
                      PrintAddressCase{"http://127.0.0.1:1420/#/", std::nullopt},
                      PrintAddressCase{"http://127.0.0.1:1420/a b", std::nullopt},
                      PrintAddressCase{"https://127.0.0.1:1420/", std::nullopt},
                      PrintAddressCase{"ftp://127.0.0.1:1420/", std::nullopt},
                      PrintAddressCase{"127.0.0.1:1420", std::nullopt},
                      PrintAddressCase{"", std::nullopt},
                      PrintAddressCase{"http://0.0.0.0:1420/", std::nullopt},
                      PrintAddressCase{"http://192.168.1.20:1420/", std::nullopt},
                      PrintAddressCase{"http://127.0.0.2:1420/", std::nullopt},
                      PrintAddressCase{"http://example.com:1420/", std::nullopt},
                      PrintAddressCase{"http://[::1]:1420/", std::nullopt},
                      PrintAddressCase{"http://[::]:1420/", std::nullopt},
                      PrintAddressCase{"http://user@127.0.0.1:1420/", std::nullopt}));

TEST(PrintAddress, RefusalsSayWhy) {
  // The inner catch checks the message and rethrows, so EXPECT_THROW still sees a StartError. A
  // wrong host and a malformed address give different reasons.
  EXPECT_THROW(
      {
        try {
          parse_print_address("http://0.0.0.0:1420/");
        } catch (const StartError& e) {
          EXPECT_THAT(e.what(), ::testing::HasSubstr("must name 127.0.0.1"));
          throw;
        }
      },
      StartError);
  EXPECT_THROW(
      {
        try {
          parse_print_address("http://127.0.0.1/");
        } catch (const StartError& e) {
          EXPECT_THAT(e.what(), ::testing::HasSubstr("malformed print address"));
          throw;
        }
      },
      StartError);
}

struct VersionCase {
  std::string text;
  std::optional<SemVer> version;
  friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SemVerTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(SemVerTest, ParsesStrictly) {
  if (GetParam().version) {
    EXPECT_EQ(parse_semver(GetParam().text), *GetParam().version);
  } else {
    EXPECT_THROW(parse_semver(GetParam().text), StartError) << GetParam().text;
  }
}

// A version needs exactly three dot-separated decimal parts. Two or four parts, a leading zero as
// in "03", a letter, a sign and the empty string are all refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, SemVerTest,
    ::testing::Values(VersionCase{"3.3.0", SemVer{3, 3, 0}},
                      VersionCase{"10.0.12", SemVer{10, 0, 12}}, VersionCase{"3.3", std::nullopt},
                      VersionCase{"3.3.0.1", std::nullopt}, VersionCase{"3.03.0", std::nullopt},
                      VersionCase{"3.x.0", std::nullopt}, VersionCase{"-3.3.0", std::nullopt},
                      VersionCase{"", std::nullopt}));

struct Base64Case {
  std::string text;
  std::optional<std::string> decoded;
  friend void PrintTo(const Base64Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, DecodesOrRefuses) {
  if (GetParam().decoded) {
    EXPECT_EQ(decode_base64(GetParam().text), *GetParam().decoded);
  } else {
    EXPECT_THROW(decode_base64(GetParam().text), StartError) << GetParam().text;
  }
}

// Input length must be a multiple of four, with '=' only as trailing padding. A full group of four
// gives three bytes, one '=' leaves two ("TWE=") and two leave one ("TQ=="). Empty input, a short
// group, '=' in the middle, three '=', data after padding and characters outside the alphabet are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, Base64Test,
    ::testing::Values(Base64Case{"TWFu", "Man"}, Base64Case{"TWE=", "Ma"}, Base64Case{"TQ==", "M"},
                      Base64Case{"a2V5CmxpbmU=", "key\nline"}, Base64Case{"", std::nullopt},
                      Base64Case{"TWF", std::nullopt}, Base64Case{"TW=u", std::nullopt},
                      Base64Case{"T===", std::nullopt}, Base64Case{"TQ==TWFu", std::nullopt},
                      Base64Case{"TW!u", std::nullopt}));

}  // namespace
}  // namespace tizavel
