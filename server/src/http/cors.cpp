/*
 * Keeps a set of allowed origins, normalised by origin_of, and builds the CORS headers for
 * requests whose origin is in that set.
 */
#include "http/cors.hpp"

#include <algorithm>

namespace tizavel::http {

std::string origin_of(const std::string& url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return {};
  auto host_end = url.find_first_of("/?#", scheme_end + 3);
  std::string origin = url.substr(0, host_end);
  std::transform(origin.begin(), origin.end(), origin.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return origin;
}

CorsPolicy::CorsPolicy(const std::vector<std::string>& origins) {
  for (const auto& o : origins) {
    auto normal = origin_of(o);
    // Entries without a scheme are dropped, so the set never holds an empty origin.
    if (!normal.empty()) origins_.insert(normal);
  }
}

bool CorsPolicy::allows(const std::string& origin) const {
  // Browsers send the origin serialised in lower case; compare exactly.
  return !origin.empty() && origins_.count(origin) > 0;
}

std::vector<std::pair<std::string, std::string>> CorsPolicy::grant(
    const std::string& origin) const {
  // The origin is echoed rather than "*", which browsers do not accept together with credentials.
  return {{"Access-Control-Allow-Origin", origin}, {"Access-Control-Allow-Credentials", "true"}};
}

std::vector<std::pair<std::string, std::string>> CorsPolicy::preflight() const {
  return {{"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE"},
          {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
          {"Access-Control-Max-Age", "600"}};
}

}  // namespace tizavel::http
