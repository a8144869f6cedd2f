// A small in-memory asset table for tests.
#pragma once

#include <brotli/encode.h>

#include <deque>
#include <string>
#include <vector>

#include "core/asset_table.hpp"
#include "core/content_type.hpp"

namespace tizavel::testing {

// Compresses at quality 5 into a buffer sized for the worst case plus 16 bytes. size goes in as
// the capacity and comes back as the bytes written, which the final resize keeps.
inline std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// Files given as (path, contents); each served with the type of its name.
class FakeAssets {
 public:
  FakeAssets(std::initializer_list<std::pair<std::string, std::string>> files) {
    for (const auto& [path, contents] : files) {
      // The deque keeps each stored pair at a fixed address as more are added, so the asset entry
      // built from stored.first and stored.second stays valid. The last field records the
      // uncompressed length.
      auto& stored = storage_.emplace_back(path, brotli(contents));
      assets_.push_back(
          {stored.first, content_type_for(stored.first), stored.second, contents.size()});
    }
  }
  AssetTable table() const { return AssetTable(assets_); }

 private:
  std::deque<std::pair<std::string, std::string>> storage_;  // stable addresses
  std::vector<EmbeddedAsset> assets_;
};

inline FakeAssets sample_assets() {
  return FakeAssets{{"/index.html", "<!doctype html><div id=root></div>"},
                    {"/assets/index-68035fa6.js", "console.log('app')"},
                    {"/assets/index-43184504.css", "body{}"},
                    {"/assets/with space.png", "PNG"},
                    {"/icon.ico", "ICO"}};
}

}  // namespace tizavel::testing
