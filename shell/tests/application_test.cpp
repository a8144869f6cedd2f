/*
 * Drives Application through its public entry points with a StrictMock platform, so any platform
 * call a test does not expect fails that test. The fixture's call() adds this run's token to each
 * JSON message, which lets the tests focus on bridge operations, page origins, close-request
 * handling, navigation, the document-start script and both ways of serving the interface files.
 * on_close_requested returns true when the request is handed to the page, and false when the
 * window may close at once.
 */
#include "core/application.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/asset_fixture.hpp"

namespace tizavel {
namespace {

using ::testing::_;
using ::testing::HasSubstr;
using ::testing::Return;

class MockPlatform : public Platform {
 public:
  MOCK_METHOD(void, run, (Host&), (override));
  MOCK_METHOD(void, run_script, (std::string_view, std::string), (override));
  MOCK_METHOD(void, close_window, (std::string_view), (override));
  MOCK_METHOD(std::optional<std::string>, open_uri, (const std::string&), (override));
};

constexpr std::string_view kPage = "tizavel://app/#/home";
const std::string kToken = "0123456789abcdef0123456789abcdef";

class ApplicationTest : public ::testing::Test {
 protected:
  // Sends a bridge call with this run's token added to the object.
  BridgeReply call(std::string message, std::string_view page = kPage) {
    // Messages starting with "{" get the token as their first key, so {"op":"close"} becomes
    // {"token":"<kToken>","op":"close"}; anything else, such as "close main", is sent untouched.
    if (message.starts_with("{")) message.insert(1, R"("token":")" + kToken + R"(",)");
    return app.on_message("main", page, message);
  }
  void listen(int listeners) {
    ASSERT_TRUE(
        call(R"({"op":"listen","label":"main","listeners":)" + std::to_string(listeners) + "}").ok);
  }

  testing::FakeAssets assets = testing::sample_assets();
  ::testing::StrictMock<MockPlatform> platform;
  // Declared after assets and platform so that both exist when this initializer builds app from
  // them; members initialize in declaration order.
  Application app{describe_application(), assets.table(), platform, kToken};
};

TEST_F(ApplicationTest, CloseClosesTheNamedWindow) {
  EXPECT_CALL(platform, close_window(std::string_view("main")));
  const auto reply = call(R"({"op":"close","label":"main"})");
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, "null");
}

struct RefusedCall {
  std::string message;
  std::string error;
  friend void PrintTo(const RefusedCall& c, std::ostream* os) { *os << c.message; }
};

class RefusedCallTest : public ApplicationTest,
                        public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(RefusedCallTest, RejectsWithAReadableErrorAndDoesNothing) {
  const auto reply = call(GetParam().message);  // StrictMock: no platform call allowed
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, GetParam().error);
}

// The last case is not JSON, so call() adds no token and the parse error is what comes back.
INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedCallTest,
    ::testing::Values(
        RefusedCall{R"({"op":"close","label":"settings"})", "unknown window label \"settings\""},
        RefusedCall{R"({"op":"listen","label":"Main","listeners":1})",
                    "unknown window label \"Main\""},
        RefusedCall{R"({"op":"open","url":"ftp://example.com/a"})",
                    "not allowed to open \"ftp://example.com/a\": the address is outside the "
                    "open scope"},
        RefusedCall{R"({"op":"open","url":"https://a"})",
                    "not allowed to open \"https://a\": the address is outside the open scope"},
        RefusedCall{R"({"op":"quit"})", "unknown bridge operation \"quit\""},
        RefusedCall{"close main", "malformed bridge message: not JSON"}));

TEST_F(ApplicationTest, OpenHandsAnAddressInScopeToTheSystem) {
  // Returning nullopt from open_uri means the system took the address; a string is its failure
  // message, as the next test shows.
  EXPECT_CALL(platform, open_uri("https://example.com/descargas/")).WillOnce(Return(std::nullopt));
  EXPECT_TRUE(call(R"({"op":"open","url":"https://example.com/descargas/"})").ok);
}

TEST_F(ApplicationTest, OpenReportsTheSystemsFailure) {
  EXPECT_CALL(platform, open_uri("mailto:ana@example.com"))
      .WillOnce(Return("no program handles mailto"));
  const auto reply = call(R"({"op":"open","url":"mailto:ana@example.com"})");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, "could not open \"mailto:ana@example.com\": no program handles mailto");
}

TEST_F(ApplicationTest, OnlyTheInterfacesOwnPagesMayCall) {
  for (const auto* page : {"https://example.com/", "tizavel://application/", "about:blank", ""}) {
    const auto reply = call(R"({"op":"close","label":"main"})", page);
    EXPECT_FALSE(reply.ok) << page;
    EXPECT_THAT(reply.value, HasSubstr("not available")) << page;
  }
  EXPECT_CALL(platform, close_window(_));
  EXPECT_TRUE(call(R"({"op":"close","label":"main"})", "tizavel://app").ok);
}

// A missing token and a wrong one get the same kNotAvailable reply as a foreign page, so the reply
// does not tell which check failed.
TEST_F(ApplicationTest, CallsWithoutThisRunsTokenAreRefused) {
  for (const auto* message :
       {R"({"op":"close","label":"main"})", R"({"op":"close","label":"main","token":"0123"})"}) {
    const auto reply = app.on_message("main", kPage, message);
    EXPECT_FALSE(reply.ok) << message;
    EXPECT_EQ(reply.value, kNotAvailable) << message;
  }
}

TEST_F(ApplicationTest, DocumentStartScriptCarriesTheToken) {
  EXPECT_THAT(app.document_start_script("main"), HasSubstr(R"(var token = ")" + kToken + R"(";)"));
}

TEST_F(ApplicationTest, TheWindowNeverNavigatesToLocalFiles) {
  EXPECT_FALSE(app.allows_navigation("main", "file:///home/ana/curso.pdf"));
  EXPECT_TRUE(app.allows_navigation("main", "tizavel://app/"));
  EXPECT_TRUE(app.allows_navigation("main", "https://example.com/"));
}

TEST_F(ApplicationTest, WithoutListenersACloseRequestClosesAtOnce) {
  EXPECT_FALSE(app.on_close_requested("main", true));
}

TEST_F(ApplicationTest, WhileTheDocumentListensTheRequestGoesToThePage) {
  listen(1);
  EXPECT_CALL(platform, run_script(std::string_view("main"), HasSubstr("close-requested")))
      .Times(2);
  EXPECT_TRUE(app.on_close_requested("main", true));
  EXPECT_TRUE(app.on_close_requested("main", true));  // repeated requests are delivered again
}

TEST_F(ApplicationTest, TheLastUnlistenLetsTheWindowClose) {
  // Each listen sets the count rather than adding to it: after 2 and then 1, a request is still
  // held, and only 0 releases the window.
  listen(2);
  listen(1);
  EXPECT_CALL(platform, run_script(_, _));
  EXPECT_TRUE(app.on_close_requested("main", true));
  listen(0);
  EXPECT_FALSE(app.on_close_requested("main", true));
}

TEST_F(ApplicationTest, AnUnresponsivePageDoesNotHoldTheWindow) {
  listen(1);
  // Even with a listener registered, an unresponsive page lets the window close, and no script is
  // run.
  EXPECT_FALSE(app.on_close_requested("main", /*page_responsive=*/false));
}

TEST_F(ApplicationTest, ListenersDieWithTheirDocument) {
  listen(1);
  // Replacing the document drops its listeners, so the next close request closes at once.
  app.on_document_replaced("main");
  EXPECT_FALSE(app.on_close_requested("main", true));
}

TEST_F(ApplicationTest, ServesTheInterfaceFiles) {
  EXPECT_EQ(app.serve("tizavel://app/login").content_type, "text/html");
  EXPECT_EQ(app.serve("tizavel://app/icon.ico").body, "ICO");
}

TEST_F(ApplicationTest, AnswersThePrintViewsRequestsFromTheSameFiles) {
  RequestHeadReader request;
  request.add("GET /assets/index-43184504.css HTTP/1.1\r\nHost: 127.0.0.1:1420\r\n\r\n");
  const auto response = app.answer_print_request(request);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "body{}");
}

TEST_F(ApplicationTest, DocumentStartScriptCarriesTheWindowMetadata) {
  const auto script = app.document_start_script("main");
  EXPECT_THAT(script, HasSubstr(R"(windowLabel: "main")"));
  EXPECT_THAT(script, HasSubstr(R"(Object.freeze(["main"]))"));
}

}  // namespace
}  // namespace tizavel
