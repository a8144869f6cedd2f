/*
 * Builds plain-text messages with CRLF line ends. Header values have their line breaks flattened,
 * a subject that is not plain ASCII becomes RFC 2047 encoded words, and the body is
 * quoted-printable. render() joins these pieces in a fixed header order and makes sure the message
 * ends in CRLF.
 */
#include "mail/message.hpp"

#include "auth/base64url.hpp"
#include "util/time.hpp"

namespace tizavel::mail {

namespace {

bool is_plain_ascii(std::string_view s) {
  for (unsigned char c : s) {
    // Only printable ASCII counts. A tab or any byte of 0x80 or above sends the text to encoded
    // words.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::string base64(std::string_view bytes) {
  // Standard alphabet with padding, from the URL-safe encoder.
  std::string s = auth::base64url_encode(bytes);
  for (auto& c : s) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  while (s.size() % 4) s += '=';
  return s;
}

// Header values must not carry line breaks (header injection).
std::string one_line(std::string_view s) {
  std::string out;
  for (char c : s) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

}  // namespace

std::string encode_header(std::string_view text) {
  std::string clean = one_line(text);
  if (is_plain_ascii(clean)) return clean;
  // Encoded words stay under 75 characters: split the text at character
  // boundaries into chunks of at most 45 bytes.
  std::string out;
  std::size_t i = 0;
  while (i < clean.size()) {
    // 45 bytes make 60 base64 characters, or 72 with the =?UTF-8?B? and ?= wrapper. The end is
    // moved back over UTF-8 continuation bytes (10xxxxxx) so that no character is split between
    // words.
    std::size_t end = std::min(clean.size(), i + 45);
    while (end < clean.size() && (static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) --end;
    // Successive words are folded onto continuation lines that start with a space.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(std::string_view(clean).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string quoted_printable(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t line_len = 0;
  auto emit = [&](const std::string& piece) {
    // A soft break goes in when a piece would pass 75 characters, so a line with its trailing =
    // never exceeds 76.
    if (line_len + piece.size() > 75) {
      out += "=\r\n";
      line_len = 0;
    }
    out += piece;
    line_len += piece.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\r\n";
      line_len = 0;
      continue;
    }
    // CR is dropped and LF alone decides line ends, so CRLF input is not doubled.
    if (c == '\r') continue;
    // A space or tab just before a line end is encoded, so "a \n" becomes "a=20\r\n". Bytes
    // outside 33..126, and '=' itself, become =XX; for example, the byte 0xC3 gives "=C3".
    bool at_line_end = (i + 1 == text.size()) || text[i + 1] == '\n' || text[i + 1] == '\r';
    bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !at_line_end);
    if (literal) {
      emit(std::string(1, static_cast<char>(c)));
    } else {
      emit(std::string{'=', hex[c >> 4], hex[c & 15]});
    }
  }
  return out;
}

std::string address_of(std::string_view mailbox) {
  // The last '<' and '>' are used, so "Name <a@b>" gives "a@b". A string without a bracket pair in
  // that order comes back whole.
  auto open = mailbox.rfind('<');
  auto close = mailbox.rfind('>');
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    return std::string(mailbox.substr(open + 1, close - open - 1));
  }
  return std::string(mailbox);
}

std::string render(const Message& m, std::int64_t now_s, const std::string& message_id) {
  std::string out;
  out += "From: " + one_line(m.from) + "\r\n";
  out += "To: " + one_line(m.to) + "\r\n";
  out += "Subject: " + encode_header(m.subject) + "\r\n";
  out += "Date: " + timefmt::rfc5322(now_s) + "\r\n";
  out += "Message-ID: " + message_id + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=UTF-8\r\n";
  out += "Content-Transfer-Encoding: quoted-printable\r\n";
  out += "\r\n";
  out += quoted_printable(m.body);
  // An empty body already leaves the blank line's CRLF at the end, so nothing is added. A body
  // that does not end in a newline gets one.
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) out += "\r\n";
  return out;
}

}  // namespace tizavel::mail
