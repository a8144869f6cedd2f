/*
 * Compiles the pattern once in ECMAScript syntax and decides each address by searching only its
 * bounded prefix.
 */
#include "core/open_scope.hpp"

namespace tizavel {

OpenUrlScope::OpenUrlScope(std::string pattern)
    : pattern_(std::move(pattern)),
      regex_(pattern_, std::regex::ECMAScript | std::regex::optimize) {}

bool OpenUrlScope::allows(std::string_view url) const {
  const auto prefix = url.substr(0, kDecidingLength);
  return std::regex_search(prefix.begin(), prefix.end(), regex_);
}

}  // namespace tizavel
