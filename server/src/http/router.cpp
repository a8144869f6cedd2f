/*
 * Splits a path at each slash after the leading one and keeps empty segments, so "/" gives {""}
 * and "/a//b" gives {"a", "", "b"}.
 */
#include "http/router.hpp"

namespace tizavel::http {

std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> out;
  if (path.empty() || path.front() != '/') return out;
  path.remove_prefix(1);
  while (true) {
    auto pos = path.find('/');
    if (pos == std::string_view::npos) {
      out.push_back(path);
      return out;
    }
    out.push_back(path.substr(0, pos));
    path.remove_prefix(pos + 1);
  }
}

}  // namespace tizavel::http
