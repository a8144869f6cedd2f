#include "core/open_scope.hpp"

namespace tizavel {

OpenUrlScope::OpenUrlScope(std::string pattern)
    : pattern_(std::move(pattern)),
      regex_(pattern_, std::regex::ECMAScript | std::regex::optimize) {}

bool OpenUrlScope::allows(std::string_view url) const {
  return std::regex_search(url.begin(), url.end(), regex_);
}

}  // namespace tizavel
