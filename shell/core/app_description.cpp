/*
 * Builds the shell's AppDescription from compiled-in build values, checking each fixed value as it
 * is read and throwing StartError at the first malformed one. Helpers parse the three-part
 * version, check that the updater endpoint is an http or https URL, decode the updater key from
 * Base64, require a loopback print address, and check the application origin against its scheme.
 * The result holds a single "main" window, the open-URL scope, the print view and the updater
 * section. window() and window_labels() then search that window list.
 */
#include "core/app_description.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <regex>

#include "build_config.hpp"

namespace tizavel {
namespace {

// Rejects an empty part, non-digits, trailing characters, a value too large for unsigned
// (from_chars reports an error) and a leading zero on a multi-digit part. For example, "07" throws
// while "0" gives 0. The message quotes the whole version, not just the part.
unsigned parse_version_part(std::string_view part, std::string_view whole) {
  unsigned value = 0;
  const auto* end = part.data() + part.size();
  const auto [ptr, ec] = std::from_chars(part.data(), end, value);
  if (part.empty() || ec != std::errc{} || ptr != end || (part.size() > 1 && part.front() == '0')) {
    throw StartError("malformed version \"" + std::string(whole) + "\"");
  }
  return value;
}

void require_http_url(std::string_view url, std::string_view what) {
  static const std::regex kHttpUrl(R"(^https?://[^/?#\s]+([/?#]\S*)?$)");
  if (!std::regex_match(url.begin(), url.end(), kHttpUrl)) {
    throw StartError("malformed " + std::string(what) + " \"" + std::string(url) + "\"");
  }
}

// Standard alphabet only: "=" and every other character give -1, which the caller treats as
// malformed.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

SemVer parse_semver(std::string_view text) {
  const auto first = text.find('.');
  const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) {
    throw StartError("malformed version \"" + std::string(text) + "\"");
  }
  return {parse_version_part(text.substr(0, first), text),
          parse_version_part(text.substr(first + 1, second - first - 1), text),
          parse_version_part(text.substr(second + 1), text)};
}

// Each group of four characters becomes three bytes, or fewer when the last group is padded. For
// example, "TQ==" has padding 2; T is 19 and Q is 16, so the bits are 19<<18 | 16<<12, and
// bits>>16 gives the single byte 77.
std::string decode_base64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) throw StartError("malformed Base64 text");
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int padding = 0;
    // Only the final group can carry padding. An "=" anywhere else reaches base64_value, returns
    // -1 and throws.
    if (i + 4 == text.size() && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    unsigned bits = 0;
    for (int j = 0; j < 4; ++j) {
      int value = 0;
      if (j < 4 - padding) {
        value = base64_value(text[i + j]);
        if (value < 0) throw StartError("malformed Base64 text");
      }
      // Padded positions shift in zero bits so that the real bytes stay in the top positions.
      bits = (bits << 6) | static_cast<unsigned>(value);
    }
    out.push_back(static_cast<char>(bits >> 16));
    if (padding < 2) out.push_back(static_cast<char>((bits >> 8) & 0xff));
    if (padding < 1) out.push_back(static_cast<char>(bits & 0xff));
  }
  return out;
}

const WindowSpec* AppDescription::window(std::string_view label) const {
  for (const auto& w : windows) {
    if (w.label == label) return &w;
  }
  return nullptr;
}

std::vector<std::string> AppDescription::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& w : windows) labels.push_back(w.label);
  return labels;
}

PrintView parse_print_address(std::string_view address) {
  static const std::regex kAddress(
      R"(^http://(\[[^\]\s]*\]|[^/:?#\s\[\]]+):(\d{1,5})(/[^?#\s]*)?$)");
  std::match_results<std::string_view::const_iterator> match;
  const auto quoted = "\"" + std::string(address) + "\"";
  if (!std::regex_match(address.begin(), address.end(), match, kAddress)) {
    throw StartError("malformed print address " + quoted + " (expected http://127.0.0.1:PORT/)");
  }
  std::string host = match[1].str();
  std::transform(host.begin(), host.end(), host.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (host != "127.0.0.1" && host != "localhost") {
    throw StartError("the print address " + quoted +
                     " must name 127.0.0.1: the print view is served to this machine only");
  }
  const auto port = std::stoul(match[2].str());
  if (port > 65535) throw StartError("malformed print address " + quoted + ": no such port");
  return PrintView{
      .address = std::string(address),
      .bind_host = "127.0.0.1",
      .port = static_cast<std::uint16_t>(port),
  };
}

AppDescription describe_application() { return describe_application(build::kPrintAddress); }

AppDescription describe_application(std::string_view print_address) {
  Identity identity{
      .product_name = "Tizavel",
      .version_text = std::string(build::kVersion),
      .version = parse_semver(build::kVersion),
      .description = "Tizavel app",
      .identifier = std::string(build::kAppId),
  };

  WindowSpec main_window{
      .label = "main",
      .entry_path = "index.html",
      .title = "Tizavel",
      .width = 1100,
      .height = 700,
      .maximized = true,
  };

  // The updater stays inactive, but its endpoint and key are still checked, so a malformed build
  // value stops start-up.
  UpdaterSection updater{
      .active = false,
      .dialog = false,
      .endpoint = std::string(build::kUpdaterEndpoint),
      .pubkey_base64 = std::string(build::kUpdaterPubkey),
      .pubkey = {},
  };
  require_http_url(updater.endpoint, "updater endpoint");
  updater.pubkey = decode_base64(updater.pubkey_base64);

  // The scope is built inside the try, so it is held in an optional. Any regex_error from building
  // it becomes a StartError.
  std::optional<OpenUrlScope> scope;
  try {
    scope.emplace(std::string(kDefaultOpenPattern));
  } catch (const std::regex_error& e) {
    throw StartError(std::string("malformed open-URL scope: ") + e.what());
  }

  auto print_view = parse_print_address(print_address);

  const std::string scheme(build::kAppScheme);
  const std::string origin(build::kAppOrigin);
  static const std::regex kOrigin(R"(^[a-z][a-z0-9+.-]*://[A-Za-z0-9.-]+$)");
  if (!std::regex_match(origin, kOrigin) || origin.rfind(scheme + "://", 0) != 0) {
    throw StartError("malformed application origin \"" + origin + "\"");
  }

  return AppDescription{
      .identity = std::move(identity),
      .windows = {std::move(main_window)},
      .policy = NativePolicy{std::move(*scope)},
      .print_view = std::move(print_view),
      .updater = std::move(updater),
      .bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                       "icons/icon.icns", "icons/icon.ico"},
      .scheme = scheme,
      .origin = origin,
  };
}

}  // namespace tizavel
