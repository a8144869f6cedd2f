/*
 * Turns page messages into typed bridge requests and makes the per-run token. A message must be a
 * JSON object whose "token" string matches; its "op" then selects listen, close or open, each with
 * required members. Every failure comes back as a BridgeReply giving the reason. A missing or
 * wrong token gets the same kNotAvailable reply that Application gives pages outside its origin.
 */
#include "core/bridge.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

namespace tizavel {
namespace {

using nlohmann::json;

BridgeReply malformed(std::string_view why) {
  return BridgeReply::failure("malformed bridge message: " + std::string(why));
}

const json* string_member(const json& message, const char* name) {
  const auto it = message.find(name);
  return it != message.end() && it->is_string() ? &*it : nullptr;
}

}  // namespace

// Four 32-bit draws, each printed as eight hex digits, give a 32-character token.
std::string new_bridge_token() {
  std::random_device random;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
    token += part;
  }
  return token;
}

DecodedMessage decode_bridge_message(std::string_view text, std::string_view token) {
  json message;
  try {
    message = json::parse(text);
  } catch (const json::parse_error&) {
    return malformed("not JSON");
  }
  if (!message.is_object()) return malformed("not a JSON object");
  const auto* given = string_member(message, "token");
  // The token is checked before "op", so a message without the right token reveals nothing about
  // which operations exist.
  if (given == nullptr || given->get_ref<const std::string&>() != token) {
    return BridgeReply::failure(std::string(kNotAvailable));
  }
  const auto* op = string_member(message, "op");
  if (op == nullptr) return malformed("no \"op\" string");
  const auto& name = op->get_ref<const std::string&>();

  if (name == "listen" || name == "close") {
    const auto* label = string_member(message, "label");
    if (label == nullptr) return malformed("\"" + name + "\" needs a \"label\" string");
    if (name == "close") return BridgeRequest{CloseRequest{label->get<std::string>()}};
    const auto listeners = message.find("listeners");
    // The count must be a JSON integer from 0 to one million; a float such as 2.0 or a string is
    // refused. The upper bound keeps get<int> in range.
    if (listeners == message.end() || !listeners->is_number_integer() || *listeners < 0 ||
        *listeners > 1'000'000) {
      return malformed("\"listen\" needs a \"listeners\" count");
    }
    return BridgeRequest{ListenRequest{label->get<std::string>(), listeners->get<int>()}};
  }
  if (name == "open") {
    const auto* url = string_member(message, "url");
    if (url == nullptr) return malformed("\"open\" needs a \"url\" string");
    return BridgeRequest{OpenRequest{url->get<std::string>()}};
  }
  // Any other "op" value is refused with its name quoted.
  return BridgeReply::failure("unknown bridge operation \"" + name + "\"");
}

}  // namespace tizavel
