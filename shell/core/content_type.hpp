// Content types of the interface files, chosen by file name.
#pragma once

#include <string_view>

namespace tizavel {

// The content type a file is served with, from its name's extension (case does
// not matter). Unknown extensions are "application/octet-stream".
std::string_view content_type_for(std::string_view path);

}  // namespace tizavel
