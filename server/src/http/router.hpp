#pragma once
// Exact path routing. A pattern is written as the client sends the path,
// with {name} for one path segment ("/users/solo_user/{id}/"); the trailing
// slash is part of the address, so "/a/1" and "/a/1/" are different routes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tizavel::http {

// "/a/b/" → {"a", "b", ""}; a path must begin with "/".
std::vector<std::string_view> split_path(std::string_view path);

template <typename Target>
class Router {
 public:
  struct Match {
    const Target* target = nullptr;
    std::vector<std::string> params;
    std::vector<std::string> allowed;  // methods of the address when the method is wrong
  };

  void add(std::string method, std::string_view pattern, Target target) {
    Route r{std::move(method), {}, std::move(target)};
    for (auto seg : split_path(pattern)) r.segments.emplace_back(seg);
    routes_.push_back(std::move(r));
  }

  Match match(std::string_view method, std::string_view path) const {
    Match m;
    if (method == "HEAD") method = "GET";
    auto segments = split_path(path);
    for (const auto& route : routes_) {
      std::vector<std::string> params;
      if (!fits(route, segments, params)) continue;
      if (route.method == method) {
        m.target = &route.target;
        m.params = std::move(params);
        m.allowed.clear();
        return m;
      }
      m.allowed.push_back(route.method);
    }
    return m;
  }

  struct Entry {
    std::string method;
    std::string pattern;
    const Target* target;
  };
  std::vector<Entry> entries() const {
    std::vector<Entry> out;
    for (const auto& r : routes_) {
      std::string p;
      for (const auto& s : r.segments) p += "/" + s;
      out.push_back({r.method, p, &r.target});
    }
    return out;
  }

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Target target;
  };

  static bool fits(const Route& route, const std::vector<std::string_view>& segments,
                   std::vector<std::string>& params) {
    if (route.segments.size() != segments.size()) return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const auto& want = route.segments[i];
      if (want.size() > 2 && want.front() == '{' && want.back() == '}') {
        if (segments[i].empty()) return false;
        params.emplace_back(segments[i]);
      } else if (want != segments[i]) {
        return false;
      }
    }
    return true;
  }

  std::vector<Route> routes_;
};

}  // namespace tizavel::http
