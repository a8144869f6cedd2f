#pragma once
// Plain-text e-mail messages in RFC 5322 form (UTF-8, quoted-printable).

#include <cstdint>
#include <string>
#include <string_view>

namespace tizavel::mail {

struct Message {
  std::string from;     // "Name <address>" or a bare address
  std::string to;       // a bare address
  std::string subject;  // UTF-8
  std::string body;     // UTF-8, lines separated by "\n"
};

// The whole message with CRLF line ends, ready for a Maildir file or SMTP.
std::string render(const Message& m, std::int64_t now_s, const std::string& message_id);

// Quoted-printable (RFC 2045 §6.7) with CRLF line ends and soft breaks
// keeping every line within 76 characters.
std::string quoted_printable(std::string_view text);

// RFC 2047 encoded word for a header, only when the text is not plain ASCII.
std::string encode_header(std::string_view text);

// The bare address of a "Name <address>" form.
std::string address_of(std::string_view mailbox);

}  // namespace tizavel::mail
