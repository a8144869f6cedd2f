/*
 * Checks that content_type_for picks a media type from the extension of a path's last segment, one
 * parameterized row per path. The upper-case ".PNG" row shows the match ignores letter case, and
 * paths with no known final extension get the generic binary type.
 */
#include "core/content_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tizavel {
namespace {

class ContentTypeTest : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(ContentTypeTest, FollowsTheExtension) {
  // The path is streamed into the failure message so a failing row names its input.
  EXPECT_EQ(content_type_for(GetParam().first), GetParam().second) << GetParam().first;
}

// Rows cover hashed build names and ".mjs" as JavaScript, plus the fallbacks: "/LICENSE" has no
// extension, "/dir.d/file" has a dot only in a directory, and "/archive.tar.zst" ends in an
// unknown extension, so all three get application/octet-stream.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypeTest,
    ::testing::Values(std::pair{"/index.html", "text/html"},
                      std::pair{"/assets/index-68035fa6.js", "text/javascript"},
                      std::pair{"/assets/pdf.worker.min.mjs", "text/javascript"},
                      std::pair{"/assets/index-43184504.css", "text/css"},
                      std::pair{"/assets/LOGO-TIZAVEL-4b631402.png", "image/png"},
                      std::pair{"/assets/LOGO.PNG", "image/png"},
                      std::pair{"/vite.svg", "image/svg+xml"},
                      std::pair{"/icon.ico", "image/vnd.microsoft.icon"},
                      std::pair{"/manifest.json", "application/json"},
                      std::pair{"/assets/fa-solid-900.woff2", "font/woff2"},
                      std::pair{"/assets/fa-solid-900.ttf", "font/ttf"},
                      std::pair{"/assets/photo.jpg", "image/jpeg"},
                      std::pair{"/assets/decoder.wasm", "application/wasm"},
                      std::pair{"/docs/guide.pdf", "application/pdf"},
                      std::pair{"/LICENSE", "application/octet-stream"},
                      std::pair{"/dir.d/file", "application/octet-stream"},
                      std::pair{"/archive.tar.zst", "application/octet-stream"}));

}  // namespace
}  // namespace tizavel
