// Mail messages and the Maildir outbox.

#include <gtest/gtest.h>

#include <sstream>

#include "mail/mailer.hpp"
#include "mail/message.hpp"
#include "support/test_server.hpp"
#include "util/time.hpp"

using namespace tizavel;

namespace {

// Reverses quoted-printable so the round trip can be compared with the original text. An "="
// followed by CRLF is a soft break and is dropped. Any other "=" with at least two characters
// after it is read as a hex byte, so "A=3Db" gives "A=b". A lone CR is skipped, which turns
// encoded CRLF line ends back into LF. An "=" in the last two positions is copied as it stands.
std::string decode_qp(const std::string& qp) {
  std::string out;
  for (std::size_t i = 0; i < qp.size(); ++i) {
    if (qp[i] == '=' && i + 2 < qp.size() && qp[i + 1] == '\r' && qp[i + 2] == '\n') {
      i += 2;
    } else if (qp[i] == '=' && i + 2 < qp.size()) {
      // A pair that is not hex makes std::stoi throw, which fails the test instead of yielding a
      // wrong byte.
      out += static_cast<char>(std::stoi(qp.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else if (qp[i] == '\r') {
      continue;
    } else {
      out += qp[i];
    }
  }
  return out;
}

// Splits on CRLF only and returns just the terminated lines; any text after the last CRLF is not
// included.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    auto pos = text.find("\r\n", start);
    if (pos == std::string::npos) break;
    lines.push_back(text.substr(start, pos - start));
    start = pos + 2;
  }
  return lines;
}

// The input forces the encoder's harder cases: a 200-character run that needs soft breaks, a
// literal "=" that must be escaped, and spaces just before a newline.
TEST(QuotedPrintable, RoundTripsAndKeepsLinesShort) {
  std::string text = "Hola Lucía,\n\nTu código es:\n\n123456\n\n" + std::string(200, 'x') +
                     " fin = igual \nespacio final \n";
  auto qp = mail::quoted_printable(text);
  // Each line is checked against the 76-character limit that quoted-printable sets for encoded
  // lines.
  for (const auto& line : lines_of(qp)) EXPECT_LE(line.size(), 76u) << line;
  EXPECT_EQ(decode_qp(qp), text);
  // LF in the input must come out as CRLF, and the short code line must not be split or escaped.
  EXPECT_NE(qp.find("\r\n123456\r\n"), std::string::npos) << "the code stands alone on its line";
}

// The subject carries a CRLF and a second header, so it checks that a header value cannot add
// headers of its own.
TEST(Message, HasTheHeadersOfAPlainTextMail) {
  mail::Message m{"Tizavel <no-reply@tizavel.test>", "ana@example.test",
                  "Tu código de verificación\r\nBcc: evil@example.test", "Hola"};
  // A fixed time and Message-ID make the Date and Message-ID headers exact strings.
  auto text = mail::render(m, 1700000000, "<abc@tizavel.test>");
  for (const char* header :
       {"From: Tizavel <no-reply@tizavel.test>\r\n", "To: ana@example.test\r\n",
        "Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n", "Message-ID: <abc@tizavel.test>\r\n",
        "MIME-Version: 1.0\r\n", "Content-Type: text/plain; charset=UTF-8\r\n",
        "Content-Transfer-Encoding: quoted-printable\r\n", "Subject: =?UTF-8?B?"}) {
    // The subject is only checked for its start because a non-ASCII subject is sent as a base64
    // UTF-8 encoded word.
    EXPECT_NE(text.find(header), std::string::npos) << header;
  }
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos) << "line breaks in a header are dropped";
  // The first blank line ends the headers; everything after it is the body, which gains a closing
  // CRLF.
  auto body_at = text.find("\r\n\r\n");
  ASSERT_NE(body_at, std::string::npos);
  EXPECT_EQ(text.substr(body_at + 4), "Hola\r\n");
}

// Both messages must end up as files in new with nothing left in tmp, which is where Maildir keeps
// files still being written.
TEST(Maildir, DeliversCompleteFilesIntoNew) {
  tizavel::testing::TempDir dir;
  Clock clock;
  mail::MaildirMailer mailer(dir.path() / "mail", clock);
  mailer.send({"no-reply@tizavel.test", "a@example.test", "Uno", "uno"});
  mailer.send({"no-reply@tizavel.test", "b@example.test", "Dos", "dos"});
  int in_new = 0, in_tmp = 0;
  // directory_iterator throws if the directory cannot be opened, so counting also proves the
  // mailer created it.
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "mail" / "new")) {
    (void)e;
    ++in_new;
  }
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "mail" / "tmp")) {
    (void)e;
    ++in_tmp;
  }
  EXPECT_EQ(in_new, 2);
  EXPECT_EQ(in_tmp, 0);
}

}  // namespace

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

namespace {

// A one-message SMTP server on loopback that speaks just enough of the
// protocol (no TLS) and answers what it received.
class FakeSmtp {
 public:
  // Binding with a zeroed address leaves the port at 0, so the kernel picks a free loopback port
  // that getsockname then reads back. serve starts only after listen, so a client connecting early
  // waits in the backlog.
  FakeSmtp() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 1);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    received_ = std::async(std::launch::async, [this] { return serve(); });
  }
  ~FakeSmtp() { close(fd_); }
  int port() const { return port_; }
  std::string transcript() {
    // Waits at most 20 seconds and returns "timeout" instead of blocking forever; the future can
    // be read only once.
    if (received_.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return "timeout";
    return received_.get();
  }

 private:
  // Serves one connection. In command mode it answers each complete CRLF line. After DATA it only
  // looks for the CRLF, dot, CRLF terminator and then replies 250. Every byte read goes into the
  // transcript, which is returned on QUIT or when the client closes.
  std::string serve() {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return "accept failed";
    std::string all, pending;
    auto say = [&](const std::string& s) { (void)!write(c, s.data(), s.size()); };
    say("220 fake ESMTP\r\n");
    bool in_data = false;
    char buf[4096];
    while (true) {
      auto n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<std::size_t>(n));
      all.append(buf, static_cast<std::size_t>(n));
      if (in_data) {
        // pending keeps growing across reads, so a terminator split over two reads is still found.
        if (pending.find("\r\n.\r\n") == std::string::npos) continue;
        in_data = false;
        pending.clear();
        say("250 queued\r\n");
        continue;
      }
      std::size_t eol;
      while ((eol = pending.find("\r\n")) != std::string::npos) {
        auto line = pending.substr(0, eol);
        pending.erase(0, eol + 2);
        // rfind with position 0 is a prefix test.
        if (line.rfind("EHLO", 0) == 0 || line.rfind("HELO", 0) == 0)
          say("250 fake\r\n");
        else if (line.rfind("MAIL FROM", 0) == 0 || line.rfind("RCPT TO", 0) == 0)
          say("250 ok\r\n");
        else if (line == "DATA") {
          say("354 go on\r\n");
          in_data = true;
          // Leaving the loop keeps any bytes after DATA in pending as the start of the message.
          break;
        } else if (line == "QUIT") {
          say("221 bye\r\n");
          close(c);
          return all;
        } else
          say("500 what\r\n");
      }
    }
    close(c);
    return all;
  }

  int fd_ = -1;
  int port_ = 0;
  std::future<std::string> received_;
};

// The mailer is closed inside its own scope so that queued mail goes out before the transcript is
// read.
TEST(Smtp, SendsTheRenderedMessageThroughLibcurl) {
  FakeSmtp smtp;
  tizavel::testing::TempDir dir;
  Clock clock;
  {
    mail::SmtpMailer mailer({"smtp://127.0.0.1:" + std::to_string(smtp.port()), "", "", false},
                            dir.path() / "failed", clock);
    mailer.send({"Tizavel <no-reply@tizavel.test>", "ana@example.test", "Código",
                 "Tu código:\n\n123456\n"});
  }  // the destructor sends what is queued before returning
  auto t = smtp.transcript();
  // The envelope sender is the bare address taken from the display-name From.
  EXPECT_NE(t.find("MAIL FROM:<no-reply@tizavel.test>"), std::string::npos) << t;
  EXPECT_NE(t.find("RCPT TO:<ana@example.test>"), std::string::npos) << t;
  EXPECT_NE(t.find("To: ana@example.test\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\r\n123456\r\n"), std::string::npos) << t;
  // An empty failed directory shows that no message was set aside as undeliverable.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "failed"));
}

}  // namespace
