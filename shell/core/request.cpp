/*
 * Turns a request target or absolute URI into an asset path by taking its path part, dropping one
 * trailing slash and percent-decoding the rest. It then looks that path up in the asset table,
 * with the entry document as the fallback. serve wraps the result as a Response with the
 * decompressed body, or 404 or 500.
 */
#include "core/request.hpp"

#include <optional>

namespace tizavel {
namespace {

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "%XX" becomes the byte XX; a "%" not followed by two hex digits stays as is.
std::string percent_decode(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    // The condition i + 2 < size means two characters follow the '%', so a "%4" at the very end is
    // kept as text.
    if (in[i] == '%' && i + 2 < in.size()) {
      const auto hi = hex_value(in[i + 1]);
      const auto lo = hex_value(in[i + 2]);
      if (hi && lo) {
        out.push_back(static_cast<char>(*hi * 16 + *lo));
        i += 2;
        continue;
      }
    }
    out.push_back(in[i]);
  }
  return out;
}

// The path part of an absolute URI or of an origin-form request target.
std::string_view path_of(std::string_view target) {
  const auto scheme_end = target.find("://");
  const auto first_slash = target.find('/');
  if (scheme_end != std::string_view::npos && scheme_end < first_slash) {
    const auto path_start = target.find_first_of("/?#", scheme_end + 3);
    target = path_start == std::string_view::npos ? std::string_view{} : target.substr(path_start);
  }
  const auto end = target.find_first_of("?#");
  return end == std::string_view::npos ? target : target.substr(0, end);
}

}  // namespace

std::string asset_path_for(std::string_view target) {
  auto path = path_of(target);
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  auto decoded = percent_decode(path);
  if (decoded.empty()) return std::string(kEntryDocument);
  if (decoded.front() != '/') decoded.insert(decoded.begin(), '/');
  return decoded;
}

const EmbeddedAsset* resolve(const AssetTable& table, std::string_view target) {
  const auto* asset = table.find(asset_path_for(target));
  // Unknown paths are answered with the entry document rather than nothing.
  return asset != nullptr ? asset : table.find(kEntryDocument);
}

Response serve(const AssetTable& table, std::string_view target) {
  const auto* asset = resolve(table, target);
  if (asset == nullptr) return {404, "text/plain", "not found"};
  auto body = AssetTable::decompress(*asset);
  if (!body) return {500, "text/plain", "corrupt interface file"};
  return {200, std::string(asset->content_type), std::move(*body)};
}

}  // namespace tizavel
