/*
 * Serves one HTTP/1.1 request per connection. RequestHeadReader gathers bytes until the empty line
 * that ends the head, parse_request_head turns that head into an HttpRequest or a refusal status,
 * and HttpResponse::serialize writes the answer with its own Content-Length and Connection: close.
 * Any malformed line refuses the whole request with 400.
 */
#include "core/http.hpp"

#include <algorithm>
#include <cctype>

namespace tizavel {
namespace {

// RFC 9110 token characters (method and field names).
bool is_tchar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // The byte is converted to unsigned before isalnum, so bytes above 0x7f never reach it as
  // negative values.
  return std::isalnum(u) != 0 || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_tchar);
}

// Accepts visible ASCII only; space, control bytes, DEL and bytes of 0x80 or above fail whether
// plain char is signed or not.
bool is_visible(char c) { return c > 0x20 && c < 0x7f; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The lines of a head: split at LF, one CR before it removed.
std::vector<std::string_view> lines_of(std::string_view head) {
  std::vector<std::string_view> lines;
  while (!head.empty()) {
    const auto end = head.find('\n');
    auto line = head.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A head with no final line feed still yields its last line, and an empty head yields no
    // lines.
    head = end == std::string_view::npos ? std::string_view{} : head.substr(end + 1);
  }
  return lines;
}

// "HTTP/1.1" -> {1, 1}; {-1, -1} when not of the form "HTTP/" DIGIT "." DIGIT.
std::pair<int, int> version_of(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() != 8 || !text.starts_with("HTTP/") || !digit(text[5]) || text[6] != '.' ||
      !digit(text[7])) {
    return {-1, -1};
  }
  // Versions take single digits only, so "HTTP/1.10" has nine characters and is refused.
  return {text[5] - '0', text[7] - '0'};
}

bool is_request_target(std::string_view target) {
  if (target.empty() || !std::all_of(target.begin(), target.end(), is_visible)) return false;
  if (target.front() == '/') return true;
  const auto scheme = lower(target.substr(0, 8));
  return scheme.starts_with("http://") || scheme.starts_with("https://");
}

}  // namespace

RequestHeadReader::State RequestHeadReader::add(std::string_view bytes) {
  if (state_ != State::reading) return state_;
  // The search restarts two bytes before the old end, so a terminator split across calls, such as
  // "\n\r" and then "\n", is still found.
  const auto searched = head_.size() < 2 ? 0 : head_.size() - 2;
  // Limits head_ to kMaxRequestHead + 1 bytes no matter how much a sender pushes.
  head_.append(bytes.substr(0, kMaxRequestHead + 1 - std::min(head_.size(), kMaxRequestHead)));
  // The end: a line feed, an optional carriage return, a line feed.
  for (auto at = head_.find('\n', searched); at != std::string::npos;
       at = head_.find('\n', at + 1)) {
    auto next = at + 1;
    if (next < head_.size() && head_[next] == '\r') ++next;
    if (next < head_.size() && head_[next] == '\n') {
      // The head and its terminator must fit within kMaxRequestHead bytes; otherwise the loop
      // stops and the size check below marks the head too large.
      if (next + 1 > kMaxRequestHead) break;
      // Keeps the first line feed of the terminator and cuts the rest, so any bytes after the
      // empty line (a body) are dropped.
      head_.resize(at + 1);
      return state_ = State::complete;
    }
  }
  if (head_.size() >= kMaxRequestHead) {
    head_.clear();
    state_ = State::too_large;
  }
  return state_;
}

std::vector<std::string_view> HttpRequest::values(std::string_view name) const {
  std::vector<std::string_view> found;
  for (const auto& [field, value] : fields) {
    if (field == name) found.emplace_back(value);
  }
  return found;
}

std::variant<HttpRequest, int> parse_request_head(std::string_view head) {
  if (head.find('\0') != std::string_view::npos) return 400;
  const auto lines = lines_of(head);
  if (lines.empty()) return 400;

  // request-line = method SP request-target SP HTTP-version
  const auto& line = lines.front();
  const auto first = line.find(' ');
  const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  // There must be exactly two spaces. With "GET  / HTTP/1.1" the doubled space leaves an empty
  // target, which is refused below.
  if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
    return 400;
  }
  HttpRequest request;
  request.method = line.substr(0, first);
  request.target = line.substr(first + 1, second - first - 1);
  const auto [major, minor] = version_of(line.substr(second + 1));
  if (!is_token(request.method) || !is_request_target(request.target) || major < 0) return 400;
  // The form is checked first, so "HTTP/2.0" is well formed and gets 505, while "HTTP/x.y" gets
  // 400.
  if (major != 1) return 505;
  request.minor_version = minor;

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto field = lines[i];
    const auto colon = field.find(':');
    // No line folding, no space before the colon.
    if (colon == std::string_view::npos || !is_token(field.substr(0, colon))) return 400;
    const auto value = trim(field.substr(colon + 1));
    const bool clean = std::none_of(value.begin(), value.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      // A tab may appear inside a value; other control bytes and DEL refuse the request.
      return (u < 0x20 && c != '\t') || u == 0x7f;
    });
    if (!clean) return 400;
    // Names are lowercased so that values() can match regardless of case; values keep their case.
    request.fields.emplace_back(lower(field.substr(0, colon)), value);
  }
  // HTTP/1.1 names the host it asks, exactly once.
  const auto hosts = request.values("host").size();
  // Only HTTP/1.0 may leave out Host, and two Host fields are refused in any version.
  if (hosts > 1 || (hosts == 0 && request.minor_version >= 1)) return 400;
  return request;
}

const std::string* HttpResponse::field(std::string_view name) const {
  for (const auto& [field, value] : fields) {
    if (field == name) return &value;
  }
  return nullptr;
}

std::string HttpResponse::serialize() const {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " ";
  out += reason_phrase(status);
  out += "\r\n";
  for (const auto& [name, value] : fields) out += name + ": " + value + "\r\n";
  // For HEAD this advertises the length of the body that would be sent, and the body itself is
  // left out below.
  out += "Content-Length: " + std::to_string(omitted_body_size.value_or(body.size())) + "\r\n";
  out += "Connection: close\r\n\r\n";
  if (!omitted_body_size) out += body;
  return out;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 421:
      return "Misdirected Request";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

HttpResponse error_response(int status) {
  return HttpResponse{
      .status = status,
      .fields = {{"Content-Type", "text/plain; charset=utf-8"},
                 {"Cache-Control", "no-store"},
                 {"X-Content-Type-Options", "nosniff"}},
      .body = std::string(reason_phrase(status)) + "\n",
      .omitted_body_size = std::nullopt,
  };
}

}  // namespace tizavel
