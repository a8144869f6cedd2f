/*
 * Builds and runs the server process. The constructor prepares the data directory, opens and
 * migrates the database, loads or creates the token-signing key, picks a mailer and sets up an
 * HTTP service that hands each request to api::dispatch. start() prunes once, clears partial
 * uploads, binds, runs the accept loop on one thread and a ten-minute pruning loop on another.
 * stop() signals both through mutex_, stopping_ and stopped_cv_ and joins them; wait() blocks
 * until stop() has finished. The destructor calls stop(), which returns at once on a second call.
 */
#include "app/app.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "api/context.hpp"
#include "http/service.hpp"
#include "store/codes.hpp"
#include "store/sessions.hpp"

namespace tizavel {

namespace {

// Creates the data directory and its uploads folder when missing; the constructor relies on it
// before opening the database.
std::filesystem::path prepare_data_dir(const Settings& s) {
  std::filesystem::create_directories(s.data_dir);
  std::filesystem::create_directories(s.data_dir / "uploads");
  return s.data_dir;
}

std::string token_key_for(const Settings& s) {
  // A configured key wins; otherwise the key is read from, or written to, the data directory.
  if (!s.token_key.empty()) return s.token_key;
  return load_or_create_token_key(prepare_data_dir(s));
}

std::unique_ptr<mail::Mailer> make_mailer(const Settings& s, const Clock& clock) {
  // With no SMTP address, mail is written under data_dir/mail; otherwise it goes by SMTP, with
  // failures kept under mail/failed.
  if (s.smtp_url.empty()) return std::make_unique<mail::MaildirMailer>(s.data_dir / "mail", clock);
  mail::SmtpSettings smtp{s.smtp_url, s.smtp_user, {}, s.smtp_require_tls};
  if (!s.smtp_password_file.empty()) {
    std::ifstream in(s.smtp_password_file);
    if (!in) throw std::runtime_error("cannot read the SMTP password file " + s.smtp_password_file);
    // Only the first line of the password file is used; a trailing carriage return from CRLF
    // endings is dropped.
    std::getline(in, smtp.password);
    if (!smtp.password.empty() && smtp.password.back() == '\r') smtp.password.pop_back();
  }
  return std::make_unique<mail::SmtpMailer>(smtp, s.data_dir / "mail" / "failed", clock);
}

auth::HashCost hash_cost(const Settings& s) {
  // A cost setting that does not parse falls back to Interactive.
  return auth::parse_hash_cost(s.password_hash_cost).value_or(auth::HashCost::Interactive);
}

}  // namespace

std::string load_or_create_token_key(const std::filesystem::path& data_dir) {
  auto path = data_dir / "token.key";
  if (std::filesystem::exists(path)) {
    std::ifstream in(path);
    std::string key;
    std::getline(in, key);
    // A key file whose first line is under 32 characters stops startup instead of being replaced.
    if (key.size() < 32) throw std::runtime_error(path.string() + " holds no usable key");
    return key;
  }
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  unsigned char bytes[48];
  randombytes_buf(bytes, sizeof bytes);
  std::string key;
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  // b & 63 keeps the low six bits, which index all 64 characters, so 48 random bytes give a
  // 48-character key.
  for (unsigned char b : bytes) key += alphabet[b & 63];
  // Created owner-only from the start: the key is never readable by others,
  // not even for a moment.
  auto tmp = data_dir / "token.key.tmp";
  ::unlink(tmp.c_str());
  // O_EXCL fails when the file exists, which is why any leftover temporary file is unlinked first.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + tmp.string());
  std::string line = key + "\n";
  bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close is checked as well as write, and both must succeed before the key is used.
  written = ::close(fd) == 0 && written;
  if (!written) throw std::runtime_error("cannot write " + tmp.string());
  // The rename puts the finished file under its final name in one step, so the key file is either
  // absent or complete.
  std::filesystem::rename(tmp, path);
  return key;
}

App::App(Settings settings, std::shared_ptr<Clock> clock)
    : settings_(std::move(settings)),
      clock_(std::move(clock)),
      db_(prepare_data_dir(settings_) / "tizavel.db",
          static_cast<std::size_t>(settings_.threads) + 4),
      hasher_(hash_cost(settings_),
              static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      signer_(token_key_for(settings_)),
      mailer_(make_mailer(settings_, *clock_)),
      account_failures_(settings_.login_account_failures, settings_.login_window),
      address_failures_(settings_.login_address_failures, settings_.login_window),
      uploads_(settings_.data_dir / "uploads"),
      routes_(std::make_unique<api::Routes>(api::all_routes())) {
  // The schema is migrated before the service exists, so no request reaches an old schema.
  db_.migrate();
  http::ServiceOptions options;
  options.host = settings_.host;
  options.port = settings_.port;
  options.threads = settings_.threads;
  options.allowed_origins = settings_.allowed_origins();
  options.max_body_bytes = settings_.max_body_bytes;
  options.max_upload_bytes = settings_.max_upload_bytes();
  options.access_log = settings_.access_log;
  service_ = std::make_unique<http::Service>(
      options, [this](http::Request& req) { return api::dispatch(*this, *routes_, req); });
}

App::~App() { stop(); }

int App::start() {
  prune();
  uploads_.clear_partials();
  int port = service_->bind();
  serve_thread_ = std::thread([this] { service_->run(); });
  // Answer only once the accept loop runs, so that stop() always finds it.
  for (int i = 0; i < 5000 && !service_->running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  maintenance_thread_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // Wakes every ten minutes or on stop()'s notify; stopping_ is checked again so a stop during
      // the wait ends the loop.
      stopped_cv_.wait_for(lock, std::chrono::minutes(10));
      if (stopping_) break;
      // The lock is released while pruning so stop() can take mutex_ and set stopping_ without
      // waiting on the database.
      lock.unlock();
      try {
        prune();
      } catch (const std::exception& e) {
        // A failed prune is logged and the loop keeps running.
        std::cerr << "maintenance: " << e.what() << std::endl;
      }
      lock.lock();
    }
  });
  return port;
}

void App::stop() {
  {
    std::lock_guard lock(mutex_);
    // A second call, including the destructor's after an explicit stop(), returns here.
    if (stopped_) return;
    stopping_ = true;
  }
  stopped_cv_.notify_all();
  if (service_) service_->stop();
  if (serve_thread_.joinable()) serve_thread_.join();
  if (maintenance_thread_.joinable()) maintenance_thread_.join();
  {
    std::lock_guard lock(mutex_);
    // Set only after both threads are joined, so wait() returns only after a full shutdown.
    stopped_ = true;
  }
  stopped_cv_.notify_all();
}

void App::wait() {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wakeups and returns at once when stop() already
  // finished.
  stopped_cv_.wait(lock, [this] { return stopped_; });
}

void App::prune() {
  auto c = db_.acquire();
  auto now = clock_->now_s();
  store::Transaction tx(*c);
  store::prune_sessions(*c, now);
  // Codes are kept a day past their expiry for the hourly mail limit.
  store::prune_codes(*c, now - 86400);
  tx.commit();
}

}  // namespace tizavel
