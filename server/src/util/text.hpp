#pragma once
// Small text helpers shared by the handlers and the store.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tizavel::text {

// Removes ASCII blanks (space, tab, CR, LF) at both ends.
std::string trim(std::string_view s);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_valid_utf8(std::string_view s);

// Number of Unicode code points of a valid UTF-8 string.
std::size_t utf8_length(std::string_view s);

// Lower-cases ASCII and the Latin-1/Latin Extended-A letters used in Spanish
// and drops the accents of vowels, so that "José" and "JOSE" fold alike.
// "Ñ" folds to "ñ" (it is a letter of its own, not an accented "n").
std::string fold(std::string_view s);

// User names: 1 to 150 characters; letters (any non-ASCII UTF-8 counts as a
// letter), digits and . @ + - _ only.
bool is_valid_username(std::string_view s);

// A deliberately loose address check: one "@", something on both sides, a
// dot in the domain, no blanks or control characters, at most 254 bytes.
bool is_plausible_email(std::string_view s);

// An http:// or https:// address with a host, no blanks or control
// characters, at most 2000 bytes.
bool is_web_address(std::string_view s);

// Parses a decimal id: digits only, 1 to 18 of them, greater than zero.
std::optional<std::int64_t> parse_id(std::string_view s);

std::vector<std::string> split(std::string_view s, char sep);

// Lower-case hexadecimal.
std::string to_hex(const unsigned char* data, std::size_t n);

}  // namespace tizavel::text
