#pragma once
// The platform server: settings, storage, security services, mail and the
// HTTP service, wired together. Used by main() and by the tests, which run
// it in-process on a free port.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/settings.hpp"
#include "auth/limiter.hpp"
#include "auth/password.hpp"
#include "auth/tokens.hpp"
#include "files/uploads.hpp"
#include "mail/mailer.hpp"
#include "store/database.hpp"
#include "util/time.hpp"

namespace tizavel {

namespace http {
class Service;
}
namespace api {
struct Routes;
}

// Reads <data>/token.key, creating it (random, mode 0600) on first use.
std::string load_or_create_token_key(const std::filesystem::path& data_dir);

class App {
 public:
  explicit App(Settings settings, std::shared_ptr<Clock> clock = std::make_shared<Clock>());
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Binds, starts serving on background threads and answers the port.
  int start();
  // Blocks until stop() (from another thread or a signal handler thread).
  void wait();
  void stop();

  const Settings& settings() const { return settings_; }
  const Clock& clock() const { return *clock_; }
  store::Database& db() { return db_; }
  const auth::PasswordHasher& hasher() const { return hasher_; }
  const auth::TokenSigner& signer() const { return signer_; }
  mail::Mailer& mailer() { return *mailer_; }
  auth::FailureLimiter& account_failures() { return account_failures_; }
  auth::FailureLimiter& address_failures() { return address_failures_; }
  const files::Uploads& uploads() const { return uploads_; }
  files::UploadLimits upload_limits() const {
    return {settings_.max_picture_bytes, settings_.max_document_bytes};
  }
  // <data>/hls: one folder of HLS playlists and segments per video identifier.
  std::filesystem::path streams_dir() const { return settings_.data_dir / "hls"; }

  // Removes expired refresh tokens, sessions and codes.
  void prune();

 private:
  Settings settings_;
  std::shared_ptr<Clock> clock_;
  store::Database db_;
  auth::PasswordHasher hasher_;
  auth::TokenSigner signer_;
  std::unique_ptr<mail::Mailer> mailer_;
  auth::FailureLimiter account_failures_;
  auth::FailureLimiter address_failures_;
  files::Uploads uploads_;
  std::unique_ptr<api::Routes> routes_;
  std::unique_ptr<http::Service> service_;
  std::thread serve_thread_;
  std::thread maintenance_thread_;
  std::mutex mutex_;
  std::condition_variable stopped_cv_;
  bool stopping_ = false;
  bool stopped_ = false;
};

}  // namespace tizavel
