#include "core/request.hpp"

#include <gtest/gtest.h>

#include "tests/asset_fixture.hpp"

namespace tizavel {
namespace {

struct PathCase {
  std::string target;
  std::string path;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.target; }
};

class AssetPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPathTest, ResolvesTheTablePath) {
  EXPECT_EQ(asset_path_for(GetParam().target), GetParam().path) << GetParam().target;
}

// Query and fragment are cut at whichever comes first, the root and an empty target map to
// "/index.html", one trailing slash is dropped so "/login//" becomes "/login/", a relative name
// gains a leading "/", and escapes are decoded, "%2F" included, while malformed ones such as "%zz"
// or a lone "%" stay as written.
INSTANTIATE_TEST_SUITE_P(
    Targets, AssetPathTest,
    ::testing::Values(PathCase{"tizavel://app/", "/index.html"},
                      PathCase{"tizavel://app", "/index.html"}, PathCase{"/", "/index.html"},
                      PathCase{"", "/index.html"}, PathCase{"tizavel://app/?page=2", "/index.html"},
                      PathCase{"tizavel://app/#/home", "/index.html"},
                      PathCase{"tizavel://app/login", "/login"},
                      PathCase{"tizavel://app/login/", "/login"}, PathCase{"/login//", "/login/"},
                      PathCase{"tizavel://app/assets/a.js?v=1#top", "/assets/a.js"},
                      PathCase{"tizavel://app/assets/a.js#x?v=1", "/assets/a.js"},
                      PathCase{"/assets/with%20space.png", "/assets/with space.png"},
                      PathCase{"/assets/%69ndex.js", "/assets/index.js"},
                      PathCase{"/dir%2F", "/dir/"}, PathCase{"/100%", "/100%"},
                      PathCase{"/bad%zz", "/bad%zz"}, PathCase{"icon.ico", "/icon.ico"}));

struct ServeCase {
  std::string target;
  std::string body;
  std::string content_type;
  friend void PrintTo(const ServeCase& c, std::ostream* os) { *os << c.target; }
};

class ServeTest : public ::testing::TestWithParam<ServeCase> {};

TEST_P(ServeTest, AnswersWithTheFileOrTheEntryDocument) {
  const auto assets = testing::sample_assets();
  const auto response = serve(assets.table(), GetParam().target);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, GetParam().body) << GetParam().target;
  EXPECT_EQ(response.content_type, GetParam().content_type) << GetParam().target;
}

const std::string kIndex = "<!doctype html><div id=root></div>";

// Paths naming no file, such as "/assets/" or "missing.png", get the entry document with status
// 200, and "/icon.ico/" finds the icon because the trailing slash is dropped.
INSTANTIATE_TEST_SUITE_P(
    Requests, ServeTest,
    ::testing::Values(ServeCase{"tizavel://app/", kIndex, "text/html"},
                      ServeCase{"tizavel://app/index.html", kIndex, "text/html"},
                      ServeCase{"tizavel://app/login", kIndex, "text/html"},
                      ServeCase{"tizavel://app/login/", kIndex, "text/html"},
                      ServeCase{"tizavel://app/admin/users?x=1#/home", kIndex, "text/html"},
                      ServeCase{"tizavel://app/assets/", kIndex, "text/html"},
                      ServeCase{"tizavel://app/missing.png", kIndex, "text/html"},
                      ServeCase{"tizavel://app/assets/index-68035fa6.js", "console.log('app')",
                                "text/javascript"},
                      ServeCase{"tizavel://app/assets/index-68035fa6.js?v=2#x",
                                "console.log('app')", "text/javascript"},
                      ServeCase{"tizavel://app/assets/index-43184504.css", "body{}", "text/css"},
                      ServeCase{"tizavel://app/assets/with%20space.png", "PNG", "image/png"},
                      ServeCase{"tizavel://app/icon.ico", "ICO", "image/vnd.microsoft.icon"},
                      ServeCase{"/icon.ico/", "ICO", "image/vnd.microsoft.icon"}));

TEST(Serve, WithoutAnEntryDocumentAnswersNotFound) {
  const testing::FakeAssets assets{{"/a.js", "x"}};
  // With no "/index.html" in the table the root has nothing to fall back to.
  EXPECT_EQ(serve(assets.table(), "tizavel://app/").status, 404);
  EXPECT_EQ(serve(assets.table(), "tizavel://app/a.js").body, "x");
}

TEST(Serve, CorruptStoredFileIsAServerError) {
  // The stored bytes do not decompress, so serve reports 500 rather than an empty or partial body.
  const EmbeddedAsset broken{"/index.html", "text/html", "not brotli", 10};
  const AssetTable table(std::span<const EmbeddedAsset>(&broken, 1));
  EXPECT_EQ(serve(table, "tizavel://app/").status, 500);
}

}  // namespace
}  // namespace tizavel
