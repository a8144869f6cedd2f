/*
 * Delivers rendered messages either as Maildir files or through libcurl's SMTP client.
 * MaildirMailer writes each message into tmp with an exclusive, synced write, then renames it into
 * new under a name built from time, process, counter, random id and host. SmtpMailer's send only
 * renders and queues under the mutex. A single worker thread started by the constructor takes
 * items off the queue, tries deliver() up to three times, and writes any message that still fails
 * into the failed folder. The destructor sets stopping_ and joins the worker, which first sends
 * whatever is still queued.
 */
#include "mail/mailer.hpp"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "auth/tokens.hpp"
#include "util/time.hpp"

namespace tizavel::mail {

namespace {

// Counts names made by this process, so two names in the same millisecond still differ.
std::atomic<unsigned> g_counter{0};

std::string host_name() {
  char buf[256] = {};
  // Reading at most size-1 bytes into the zeroed buffer keeps it NUL-terminated. A failure or an
  // empty name falls back to "localhost".
  if (gethostname(buf, sizeof buf - 1) != 0 || buf[0] == 0) return "localhost";
  std::string h = buf;
  // The name ends up in a Maildir file name, where '/' is a path separator and ':' starts the flag
  // suffix.
  for (auto& c : h) {
    if (c == '/' || c == ':') c = '_';
  }
  return h;
}

void write_file(const std::filesystem::path& path, const std::string& data) {
  // O_EXCL makes a name clash fail instead of overwriting, and mode 0600 keeps the file private to
  // its owner. The fsync before close makes the content durable before the caller renames the
  // file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      throw std::system_error(err, std::generic_category(), "write " + path.string());
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    throw std::system_error(errno, std::generic_category(), "close " + path.string());
  }
}

std::string unique_name(const Clock& clock) {
  auto ms = clock.now_ms();
  // For now_ms 5123 the name starts "5.M123000P", with the millisecond part written as
  // microseconds. Then come the pid, the counter, eight characters of a random id, and the host.
  return std::to_string(ms / 1000) + ".M" + std::to_string((ms % 1000) * 1000) + "P" +
         std::to_string(::getpid()) + "Q" + std::to_string(++g_counter) + "R" +
         auth::random_id().substr(0, 8) + "." + host_name();
}

struct UploadState {
  const std::string* data;
  std::size_t offset;
};

// libcurl's read callback copies as much of the remaining message as fits in size*nitems bytes.
// Returning 0 once offset reaches the end tells curl the upload is complete.
std::size_t read_upload(char* buffer, std::size_t size, std::size_t nitems, void* userp) {
  auto* state = static_cast<UploadState*>(userp);
  std::size_t room = size * nitems;
  std::size_t left = state->data->size() - state->offset;
  std::size_t n = std::min(room, left);
  std::memcpy(buffer, state->data->data() + state->offset, n);
  state->offset += n;
  return n;
}

}  // namespace

// A from of "Name <user@host>" gives "<random@host>"; a from without '@' uses localhost.
std::string new_message_id(const std::string& from) {
  auto address = address_of(from);
  auto at = address.find('@');
  std::string domain = at == std::string::npos ? "localhost" : address.substr(at + 1);
  return "<" + auth::random_id() + "@" + domain + ">";
}

MaildirMailer::MaildirMailer(std::filesystem::path dir, const Clock& clock)
    : dir_(std::move(dir)), clock_(clock) {
  for (const char* sub : {"tmp", "new", "cur"}) std::filesystem::create_directories(dir_ / sub);
}

void MaildirMailer::send(const Message& m) {
  auto data = render(m, clock_.now_s(), new_message_id(m.from));
  auto name = unique_name(clock_);
  auto tmp = dir_ / "tmp" / name;
  write_file(tmp, data);
  // Renaming inside the one Maildir moves the complete file into new in a single step.
  std::filesystem::rename(tmp, dir_ / "new" / name);
}

SmtpMailer::SmtpMailer(SmtpSettings settings, std::filesystem::path failed_dir, const Clock& clock)
    : settings_(std::move(settings)), failed_dir_(std::move(failed_dir)), clock_(clock) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  std::filesystem::create_directories(failed_dir_);
  // The worker starts in the constructor body, after every member has been initialised.
  worker_ = std::thread([this] { run(); });
}

SmtpMailer::~SmtpMailer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SmtpMailer::send(const Message& m) {
  Item item{address_of(m.from), m.to, render(m, clock_.now_s(), new_message_id(m.from))};
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
  }
  wake_.notify_one();
}

void SmtpMailer::run() {
  while (true) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // Messages still queued at shutdown are sent before leaving.
      if (queue_.empty()) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released before delivery, so send() can keep queuing while the worker waits on
    // the network.
    std::string error;
    bool sent = false;
    for (int attempt = 0; attempt < 3 && !sent; ++attempt) {
      // Three attempts, with pauses of 2 and then 4 seconds between them; error keeps the text of
      // the latest failure.
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(2 * attempt));
      sent = deliver(item, error);
    }
    if (!sent) {
      std::cerr << "mail: could not send to " << item.to << ": " << error << " (kept in "
                << failed_dir_.string() << ")\n";
      try {
        // The failed message is stored under a fresh unique name. A failure to store it is only
        // logged.
        write_file(failed_dir_ / unique_name(clock_), item.data);
      } catch (const std::exception& e) {
        std::cerr << "mail: could not keep the message: " << e.what() << "\n";
      }
    }
  }
}

bool SmtpMailer::deliver(const Item& item, std::string& error) {
  // Each attempt uses a fresh easy handle, which is freed together with its recipient list before
  // returning.
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "curl_easy_init failed";
    return false;
  }
  UploadState state{&item.data, 0};
  struct curl_slist* rcpt = curl_slist_append(nullptr, ("<" + item.to + ">").c_str());
  std::string from = "<" + item.from + ">";
  char errbuf[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
  if (!settings_.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
  }
  // require_tls demands TLS for the whole session; otherwise TLS is tried and plain text is
  // accepted.
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   static_cast<long>(settings_.require_tls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &state);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  // Keeps libcurl's timeouts from using signals inside this worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(curl);
  // The error buffer's detail is preferred. The generic text for the code is used when curl left
  // the buffer empty.
  if (rc != CURLE_OK) error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK;
}

}  // namespace tizavel::mail
