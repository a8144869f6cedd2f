// A minimal HTTP/1.1 server side: reading and parsing a request head,
// building and writing a response. No sockets here; the platform moves the
// bytes.
//
// One request per connection: every response says "Connection: close" and
// the connection ends once it is written, so a request body is never read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tizavel {

// The largest request head (request line and header fields) accepted.
inline constexpr std::size_t kMaxRequestHead = 8 * 1024;

// Collects a request head as its bytes arrive, up to and including the empty
// line that ends it.
class RequestHeadReader {
 public:
  enum class State { reading, complete, too_large };

  // Adds received bytes; once the head is complete (or too large) the rest is
  // ignored.
  State add(std::string_view bytes);
  State state() const { return state_; }
  // The head without its final empty line, once complete.
  std::string_view head() const { return head_; }

 private:
  std::string head_;
  State state_ = State::reading;
};

struct HttpRequest {
  std::string method;
  std::string target;
  int minor_version = 1;                                    // HTTP/1.<minor_version>
  std::vector<std::pair<std::string, std::string>> fields;  // names in lower case

  // The values of every field of that name (given in lower case).
  std::vector<std::string_view> values(std::string_view name) const;
};

// The request a complete head holds, or the status to refuse it with: 400
// for anything malformed, 505 for another major version than 1.
std::variant<HttpRequest, int> parse_request_head(std::string_view head);

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> fields;  // Content-Length is added on writing
  std::string body;
  // The answer to HEAD sends no body: only the length it would have.
  std::optional<std::size_t> omitted_body_size;

  const std::string* field(std::string_view name) const;  // exact name
  // The bytes on the wire.
  std::string serialize() const;
};

std::string_view reason_phrase(int status);

// A short plain-text answer for a refused request.
HttpResponse error_response(int status);

}  // namespace tizavel
