/*
 * Checks the HTTP layer in the order a server uses it: RequestHeadReader collects bytes until the
 * empty line or a size limit, parse_request_head turns the collected head into an HttpRequest or
 * an error status, and HttpResponse::serialize writes the reply, with error_response building the
 * short refusals. The reader's head keeps the last field line's terminator but not the empty line,
 * and the parser cases are written in that form.
 */
#include "core/http.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace tizavel {
namespace {

using namespace std::string_literals;
using State = RequestHeadReader::State;

TEST(RequestHeadReader, CompletesAtTheEmptyLine) {
  RequestHeadReader reader;
  // Bytes after the empty line, here "body", are left out of the head.
  EXPECT_EQ(reader.add("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\nbody"), State::complete);
  EXPECT_EQ(reader.head(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  // Once complete, the reader stays complete and further input leaves the head unchanged.
  EXPECT_EQ(reader.add("GET /other HTTP/1.1\r\n\r\n"), State::complete);  // ignored
  EXPECT_EQ(reader.head(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
}

TEST(RequestHeadReader, TakesTheHeadByteByByte) {
  const std::string head = "GET /a HTTP/1.1\r\nHost: localhost\r\n\r\n";
  RequestHeadReader reader;
  // Every byte but the last leaves the reader still reading, so the end is found even when
  // "\r\n\r\n" arrives split across calls.
  for (std::size_t i = 0; i + 1 < head.size(); ++i) {
    ASSERT_EQ(reader.add(head.substr(i, 1)), State::reading) << i;
  }
  EXPECT_EQ(reader.add(head.substr(head.size() - 1)), State::complete);
  EXPECT_EQ(reader.head(), "GET /a HTTP/1.1\r\nHost: localhost\r\n");
}

TEST(RequestHeadReader, AcceptsBareLineFeeds) {
  RequestHeadReader reader;
  // A bare "\n\n" also ends the head; the single "\n" of the request line is kept.
  EXPECT_EQ(reader.add("GET / HTTP/1.0\n\n"), State::complete);
  EXPECT_EQ(reader.head(), "GET / HTTP/1.0\n");
}

// A head of exactly `size` bytes, its final empty line included.
std::string head_of_size(std::size_t size) {
  const std::string start = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: ";
  // The prefix is 44 bytes and the terminator 4, so size must be at least 48; for size 100 the
  // padding is 52 'a' characters.
  return start + std::string(size - start.size() - 4, 'a') + "\r\n\r\n";
}

TEST(RequestHeadReader, TakesAHeadOfTheLargestSize) {
  RequestHeadReader reader;
  // The limit counts the whole head including the final empty line, so kMaxRequestHead bytes still
  // fit; head() drops the last "\r\n", hence two fewer.
  EXPECT_EQ(reader.add(head_of_size(kMaxRequestHead)), State::complete);
  EXPECT_EQ(reader.head().size(), kMaxRequestHead - 2);
}

TEST(RequestHeadReader, RefusesALargerHead) {
  RequestHeadReader whole;
  // One byte over the limit is refused even when it all arrives in a single call.
  EXPECT_EQ(whole.add(head_of_size(kMaxRequestHead + 1)), State::too_large);
  RequestHeadReader endless;
  const std::string chunk(1000, 'a');
  State state = endless.add("GET /");
  // The loop stops as soon as the state leaves reading and feeds at most 9005 bytes in all, so the
  // expectation below needs the limit to fall within them.
  for (int i = 0; i < 9 && state == State::reading; ++i) state = endless.add(chunk);
  EXPECT_EQ(state, State::too_large);
  // too_large is final: a later terminator does not turn it into complete.
  EXPECT_EQ(endless.add("\r\n\r\n"), State::too_large);
}

struct HeadCase {
  std::string head;
  // 0 means the head must parse and method and target are compared; any other value is the
  // expected error status.
  int status;  // 0: parsed
  std::string method = {};
  std::string target = {};
  // Prints the raw head, escapes included, so a failing row shows its exact bytes.
  friend void PrintTo(const HeadCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.head);
  }
};

class ParseHeadTest : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ParseHeadTest, ParsesOrRefuses) {
  const auto& c = GetParam();
  const auto parsed = parse_request_head(c.head);
  if (c.status != 0) {
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), c.status);
    return;
  }
  // The streamed int is evaluated only when the assertion fails, that is when the variant holds
  // the error status.
  ASSERT_TRUE(std::holds_alternative<HttpRequest>(parsed)) << std::get<int>(parsed);
  EXPECT_EQ(std::get<HttpRequest>(parsed).method, c.method);
  EXPECT_EQ(std::get<HttpRequest>(parsed).target, c.target);
}

// Rows fix the rules: HTTP/1.0, 1.1 and 1.9 parse while 2.0 gets 505; lower-case "http",
// "HTTP/11", doubled or trailing spaces, a method with "(", a target that is neither a path nor an
// absolute address, and control, NUL or non-ASCII bytes give 400, as do a missing or repeated Host
// on 1.1, folded lines, a space before the colon, a bare CR in a value and an empty name. The "s"
// suffix keeps the embedded NUL in the string.
INSTANTIATE_TEST_SUITE_P(
    Heads, ParseHeadTest,
    ::testing::Values(HeadCase{"GET / HTTP/1.1\r\nHost: 127.0.0.1:1420\r\n", 0, "GET", "/"},
                      HeadCase{"HEAD /assets/a.js?v=1 HTTP/1.1\r\nhost:localhost\r\n", 0, "HEAD",
                               "/assets/a.js?v=1"},
                      HeadCase{"POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n", 0,
                               "POST", "/x"},
                      HeadCase{"GET / HTTP/1.0\r\n", 0, "GET", "/"},
                      HeadCase{"GET / HTTP/1.1\nHost: 127.0.0.1\n", 0, "GET", "/"},
                      HeadCase{"GET http://127.0.0.1:1420/icon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n",
                               0, "GET", "http://127.0.0.1:1420/icon.ico"},
                      HeadCase{"GET / HTTP/1.9\r\nHost: 127.0.0.1\r\n", 0, "GET", "/"},
                      HeadCase{"GET / HTTP/2.0\r\nHost: 127.0.0.1\r\n", 505},
                      HeadCase{"GET / HTTP/1.1\r\n", 400},  // no Host
                      HeadCase{"GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n", 400}, HeadCase{"", 400},
                      HeadCase{"\r\n", 400}, HeadCase{"GET /\r\n", 400},
                      HeadCase{"GET  / HTTP/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET / HTTP/1.1 \r\nHost: a\r\n", 400},
                      HeadCase{"GET / HTTP/1.1 x\r\nHost: a\r\n", 400},
                      HeadCase{"GET / http/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET / HTTP/11\r\nHost: a\r\n", 400},
                      HeadCase{"G(T / HTTP/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET index.html HTTP/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET * HTTP/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET /a\x01z HTTP/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET /\xc3\xb1 HTTP/1.1\r\nHost: a\r\n", 400},
                      HeadCase{"GET /a\0b HTTP/1.1\r\nHost: a\r\n"s, 400},
                      HeadCase{"GET / HTTP/1.1\r\nHost: a\r\n folded\r\n", 400},
                      HeadCase{"GET / HTTP/1.1\r\nHost : a\r\n", 400},
                      HeadCase{"GET / HTTP/1.1\r\nHost: a\r\nno colon\r\n", 400},
                      HeadCase{"GET / HTTP/1.1\r\nHost: a\r\nX: a\rb\r\n", 400},
                      HeadCase{"GET / HTTP/1.1\r\nHost: a\r\n: empty name\r\n", 400}));

TEST(ParseHead, KeepsFieldsWithLowerCaseNamesAndTrimmedValues) {
  const auto parsed =
      parse_request_head("GET / HTTP/1.1\r\nHOST:  127.0.0.1:1420 \r\nAccept: */*\r\n");
  ASSERT_TRUE(std::holds_alternative<HttpRequest>(parsed));
  const auto& request = std::get<HttpRequest>(parsed);
  EXPECT_THAT(request.values("host"), ::testing::ElementsAre("127.0.0.1:1420"));
  EXPECT_THAT(request.values("accept"), ::testing::ElementsAre("*/*"));
  EXPECT_TRUE(request.values("cookie").empty());
  EXPECT_EQ(request.minor_version, 1);
}

TEST(HttpResponse, SerializesStatusFieldsLengthAndBody) {
  const HttpResponse response{.status = 200,
                              .fields = {{"Content-Type", "text/plain"}},
                              .body = "hola",
                              .omitted_body_size = {}};
  // serialize writes the status line with its reason phrase, the fields in order, then
  // Content-Length from the body size and Connection: close, and the body after the blank line.
  EXPECT_EQ(response.serialize(),
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n"
            "Connection: close\r\n\r\nhola");
}

TEST(HttpResponse, TheAnswerToHeadCarriesTheLengthOnly) {
  // For a HEAD answer the body stays empty and omitted_body_size supplies Content-Length, here
  // 1234, with nothing written after the blank line.
  const HttpResponse response{.status = 200, .fields = {}, .body = {}, .omitted_body_size = 1234};
  EXPECT_EQ(response.serialize(),
            "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nConnection: close\r\n\r\n");
}

struct ErrorCase {
  int status;
  std::string status_line;
  friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.status; }
};

class ErrorResponseTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorResponseTest, IsShortPlainTextNeverStored) {
  const auto response = error_response(GetParam().status);
  const auto bytes = response.serialize();
  EXPECT_TRUE(bytes.starts_with(GetParam().status_line + "\r\n")) << bytes;
  EXPECT_THAT(bytes, ::testing::HasSubstr("\r\nContent-Type: text/plain; charset=utf-8\r\n"));
  EXPECT_THAT(bytes, ::testing::HasSubstr("\r\nCache-Control: no-store\r\n"));
  EXPECT_THAT(bytes, ::testing::HasSubstr("\r\nX-Content-Type-Options: nosniff\r\n"));
  // The body is the reason phrase plus a newline: "HTTP/1.1 400 " is 13 characters, so substr(13)
  // of "HTTP/1.1 400 Bad Request" leaves "Bad Request".
  EXPECT_THAT(bytes, ::testing::EndsWith("\r\n\r\n" + GetParam().status_line.substr(13) + "\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ErrorResponseTest,
    ::testing::Values(ErrorCase{400, "HTTP/1.1 400 Bad Request"},
                      ErrorCase{404, "HTTP/1.1 404 Not Found"},
                      ErrorCase{405, "HTTP/1.1 405 Method Not Allowed"},
                      ErrorCase{421, "HTTP/1.1 421 Misdirected Request"},
                      ErrorCase{431, "HTTP/1.1 431 Request Header Fields Too Large"},
                      ErrorCase{500, "HTTP/1.1 500 Internal Server Error"},
                      ErrorCase{505, "HTTP/1.1 505 HTTP Version Not Supported"}));

}  // namespace
}  // namespace tizavel
