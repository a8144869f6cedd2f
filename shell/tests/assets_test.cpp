// The embedded table against the interface build it was made from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/asset_table.hpp"
#include "core/content_type.hpp"
#include "core/request.hpp"

namespace tizavel {
namespace {

namespace fs = std::filesystem;

// TIZAVEL_UI_DIST_DIR is the interface build directory, supplied at build time.
const fs::path kDist = TIZAVEL_UI_DIST_DIR;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(EmbeddedAssets, HoldExactlyTheFilesOfTheInterfaceBuild) {
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(kDist)) {
    // Paths are made relative to the build directory, with '/' separators and a leading slash,
    // which is the form the embedded table uses.
    if (entry.is_regular_file())
      on_disk.insert("/" + entry.path().lexically_relative(kDist).generic_string());
  }
  std::set<std::string> embedded;
  for (const auto& asset : embedded_assets()) embedded.emplace(asset.path);
  EXPECT_EQ(embedded, on_disk);
  EXPECT_TRUE(embedded.contains(std::string(kEntryDocument)));
}

TEST(EmbeddedAssets, EveryFileDecompressesToItsBytes) {
  for (const auto& asset : embedded_assets()) {
    // An empty result here fails the test and names the file whose stored data did not decompress.
    const auto bytes = AssetTable::decompress(asset);
    ASSERT_TRUE(bytes.has_value()) << asset.path;
    // Compared whole, reported by name: the files are too large to print.
    EXPECT_TRUE(*bytes == read(kDist / fs::path(asset.path).relative_path())) << asset.path;
    // This also bounds the compressed size: it must stay under the original size plus 16 bytes.
    EXPECT_LT(asset.brotli.size(), asset.size + 16) << asset.path;
  }
}

TEST(EmbeddedAssets, EveryFileCarriesTheContentTypeOfItsName) {
  for (const auto& asset : embedded_assets()) {
    EXPECT_EQ(asset.content_type, content_type_for(asset.path)) << asset.path;
  }
}

TEST(EmbeddedAssets, TheRootServesTheBuiltEntryDocument) {
  const AssetTable table(embedded_assets());
  // The bare root resolves to the entry document, served as text/html with the exact bytes of the
  // built index.html.
  const auto response = serve(table, "tizavel://app/");
  EXPECT_EQ(response.content_type, "text/html");
  EXPECT_TRUE(response.body == read(kDist / "index.html"));
  EXPECT_THAT(response.body, ::testing::HasSubstr("id=\"root\""));
}

}  // namespace
}  // namespace tizavel
