/*
 * Checks answer_print_request, which takes an AssetTable and a RequestHeadReader fed with the raw
 * request and returns an HttpResponse. Paths the table names are served with their type and
 * no-cache, the entry document with no-store, and any other path falls back to the entry document
 * when the table has one, or gets 404 when it doesn't. GET and HEAD from a loopback Host are
 * served; the other listed methods get 405, other hosts 421, and oversized, malformed or
 * unfinished heads 431, 400 or 505 as plain text.
 */
#include "core/print_server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/request.hpp"
#include "tests/asset_fixture.hpp"

namespace tizavel {
namespace {

using ::testing::HasSubstr;

HttpResponse answer(const AssetTable& table, const std::string& request) {
  // The whole request goes in one add call, and the reader is passed on even if the head never
  // completed, which the last refusal row shows is answered with 400.
  RequestHeadReader reader;
  reader.add(request);
  return answer_print_request(table, reader);
}

std::string get(std::string_view target, std::string_view method = "GET",
                std::string_view host = "127.0.0.1:1420") {
  return std::string(method) + " " + std::string(target) +
         " HTTP/1.1\r\nHost: " + std::string(host) + "\r\nAccept: */*\r\n\r\n";
}

const std::string kIndex = "<!doctype html><div id=root></div>";
const std::string kScript = "console.log('app')";

struct FileCase {
  std::string request;
  std::string body;
  std::string content_type;
  std::string cache_control;
  friend void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.request.substr(0, c.request.find('\r'));
  }
};

class PrintFileTest : public ::testing::TestWithParam<FileCase> {};

// Besides body and type, each answer must carry its caching rule and nosniff, and a GET never sets
// omitted_body_size.
TEST_P(PrintFileTest, AnswersWithTheResolvedFile) {
  const auto assets = testing::sample_assets();
  const auto response = answer(assets.table(), GetParam().request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, GetParam().body);
  ASSERT_NE(response.field("Content-Type"), nullptr);
  EXPECT_EQ(*response.field("Content-Type"), GetParam().content_type);
  ASSERT_NE(response.field("Cache-Control"), nullptr);
  EXPECT_EQ(*response.field("Cache-Control"), GetParam().cache_control);
  ASSERT_NE(response.field("X-Content-Type-Options"), nullptr);
  EXPECT_EQ(*response.field("X-Content-Type-Options"), "nosniff");
  EXPECT_FALSE(response.omitted_body_size.has_value());
}

// Text types carry a utf-8 charset; "image/png" and the icon type below carry none.
const std::string kHtml = "text/html; charset=utf-8";

// Rows show the query is ignored, localhost, an absolute-form target and HTTP/1.0 without Host are
// accepted, escapes are decoded before lookup so "%69ndex" finds the script, and traversal,
// encoded slashes, a doubled leading slash or an embedded "%00" name no table entry and so get the
// entry document.
INSTANTIATE_TEST_SUITE_P(
    Requests, PrintFileTest,
    ::testing::Values(
        FileCase{get("/"), kIndex, kHtml, "no-store"},
        FileCase{get("/index.html"), kIndex, kHtml, "no-store"},
        FileCase{get("/admin/log/7/si/token/u/1,2/?x=1"), kIndex, kHtml, "no-store"},
        FileCase{get("/login/"), kIndex, kHtml, "no-store"},
        FileCase{get("/assets/index-68035fa6.js"), kScript, "text/javascript; charset=utf-8",
                 "no-cache"},
        FileCase{get("/assets/index-68035fa6.js?v=2"), kScript, "text/javascript; charset=utf-8",
                 "no-cache"},
        FileCase{get("/assets/index-43184504.css"), "body{}", "text/css; charset=utf-8",
                 "no-cache"},
        FileCase{get("/assets/with%20space.png"), "PNG", "image/png", "no-cache"},
        FileCase{get("/icon.ico", "GET", "localhost:1420"), "ICO", "image/vnd.microsoft.icon",
                 "no-cache"},
        FileCase{get("http://127.0.0.1:1420/icon.ico"), "ICO", "image/vnd.microsoft.icon",
                 "no-cache"},
        FileCase{"GET /icon.ico HTTP/1.0\r\n\r\n", "ICO", "image/vnd.microsoft.icon", "no-cache"},
        // Nothing outside the table: escapes name no file, so the entry document answers.
        FileCase{get("/../../../../etc/passwd"), kIndex, kHtml, "no-store"},
        FileCase{get("/assets/../../shell/main.cpp"), kIndex, kHtml, "no-store"},
        FileCase{get("/%2e%2e/%2e%2e/etc/passwd"), kIndex, kHtml, "no-store"},
        FileCase{get("/assets/..%2F..%2Fbuild%2FCMakeCache.txt"), kIndex, kHtml, "no-store"},
        FileCase{get("/%2Fetc%2Fpasswd"), kIndex, kHtml, "no-store"},
        FileCase{get("//etc/passwd"), kIndex, kHtml, "no-store"},
        FileCase{get("/assets/index-68035fa6.js%00.png"), kIndex, kHtml, "no-store"},
        FileCase{get("/assets/%69ndex-68035fa6.js"), kScript, "text/javascript; charset=utf-8",
                 "no-cache"}));

TEST(PrintServer, HeadSendsTheFieldsAndLengthWithoutTheBody) {
  const auto assets = testing::sample_assets();
  // HEAD keeps the GET fields and moves the 18-byte length of kScript into omitted_body_size, so
  // the serialized answer ends at the blank line.
  const auto response = answer(assets.table(), get("/assets/index-68035fa6.js", "HEAD"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.omitted_body_size, kScript.size());
  EXPECT_EQ(*response.field("Content-Type"), "text/javascript; charset=utf-8");
  // The fields appear in the order the server sets them, followed by the Content-Length and
  // Connection lines that serialize adds.
  EXPECT_EQ(response.serialize(),
            "HTTP/1.1 200 OK\r\nContent-Type: text/javascript; charset=utf-8\r\n"
            "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\n"
            "Content-Length: 18\r\nConnection: close\r\n\r\n");
}

TEST(PrintServer, GetOfTheEntryDocumentOnTheWire) {
  const auto assets = testing::sample_assets();
  EXPECT_EQ(answer(assets.table(), get("/")).serialize(),
            "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
            "Content-Length: " +
                std::to_string(kIndex.size()) + "\r\nConnection: close\r\n\r\n" + kIndex);
}

class OtherMethodTest : public ::testing::TestWithParam<std::string> {};

TEST_P(OtherMethodTest, IsNotAllowed) {
  const auto assets = testing::sample_assets();
  // Method names are matched exactly, so "get" and "Head" are refused like POST, and the 405
  // answer lists GET and HEAD in Allow without sending the entry document.
  const auto response = answer(assets.table(), get("/index.html", GetParam()));
  EXPECT_EQ(response.status, 405);
  ASSERT_NE(response.field("Allow"), nullptr);
  EXPECT_EQ(*response.field("Allow"), "GET, HEAD");
  EXPECT_EQ(*response.field("X-Content-Type-Options"), "nosniff");
  EXPECT_THAT(response.serialize(), HasSubstr("\r\nAllow: GET, HEAD\r\n"));
  EXPECT_THAT(response.body, ::testing::Not(HasSubstr("doctype")));
}

INSTANTIATE_TEST_SUITE_P(Methods, OtherMethodTest,
                         ::testing::Values("POST", "PUT", "DELETE", "PATCH", "OPTIONS", "TRACE",
                                           "CONNECT", "get", "Head", "BREW"));

struct RefusalCase {
  std::string request;
  int status;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.request.substr(0, 60));
  }
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, AnswersWithAnError) {
  const auto assets = testing::sample_assets();
  const auto response = answer(assets.table(), GetParam().request);
  EXPECT_EQ(response.status, GetParam().status);
  // Each refusal is plain text and never the entry document.
  EXPECT_EQ(*response.field("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_THAT(response.body, ::testing::Not(HasSubstr("doctype")));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusalTest,
    ::testing::Values(RefusalCase{"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " +
                                      std::string(9000, 'a') + "\r\n\r\n",
                                  431},
                      RefusalCase{"GET /" + std::string(kMaxRequestHead, 'a') + " HTTP/1.1\r\n\r\n",
                                  431},
                      RefusalCase{"GET / HTTP/1.1 extra\r\nHost: 127.0.0.1\r\n\r\n", 400},
                      RefusalCase{"GET\r\n\r\n", 400}, RefusalCase{"hola\r\n\r\n", 400},
                      RefusalCase{"GET / HTTP/1.1\r\n\r\n", 400},
                      RefusalCase{"GET / HTTP/3.0\r\nHost: 127.0.0.1\r\n\r\n", 505},
                      RefusalCase{get("/", "GET", "evil.example"), 421},
                      RefusalCase{get("/", "GET", "evil.example:1420"), 421},
                      RefusalCase{get("/", "GET", "127.0.0.1.evil.example:1420"), 421},
                      RefusalCase{get("/", "GET", "[::1]:1420"), 421},
                      RefusalCase{get("/", "GET", "127.0.0.1:x"), 421},
                      RefusalCase{"GET / HTTP/1.1\r\nHost: 127.0.0.1", 400}));  // never completed

struct HostCase {
  std::string host;
  bool loopback;
  friend void PrintTo(const HostCase& c, std::ostream* os) { *os << '"' << c.host << '"'; }
};

class LoopbackHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(LoopbackHostTest, NamesThisMachine) {
  EXPECT_EQ(is_loopback_host(GetParam().host), GetParam().loopback) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, LoopbackHostTest,
    ::testing::Values(HostCase{"127.0.0.1:1420", true}, HostCase{"127.0.0.1", true},
                      HostCase{"localhost:1420", true}, HostCase{"LocalHost:8", true},
                      HostCase{"127.0.0.1:", true}, HostCase{"127.0.0.2:1420", false},
                      HostCase{"example.com:1420", false}, HostCase{"localhost.example", false},
                      HostCase{"[::1]:1420", false}, HostCase{"", false},
                      HostCase{"127.0.0.1:1420:1", false}));

TEST(PrintServer, AStoredFileThatDoesNotDecompressIsAServerError) {
  // The stored bytes are not a compressed stream, so decompressing the entry document fails and
  // the answer is 500 instead of a body.
  const EmbeddedAsset broken{"/index.html", "text/html", "not brotli", 10};
  const AssetTable table(std::span<const EmbeddedAsset>(&broken, 1));
  EXPECT_EQ(answer(table, get("/")).status, 500);
}

TEST(PrintServer, WithoutAnEntryDocumentUnknownPathsAreNotFound) {
  // Without "/index.html" there is no fallback: unknown paths get 404 while listed files are still
  // served.
  const testing::FakeAssets assets{{"/a.js", "x"}};
  EXPECT_EQ(answer(assets.table(), get("/missing")).status, 404);
  EXPECT_EQ(answer(assets.table(), get("/a.js")).body, "x");
}

// The real interface build, as the browser asks for it.
TEST(PrintServer, ServesTheEmbeddedInterface) {
  // embedded_assets is the table linked into the program, so this test follows the built interface
  // rather than the fixture.
  const AssetTable table(embedded_assets());
  const auto entry = answer(table, get("/"));
  EXPECT_EQ(entry.status, 200);
  EXPECT_THAT(entry.body, HasSubstr("id=\"root\""));
  std::size_t scripts = 0;
  // Each entry yields its path and a pointer to the stored asset; every script under /assets/ must
  // come back as JavaScript whose body equals the decompressed asset.
  for (const auto& [path, asset] : table) {
    if (!path.starts_with("/assets/") || !path.ends_with(".js")) continue;
    ++scripts;
    const auto response = answer(table, get(path));
    EXPECT_EQ(response.status, 200) << path;
    EXPECT_EQ(*response.field("Content-Type"), "text/javascript; charset=utf-8") << path;
    // EXPECT_TRUE on the comparison keeps a failure from printing both whole bodies.
    EXPECT_TRUE(response.body == AssetTable::decompress(*asset)) << path;
  }
  // At least one script is required so the loop cannot pass by checking nothing.
  EXPECT_GT(scripts, 0u);
}

}  // namespace
}  // namespace tizavel
