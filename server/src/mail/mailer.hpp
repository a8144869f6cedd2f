#pragma once
// Delivery of outgoing mail: into a Maildir outbox in the data folder (the
// default), or to an SMTP server through libcurl.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "mail/message.hpp"

namespace tizavel {
class Clock;
}

namespace tizavel::mail {

struct SmtpSettings {
  std::string url;  // smtp://host:587 or smtps://host:465
  std::string user;
  std::string password;
  bool require_tls = true;  // STARTTLS is required for smtp:// unless turned off
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  // Throws when the message cannot be accepted for delivery.
  virtual void send(const Message& m) = 0;
};

// Writes each message to <dir>/tmp and renames it into <dir>/new, so a
// reader never sees half a file.
class MaildirMailer : public Mailer {
 public:
  MaildirMailer(std::filesystem::path dir, const Clock& clock);
  void send(const Message& m) override;

 private:
  std::filesystem::path dir_;
  const Clock& clock_;
};

// Queues messages and sends them from a background thread, so that a slow
// mail server never holds up a request. A message that fails three times is
// kept in <failed_dir> for the operator.
class SmtpMailer : public Mailer {
 public:
  SmtpMailer(SmtpSettings settings, std::filesystem::path failed_dir, const Clock& clock);
  ~SmtpMailer() override;
  void send(const Message& m) override;

 private:
  struct Item {
    std::string from, to, data;
  };
  void run();
  bool deliver(const Item& item, std::string& error);

  SmtpSettings settings_;
  std::filesystem::path failed_dir_;
  const Clock& clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

std::string new_message_id(const std::string& from);

}  // namespace tizavel::mail
