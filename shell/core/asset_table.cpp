/*
 * Indexes the embedded files by exact path and decompresses one on demand with a single Brotli
 * call into a buffer sized to its recorded length. The table stores pointers into the given span,
 * so that storage must outlive it. emplace keeps the first entry when a path repeats.
 */
#include "core/asset_table.hpp"

#include <brotli/decode.h>

namespace tizavel {

AssetTable::AssetTable(std::span<const EmbeddedAsset> assets) {
  for (const auto& asset : assets) by_path_.emplace(asset.path, &asset);
}

const EmbeddedAsset* AssetTable::find(std::string_view path) const {
  const auto it = by_path_.find(path);
  return it == by_path_.end() ? nullptr : it->second;
}

std::optional<std::string> AssetTable::decompress(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  std::size_t decoded = out.size();
  const auto result = BrotliDecoderDecompress(
      asset.brotli.size(), reinterpret_cast<const std::uint8_t*>(asset.brotli.data()), &decoded,
      reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream that decodes to fewer bytes than recorded, or needs more room than the buffer, is
  // reported as nothing.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size) return std::nullopt;
  return out;
}

}  // namespace tizavel
