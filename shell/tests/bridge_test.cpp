/*
 * Checks decode_bridge_message, which turns a page's JSON message and this run's token into one of
 * two things. It yields either a BridgeRequest holding a ListenRequest, CloseRequest or
 * OpenRequest, or a BridgeReply refusal whose value is the error text. The accepted cases show
 * that key order does not matter and unknown keys are ignored, and the refusal table pins each
 * error string. new_bridge_token is checked for shape and for not repeating.
 */
#include "core/bridge.hpp"

#include <gtest/gtest.h>

namespace tizavel {
namespace {

TEST(BridgeDecode, ListenCarriesLabelAndListenerCount) {
  const auto decoded =
      decode_bridge_message(R"({"op":"listen","label":"main","listeners":2,"token":"t"})", "t");
  // Both std::get calls throw if the wrong alternative comes back, which fails the test.
  const auto& request = std::get<ListenRequest>(std::get<BridgeRequest>(decoded));
  EXPECT_EQ(request.label, "main");
  EXPECT_EQ(request.listeners, 2);
}

TEST(BridgeDecode, CloseCarriesLabel) {
  // Here the token comes first and op last, and the message still decodes the same.
  const auto decoded = decode_bridge_message(R"({"token":"t","label":"main","op":"close"})", "t");
  EXPECT_EQ(std::get<CloseRequest>(std::get<BridgeRequest>(decoded)).label, "main");
}

TEST(BridgeDecode, OpenCarriesUrl) {
  const auto decoded =
      decode_bridge_message(R"({"op":"open","url":"mailto:a@b.c","extra":1,"token":"t"})", "t");
  EXPECT_EQ(std::get<OpenRequest>(std::get<BridgeRequest>(decoded)).url, "mailto:a@b.c");
}

struct RefusalCase {
  std::string message;
  std::string error;
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.message; }
};

class BridgeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BridgeRefusalTest, ExplainsWhatIsWrong) {
  const auto decoded = decode_bridge_message(GetParam().message, "t");
  // ASSERT stops the test before std::get would throw on a message that was accepted.
  ASSERT_TRUE(std::holds_alternative<BridgeReply>(decoded)) << GetParam().message;
  const auto& reply = std::get<BridgeReply>(decoded);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.value, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, BridgeRefusalTest,
    ::testing::Values(
        RefusalCase{"", "malformed bridge message: not JSON"},
        RefusalCase{"{op:close}", "malformed bridge message: not JSON"},
        RefusalCase{R"(["close","main"])", "malformed bridge message: not a JSON object"},
        RefusalCase{R"("close")", "malformed bridge message: not a JSON object"},
        RefusalCase{R"({"token":"t"})", "malformed bridge message: no \"op\" string"},
        RefusalCase{R"({"op":"close","label":"main"})", std::string(kNotAvailable)},
        RefusalCase{R"({"op":"close","label":"main","token":"guess"})", std::string(kNotAvailable)},
        RefusalCase{R"({"op":"close","label":"main","token":1})", std::string(kNotAvailable)},
        RefusalCase{R"({"token":"t","op":7})", "malformed bridge message: no \"op\" string"},
        RefusalCase{R"({"token":"t","op":"minimize","label":"main"})",
                    "unknown bridge operation \"minimize\""},
        RefusalCase{R"({"token":"t","op":"close"})",
                    "malformed bridge message: \"close\" needs a \"label\" string"},
        RefusalCase{R"({"token":"t","op":"close","label":1})",
                    "malformed bridge message: \"close\" needs a \"label\" string"},
        RefusalCase{R"({"token":"t","op":"listen","label":"main"})",
                    "malformed bridge message: \"listen\" needs a \"listeners\" count"},
        RefusalCase{R"({"token":"t","op":"listen","label":"main","listeners":"1"})",
                    "malformed bridge message: \"listen\" needs a \"listeners\" count"},
        RefusalCase{R"({"token":"t","op":"listen","label":"main","listeners":-1})",
                    "malformed bridge message: \"listen\" needs a \"listeners\" count"},
        RefusalCase{R"({"token":"t","op":"listen","label":"main","listeners":1.5})",
                    "malformed bridge message: \"listen\" needs a \"listeners\" count"},
        RefusalCase{R"({"token":"t","op":"open"})",
                    "malformed bridge message: \"open\" needs a \"url\" string"},
        RefusalCase{R"({"token":"t","op":"open","url":null})",
                    "malformed bridge message: \"open\" needs a \"url\" string"}));

TEST(BridgeToken, IsFreshEachTime) {
  const auto token = new_bridge_token();
  // The token must be 32 lowercase hex characters, and two calls in a row must not give the same
  // one.
  EXPECT_EQ(token.size(), 32u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(token, new_bridge_token());
}

}  // namespace
}  // namespace tizavel
