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

  // Decided on the first kDecidingLength characters: the standard library's
  // matcher recurses once per character and would exhaust the stack on very
  // long addresses (a print address can carry a long list). Expressions
  // anchored at the start that only need a few characters past the scheme,
  // like the default one, give the same verdict on the prefix as on the
  // whole address.
  bool allows(std::string_view url) const;

  static constexpr std::size_t kDecidingLength = 1024;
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
