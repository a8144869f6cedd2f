// The message bridge between the page's script and the shell.
//
// Each call is one JSON object as text, naming an operation in "op" with its
// arguments as members beside it, plus the bridge token of this run:
//   {"op":"listen","label":"main","listeners":1,"token":"..."}  close-requested listeners held
//   {"op":"close","label":"main","token":"..."}                 close the window
//   {"op":"open","url":"https://example.org/x","token":"..."}   open with the default handler
// A call succeeds with a JSON value (always null today) or fails with a
// readable message, which the page turns into a rejected promise.
//
// The token is handed only to the top document of each window, inside its
// document-start script; frames of other origins cannot read it, so a
// message without it did not come from the interface.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace tizavel {

struct ListenRequest {
  std::string label;
  int listeners = 0;
};
struct CloseRequest {
  std::string label;
};
struct OpenRequest {
  std::string url;
};
using BridgeRequest = std::variant<ListenRequest, CloseRequest, OpenRequest>;

struct BridgeReply {
  bool ok = true;
  std::string value;  // JSON text when ok, the error message otherwise

  static BridgeReply success(std::string json = "null") { return {true, std::move(json)}; }
  static BridgeReply failure(std::string message) { return {false, std::move(message)}; }
};

// Either the decoded request or the reason it could not be decoded.
using DecodedMessage = std::variant<BridgeRequest, BridgeReply>;

DecodedMessage decode_bridge_message(std::string_view text, std::string_view token);

// A fresh random token (32 hexadecimal digits).
std::string new_bridge_token();

inline constexpr std::string_view kNotAvailable = "the shell bridge is not available to this page";

}  // namespace tizavel
