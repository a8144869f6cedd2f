#pragma once
// JSON replies, API errors and the reading of JSON request bodies.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tizavel::http {

using json = nlohmann::json;

// A file answered as it is on disk (uploads, video playlists and
// segments), with Range support.
struct FileBody {
  std::filesystem::path path;
  std::string content_type;
};

struct Reply {
  int status = 200;
  json body = json::object();
  std::vector<std::pair<std::string, std::string>> headers;
  std::string raw_body;          // already serialised JSON; used instead of body when set
  std::optional<FileBody> file;  // used instead of both when set
};

inline Reply ok(json body) { return {200, std::move(body), {}, {}, std::nullopt}; }
inline Reply created(json body) { return {201, std::move(body), {}, {}, std::nullopt}; }

// A failure answered to the client: status and a readable message, sent as
// {"detail": message}; also_as() copies the message under another member
// (registration answers `error`, the recovery-code check `status`).
class ApiError : public std::exception {
 public:
  ApiError(int status, std::string message);
  ApiError& also_as(const char* member);
  const char* what() const noexcept override { return message_.c_str(); }
  int status() const { return status_; }
  const std::string& message() const { return message_; }
  const json& body() const { return body_; }
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
  ApiError& with_header(std::string name, std::string value);

 private:
  int status_;
  std::string message_;
  json body_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

ApiError bad_request(std::string message);
ApiError not_found(std::string message = "No encontrado.");
ApiError forbidden(std::string message);
ApiError too_large(std::string message);

// Parses a request body that must be one JSON object.
json parse_object(const std::string& body);

// Field readers for request bodies. Each throws a 400 ApiError with a
// Spanish message naming the field.
// A non-empty string (blanks alone count as empty) of at most max_chars characters.
std::string required_text(const json& body, const char* field, std::size_t max_chars);

// Serialises a reply body; invalid UTF-8 (never expected) is replaced.
std::string dump(const json& j);

// Appends a JSON string literal (quotes included) for UTF-8 text, escaped
// as the JSON library does. For large replies written without building a
// json value first.
void append_json_string(std::string& out, std::string_view text);

}  // namespace tizavel::http
