/*
 * Provides text helpers that work directly on UTF-8 bytes: trimming, validity and length checks,
 * case and accent folding for search, input checks for user names, email and web addresses, id
 * parsing, splitting and hex encoding. fold decodes only two-byte sequences, maps each code point
 * through fold_latin and re-encodes the result with append_utf8; ASCII is lower-cased byte by byte
 * and any other byte is copied. Apart from is_valid_utf8, the checks look at bytes and do not
 * validate UTF-8 themselves.
 */
#include "util/text.hpp"

#include <charconv>

namespace tizavel::text {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Appends the UTF-8 encoding of a code point.
void append_utf8(std::string& out, char32_t cp) {
  // The range picks 1 to 4 bytes; e.g. U+00F1 takes two bytes, 0xC3 0xB1.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Folding of one code point of U+00C0..U+017F; 0 means "keep as is".
char32_t fold_latin(char32_t cp) {
  // Accented vowels and C-cedilla of both cases fold to the plain lower-case letter; these cases
  // run before the general rules below.
  switch (cp) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC4:
    case 0xC5:
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
    case 0xE4:
    case 0xE5:
      return U'a';
    case 0xC8:
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xE8:
    case 0xE9:
    case 0xEA:
    case 0xEB:
      return U'e';
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
    case 0xEC:
    case 0xED:
    case 0xEE:
    case 0xEF:
      return U'i';
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
      return U'o';
    case 0xD9:
    case 0xDA:
    case 0xDB:
    case 0xDC:
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
      return U'u';
    case 0xC7:
    case 0xE7:
      return U'c';
    case 0xD1:
      return 0xF1;  // Ñ → ñ
    default:
      break;
  }
  // Remaining Latin-1 capitals sit 0x20 below their lower case, e.g. U+00D0 to U+00F0; U+00D7 is
  // the multiplication sign, not a letter.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  // Latin Extended-A pairs each capital with the next code point; the
  // parity of the capitals changes twice inside the block.
  if (cp >= 0x100 && cp <= 0x137 && cp != 0x130 && (cp % 2) == 0) return cp + 1;
  // Here capitals are odd, e.g. U+0139 to U+013A.
  if (cp >= 0x139 && cp <= 0x148 && (cp % 2) == 1) return cp + 1;
  // Capitals are even again, e.g. U+014A to U+014B.
  if (cp >= 0x14A && cp <= 0x177 && (cp % 2) == 0) return cp + 1;
  // Y with diaeresis has its lower case back in Latin-1, at U+00FF.
  if (cp == 0x178) return 0xFF;
  if (cp >= 0x179 && cp <= 0x17E && (cp % 2) == 1) return cp + 1;
  // Lower-case letters and code points outside the handled ranges land here.
  return 0;
}

}  // namespace

std::string trim(std::string_view s) {
  // An empty or all-blank input gives an empty string, since b meets e.
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    char32_t cp = 0, min = 0;
    // The lead byte gives the count of continuation bytes, its payload bits and the smallest code
    // point that length may encode, so overlong forms can be rejected.
    if ((c & 0xE0) == 0xC0)
      extra = 1, cp = c & 0x1F, min = 0x80;
    else if ((c & 0xF0) == 0xE0)
      extra = 2, cp = c & 0x0F, min = 0x800;
    else if ((c & 0xF8) == 0xF0)
      extra = 3, cp = c & 0x07, min = 0x10000;
    else
      return false;
    // The whole sequence must fit in the string; a lead byte too near the end fails.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Example: C0 80 decodes to 0, below the minimum 0x80, so it is overlong and rejected.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Counts every byte that is not a 10xxxxxx continuation byte, one per code point.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string fold(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // ASCII capitals move up 32 to their lower case.
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
      ++i;
      continue;
    }
    // Two-byte sequences cover U+0080..U+07FF, where every letter we fold lives.
    if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
      // The continuation byte is not checked; e.g. C3 89 (É) gives U+00C9, which folds to "e".
      char32_t cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
      char32_t folded = fold_latin(cp);
      if (folded != 0) {
        append_utf8(out, folded);
      } else {
        out.append(s.substr(i, 2));
      }
      i += 2;
      continue;
    }
    // Lead bytes of longer sequences and stray continuation bytes are copied one at a time,
    // unchanged.
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

bool is_valid_username(std::string_view s) {
  // Length is counted in code points, not bytes.
  if (s.empty() || utf8_length(s) > 150) return false;
  for (unsigned char c : s) {
    // Non-ASCII bytes are accepted without further checks.
    if (c >= 0x80) continue;
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '@' || c == '+' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool is_plausible_email(std::string_view s) {
  if (s.size() < 3 || s.size() > 254) return false;
  auto at = s.find('@');
  // The @ needs at least one byte before and after it.
  if (at == std::string_view::npos || at == 0 || at + 1 >= s.size()) return false;
  if (s.find('@', at + 1) != std::string_view::npos) return false;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == ',' || c == ';') return false;
  }
  auto domain = s.substr(at + 1);
  auto dot = domain.find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

bool is_web_address(std::string_view s) {
  if (s.size() > 2000) return false;
  auto lower = fold(s.substr(0, 8));
  std::size_t scheme = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  // A bare scheme with nothing after it fails.
  if (scheme == 0 || s.size() <= scheme) return false;
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return s[scheme] != '/';
}

std::optional<std::int64_t> parse_id(std::string_view s) {
  // At most 18 digits always fit in int64, so from_chars cannot overflow; zero is refused by v <=
  // 0 below.
  if (s.empty() || s.size() > 18) return std::nullopt;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size() || v <= 0) return std::nullopt;
  return v;
}

// Always answers at least one part: an empty input gives one empty string, and "a,,b" gives "a",
// "", "b".
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    auto pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

std::string to_hex(const unsigned char* data, std::size_t n) {
  static constexpr char digits[] = "0123456789abcdef";
  // Each byte becomes two digits, high nibble first; e.g. 0x3F gives "3f".
  std::string out(n * 2, '0');
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 0xF];
  }
  return out;
}

}  // namespace tizavel::text
