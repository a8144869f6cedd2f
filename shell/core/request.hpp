// Resolving a request for the application origin to an interface file.
//
// Kept free of any web-view type so the same table can answer both the web
// view's private scheme and a plain HTTP GET listener.
#pragma once

#include <string>
#include <string_view>

#include "core/asset_table.hpp"

namespace tizavel {

// The table path a request names. `target` is an absolute URI
// ("tizavel://app/login?x#y") or an origin-form path ("/login?x"). The query
// and fragment are ignored, one trailing "/" is removed, the rest is
// percent-decoded, and an empty path means the entry document.
std::string asset_path_for(std::string_view target);

inline constexpr std::string_view kEntryDocument = "/index.html";

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
};

// The file a request gets: the named file, or the entry document when the
// path names no file (the interface keeps its routes in the fragment); null
// when the table has no entry document either.
const EmbeddedAsset* resolve(const AssetTable& table, std::string_view target);

// The response for a request: the resolved file, decompressed.
Response serve(const AssetTable& table, std::string_view target);

}  // namespace tizavel
