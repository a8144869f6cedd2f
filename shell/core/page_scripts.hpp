// Scripts the shell gives the page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tizavel {

// Name of the script-message channel the page posts bridge calls to.
inline constexpr std::string_view kBridgeChannel = "tizavel";

// Runs at document start, before the interface's own scripts: defines
// window.__TIZAVEL__ (window metadata and the bridge calls) and installs the
// link interceptor on the document's body.
std::string document_start_script(std::string_view window_label,
                                  const std::vector<std::string>& window_labels,
                                  std::string_view bridge_token);

// Hands the close-requested event for window `label` to the page's handlers.
std::string close_requested_script(std::string_view label);

}  // namespace tizavel
