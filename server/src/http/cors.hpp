#pragma once
// Cross-origin rules: only the listed origins get a grant, echoed exactly,
// with credentials allowed.

#include <set>
#include <string>
#include <vector>

namespace tizavel::http {

class CorsPolicy {
 public:
  explicit CorsPolicy(const std::vector<std::string>& origins);

  bool allows(const std::string& origin) const;
  // Headers of a grant for an actual request from `origin`.
  std::vector<std::pair<std::string, std::string>> grant(const std::string& origin) const;
  // Extra headers that answer a preflight from `origin`.
  std::vector<std::pair<std::string, std::string>> preflight() const;

 private:
  std::set<std::string> origins_;
};

// The origin (scheme://host[:port]) of a URL, lower-cased; empty when the
// text has no scheme.
std::string origin_of(const std::string& url);

}  // namespace tizavel::http
