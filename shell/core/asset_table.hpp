// The interface files carried inside the executable, Brotli-compressed.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tizavel {

// One embedded file as the build-time embedding tool writes it.
struct EmbeddedAsset {
  std::string_view path;          // with a leading "/", e.g. "/assets/index-1234.js"
  std::string_view content_type;  // e.g. "text/javascript"
  std::string_view brotli;        // the file's bytes, Brotli-compressed (RFC 7932)
  std::size_t size;               // length of the decompressed bytes
};

// Exact-path lookup over the embedded files, decompressing on read.
class AssetTable {
 public:
  explicit AssetTable(std::span<const EmbeddedAsset> assets);

  const EmbeddedAsset* find(std::string_view path) const;
  std::size_t size() const { return by_path_.size(); }
  auto begin() const { return by_path_.begin(); }
  auto end() const { return by_path_.end(); }

  // The decompressed bytes of an embedded file, or nothing when the stored
  // stream is corrupt or does not have the recorded length.
  static std::optional<std::string> decompress(const EmbeddedAsset& asset);

 private:
  std::map<std::string_view, const EmbeddedAsset*, std::less<>> by_path_;
};

// The table generated from the interface build (linked in from the build tree).
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace tizavel
