// Text folding, input checks and the date format of the user search.

#include "util/text.hpp"

#include <gtest/gtest.h>

#include "util/time.hpp"

using namespace tizavel;

namespace {

// fold lowercases and strips accents from vowels but keeps ñ. Other marks are not all removed:
// "Łódź" becomes "łodź", with only ó losing its accent. Symbols and non-Latin text pass through
// unchanged.
TEST(Fold, IgnoresCaseAndAccentsButKeepsEnye) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (auto c : {Case{"José", "jose"}, Case{"ÁÉÍÓÚÜ", "aeiouu"}, Case{"Ñandú", "ñandu"},
                 Case{"MARÍA@Correo.COM", "maria@correo.com"}, Case{"Łódź", "łodź"},
                 Case{"a&b#c", "a&b#c"}, Case{"日本", "日本"}}) {
    EXPECT_EQ(text::fold(c.in), c.out) << c.in;
  }
}

TEST(Validation, UserNames) {
  for (const char* good : {"ana", "ana.perez", "ana_p-1+x@y", "Ñoño"}) {
    EXPECT_TRUE(text::is_valid_username(good)) << good;
  }
  for (const char* bad : {"", "ana perez", "ana/perez", "a#b", "a&b", "a?b"}) {
    EXPECT_FALSE(text::is_valid_username(bad)) << bad;
  }
  // A 151-character name is refused, so names must be shorter than that.
  EXPECT_FALSE(text::is_valid_username(std::string(151, 'a')));
}

TEST(Validation, EmailAddresses) {
  for (const char* good : {"a@b.co", "ana.perez+x@correo.example.com"}) {
    EXPECT_TRUE(text::is_plausible_email(good)) << good;
  }
  for (const char* bad : {"", "ana", "ana@", "@b.co", "a@b", "a b@c.co", "a@@b.co", "a@b.co\n"}) {
    EXPECT_FALSE(text::is_plausible_email(bad)) << bad;
  }
}

TEST(Validation, Ids) {
  EXPECT_EQ(text::parse_id("17"), 17);
  // The last case is larger than the int64 maximum, so overflow must be refused rather than
  // wrapped. Zero and negative numbers are not valid ids either.
  for (const char* bad : {"", "0", "-1", "1a", "abc", "1.5", "9999999999999999999"}) {
    EXPECT_FALSE(text::parse_id(bad).has_value()) << bad;
  }
}

TEST(Dates, ParsesCalendarDaysAndRejectsImpossibleOnes) {
  auto start = timefmt::parse_day_start("28-02-2024");
  auto next = timefmt::parse_day_start("29-02-2024");
  ASSERT_TRUE(start && next);
  // The second argument adds whole days, so 28 February plus one equals 29 February in the leap
  // year 2024.
  EXPECT_EQ(timefmt::parse_day_start("28-02-2024", 1), next);
  EXPECT_GT(*next, *start);
  // These cases show the format is strictly DD-MM-YYYY with two-digit day and month. Days that do
  // not exist, such as 29-02-2023 in a non-leap year, are refused.
  for (const char* bad : {"", "2024-02-28", "30-02-2024", "29-02-2023", "00-01-2024", "01-13-2024",
                          "1-1-2024", "aa-bb-cccc"}) {
    EXPECT_FALSE(timefmt::parse_day_start(bad).has_value()) << bad;
  }
}

TEST(Dates, FormatsIso8601AndMailDates) {
  EXPECT_EQ(timefmt::iso8601_utc(1700000000123), "2023-11-14T22:13:20.123Z");
  EXPECT_EQ(timefmt::rfc5322(1700000000), "Tue, 14 Nov 2023 22:13:20 +0000");
}

}  // namespace

#include "api/context.hpp"

namespace {

// The fields carry quotes, backslashes, control characters and multi-byte text, so the
// hand-written serializer's escaping is tested against nlohmann's.
TEST(FastJson, UserRecordsMatchTheJsonLibrary) {
  store::User u;
  u.id = 7;
  u.username = "ana\"b\\";
  u.email = "ana@example.test";
  u.nombre = "Ana\nMaría\t\x01 ñ 日本";
  u.apellido = "";
  u.is_staff = true;
  u.created = 1700000000;
  u.mat = {3, 12};
  store::User v = u;
  v.id = 8;
  v.mat = {};
  v.is_active = false;
  auto raw = api::users_array_json({u, v});
  auto parsed = nlohmann::json::parse(raw);
  EXPECT_EQ(parsed, nlohmann::json::array({api::user_json(u), api::user_json(v)}));
  // Comparing the raw text as well as the parsed values requires byte-identical output, including
  // key order and escape style.
  EXPECT_EQ(raw, nlohmann::json::array({api::user_json(u), api::user_json(v)}).dump());
  EXPECT_EQ(api::users_array_json({}), "[]");
}

}  // namespace
