// The application description: everything the shell knows about itself,
// built once at start from compiled-in values.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/asset_table.hpp"
#include "core/open_scope.hpp"

namespace tizavel {

struct SemVer {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

// "MAJOR.MINOR.PATCH" with decimal parts and no leading zeros; throws
// StartError otherwise.
SemVer parse_semver(std::string_view text);

struct Identity {
  std::string product_name;
  std::string version_text;
  SemVer version;
  std::string description;
  std::string identifier;  // dotted application identifier; names the data folder
};

struct WindowSpec {
  std::string label;
  std::string entry_path;  // loaded at the root path of the application origin
  std::string title;
  int width = 0;  // logical pixels, used when not maximized
  int height = 0;
  bool maximized = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool transparent = false;
  bool always_on_top = false;
  bool file_drop = true;
};

// Carried so a packaging step can read it; nothing in the shell updates itself.
struct UpdaterSection {
  bool active = false;
  bool dialog = false;
  std::string endpoint;
  std::string pubkey_base64;
  std::string pubkey;  // the decoded key file
};

struct NativePolicy {
  OpenUrlScope open_scope;
};

// Where the interface files are served to the system's browser for the print
// view: the print address as the interface names it and the loopback socket
// the shell listens on for it.
struct PrintView {
  std::string address;  // e.g. "http://127.0.0.1:1420/"
  std::string bind_host = "127.0.0.1";
  std::uint16_t port = 0;  // 0: any free port (the test build, whose probe reports it)
};

struct AppDescription {
  Identity identity;
  std::vector<WindowSpec> windows;
  NativePolicy policy;
  PrintView print_view;
  UpdaterSection updater;
  std::vector<std::string> bundle_icons;
  std::string scheme;  // of the application origin
  std::string origin;  // e.g. "tizavel://app"

  const WindowSpec* window(std::string_view label) const;
  std::vector<std::string> window_labels() const;
};

// Thrown when a fixed value is malformed or the application cannot start.
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Decodes standard Base64 with padding; throws StartError when malformed.
std::string decode_base64(std::string_view text);

// "http://HOST:PORT" with an optional path: HOST 127.0.0.1 or localhost (both
// served on 127.0.0.1 only), PORT written out. Throws StartError otherwise.
PrintView parse_print_address(std::string_view address);

// The description of this program from its build settings.
AppDescription describe_application();
// The same with another print address (the test build's).
AppDescription describe_application(std::string_view print_address);

}  // namespace tizavel
