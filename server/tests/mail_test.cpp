// Mail messages and the Maildir outbox.

#include "mail/mailer.hpp"
#include "mail/message.hpp"
#include "support/test_server.hpp"
#include "util/time.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace tizavel;

namespace {

std::string decode_qp(const std::string &qp) {
  std::string out;
  for (std::size_t i = 0; i < qp.size(); ++i) {
    if (qp[i] == '=' && i + 2 < qp.size() && qp[i + 1] == '\r' && qp[i + 2] == '\n') {
      i += 2;
    } else if (qp[i] == '=' && i + 2 < qp.size()) {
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

std::vector<std::string> lines_of(const std::string &text) {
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

TEST(QuotedPrintable, RoundTripsAndKeepsLinesShort) {
  std::string text = "Hola Lucía,\n\nTu código es:\n\n123456\n\n" + std::string(200, 'x') +
                     " fin = igual \nespacio final \n";
  auto qp = mail::quoted_printable(text);
  for (const auto &line : lines_of(qp)) EXPECT_LE(line.size(), 76u) << line;
  EXPECT_EQ(decode_qp(qp), text);
  EXPECT_NE(qp.find("\r\n123456\r\n"), std::string::npos) << "the code stands alone on its line";
}

TEST(Message, HasTheHeadersOfAPlainTextMail) {
  mail::Message m{"Tizavel <no-reply@tizavel.test>", "ana@example.test",
                  "Tu código de verificación\r\nBcc: evil@example.test", "Hola"};
  auto text = mail::render(m, 1700000000, "<abc@tizavel.test>");
  for (const char *header :
       {"From: Tizavel <no-reply@tizavel.test>\r\n", "To: ana@example.test\r\n",
        "Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n", "Message-ID: <abc@tizavel.test>\r\n",
        "MIME-Version: 1.0\r\n", "Content-Type: text/plain; charset=UTF-8\r\n",
        "Content-Transfer-Encoding: quoted-printable\r\n", "Subject: =?UTF-8?B?"}) {
    EXPECT_NE(text.find(header), std::string::npos) << header;
  }
  EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos) << "line breaks in a header are dropped";
  auto body_at = text.find("\r\n\r\n");
  ASSERT_NE(body_at, std::string::npos);
  EXPECT_EQ(text.substr(body_at + 4), "Hola\r\n");
}

TEST(Maildir, DeliversCompleteFilesIntoNew) {
  tizavel::testing::TempDir dir;
  Clock clock;
  mail::MaildirMailer mailer(dir.path() / "mail", clock);
  mailer.send({"no-reply@tizavel.test", "a@example.test", "Uno", "uno"});
  mailer.send({"no-reply@tizavel.test", "b@example.test", "Dos", "dos"});
  int in_new = 0, in_tmp = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path() / "mail" / "new")) {
    (void)e;
    ++in_new;
  }
  for (auto &e : std::filesystem::directory_iterator(dir.path() / "mail" / "tmp")) {
    (void)e;
    ++in_tmp;
  }
  EXPECT_EQ(in_new, 2);
  EXPECT_EQ(in_tmp, 0);
}

}  // namespace
