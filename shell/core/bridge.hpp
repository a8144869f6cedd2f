// The message bridge between the page's script and the shell.
//
// Each call is one JSON object as text, naming an operation in "op" with its
// arguments as members beside it:
//   {"op":"listen","label":"main","listeners":1}   close-requested listeners the document holds
//   {"op":"close","label":"main"}                  close the window
//   {"op":"open","url":"https://example.org/x"}    open with the system's default handler
// A call succeeds with a JSON value (always null today) or fails with a
// readable message, which the page turns into a rejected promise.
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

DecodedMessage decode_bridge_message(std::string_view text);

}  // namespace tizavel
