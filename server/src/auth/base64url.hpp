#pragma once
// Base64url (RFC 4648 §5) without padding, as signed tokens use it.

#include <optional>
#include <string>
#include <string_view>

namespace tizavel::auth {

std::string base64url_encode(std::string_view bytes);

// Accepts unpadded input only; any character outside the alphabet, a length
// of 1 modulo 4, or non-zero trailing bits make it fail.
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace tizavel::auth
