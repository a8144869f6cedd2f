// The interface files served over loopback HTTP to the system's browser, which
// opens the print view of the activity log at the print address. Same files
// and the same request resolution as the web view's private origin; nothing
// else is reachable.
#pragma once

#include <string_view>

#include "core/asset_table.hpp"
#include "core/http.hpp"

namespace tizavel {

// The answer to one request as `reader` collected it (complete or too large).
// GET and HEAD only (405 with "Allow: GET, HEAD" otherwise); the Host must be
// a loopback name (421 otherwise), which keeps pages of other sites that
// rebind their name to 127.0.0.1 out. The entry document is never stored by
// the browser; the other files are checked again before each use.
HttpResponse answer_print_request(const AssetTable& table, const RequestHeadReader& reader);

// Whether a Host field names this machine's loopback interface
// ("127.0.0.1:1420", "localhost:1420", any port or none).
bool is_loopback_host(std::string_view host);

}  // namespace tizavel
