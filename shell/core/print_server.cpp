/*
 * Answers one loopback request from its collected head by applying checks in a fixed order: reader
 * state (431 or 400), parse result, Host (421), then method (405). Otherwise it resolves the
 * target against the same asset table as the private origin and sends the file. GET decompresses
 * the asset; HEAD advertises asset.size without decompressing.
 */
#include "core/print_server.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/request.hpp"

namespace tizavel {
namespace {

// Text is UTF-8 throughout the interface build.
std::string content_type_field(std::string_view type) {
  const bool text = type.starts_with("text/") || type == "application/json" ||
                    type == "application/manifest+json" || type == "image/svg+xml";
  // Only text types get a charset, e.g. "text/css" becomes "text/css; charset=utf-8" while
  // "image/png" is left unchanged.
  return std::string(type) + (text ? "; charset=utf-8" : "");
}

HttpResponse file_response(const EmbeddedAsset& asset, bool head_only) {
  HttpResponse response{
      .status = 200,
      .fields = {{"Content-Type", content_type_field(asset.content_type)},
                 {"Cache-Control", asset.path == kEntryDocument ? "no-store" : "no-cache"},
                 {"X-Content-Type-Options", "nosniff"}},
      .body = {},
      .omitted_body_size = std::nullopt,
  };
  if (head_only) {
    response.omitted_body_size = asset.size;
    return response;
  }
  auto body = AssetTable::decompress(asset);
  if (!body) return error_response(500);
  response.body = std::move(*body);
  return response;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  // Splits at the last colon, so "localhost:1420" gives the name "localhost" with a digit port. A
  // port that is not all digits is refused, and an empty port after the colon passes the digit
  // test.
  const auto colon = host.rfind(':');
  if (colon != std::string_view::npos) {
    const auto port = host.substr(colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    host = host.substr(0, colon);
  }
  std::string name(host);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == "127.0.0.1" || name == "localhost";
}

HttpResponse answer_print_request(const AssetTable& table, const RequestHeadReader& reader) {
  if (reader.state() == RequestHeadReader::State::too_large) return error_response(431);
  if (reader.state() != RequestHeadReader::State::complete) return error_response(400);
  const auto parsed = parse_request_head(reader.head());
  if (const auto* status = std::get_if<int>(&parsed)) return error_response(*status);
  const auto& request = std::get<HttpRequest>(parsed);

  const auto hosts = request.values("host");
  // Only the first value is checked because parse_request_head has already refused two Host
  // fields; an HTTP/1.0 request without Host passes.
  if (!hosts.empty() && !is_loopback_host(hosts.front())) return error_response(421);
  if (request.method != "GET" && request.method != "HEAD") {
    auto refusal = error_response(405);
    refusal.fields.emplace_back("Allow", "GET, HEAD");
    return refusal;
  }
  // resolve falls back to the entry document, so 404 comes only when the table lacks that as well.
  const auto* asset = resolve(table, request.target);
  if (asset == nullptr) return error_response(404);
  return file_response(*asset, request.method == "HEAD");
}

}  // namespace tizavel
