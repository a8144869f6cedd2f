// Which addresses the interface may hand to the system's default handler.
#pragma once

#include <regex>
#include <string>
#include <string_view>

namespace tizavel {

class OpenUrlScope {
 public:
  // The expression is searched from the start of the address. Throws
  // std::regex_error when it does not compile.
  explicit OpenUrlScope(std::string pattern);

  bool allows(std::string_view url) const;
  const std::string& pattern() const { return pattern_; }

 private:
  std::string pattern_;
  std::regex regex_;
};

// mailto: or tel: addresses and http(s) URLs, each followed by at least one
// more character.
inline constexpr std::string_view kDefaultOpenPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

}  // namespace tizavel
