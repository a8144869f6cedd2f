#pragma once
// Server settings: built-in defaults, then an optional JSON settings file,
// then command-line flags (the last word wins).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tizavel {

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8000;
  std::filesystem::path data_dir = "tizavel-data";
  std::vector<std::string> extra_origins;  // allowed besides the built-in ones
  int published_version = 330;
  std::string token_key;                   // empty: read or create <data>/token.key
  std::int64_t access_lifetime = 15 * 60;  // seconds
  std::int64_t refresh_lifetime = 7 * 24 * 3600;
  std::int64_t refresh_grace = 60;
  std::string demo_password;
  std::string seed;             // "", "demo" or "bench-users"
  std::int64_t seed_count = 0;  // accounts for "bench-users"
  std::string smtp_url;
  std::string smtp_user;
  std::string smtp_password_file;
  bool smtp_require_tls = true;
  std::string mail_from = "Tizavel <no-reply@localhost>";
  int threads = 16;
  bool access_log = true;
  std::string password_hash_cost = "interactive";
  std::int64_t code_lifetime = 15 * 60;
  int code_max_attempts = 5;
  int code_mails_per_hour = 10;
  int login_account_failures = 10;  // per account within the window
  int login_address_failures = 50;  // per client address within the window
  std::int64_t login_window = 15 * 60;
  std::size_t max_body_bytes = 1 << 20;
  std::uint64_t max_picture_bytes = 5 << 20;    // course pictures
  std::uint64_t max_document_bytes = 50 << 20;  // class documents (each)
  std::filesystem::path media_cache;            // empty: the user's cache folder
  std::string ffmpeg = "ffmpeg";                // program that makes the demo streams

  // Largest multipart body: five documents and the text parts.
  std::uint64_t max_upload_bytes() const;
  // media_cache, or $XDG_CACHE_HOME/tizavel-server, or ~/.cache/tizavel-server.
  std::filesystem::path media_cache_dir() const;

  // The built-in origins (the shell's application origin and the print
  // address origin) followed by the extra ones.
  std::vector<std::string> allowed_origins() const;
  // Throws std::invalid_argument when a value is out of range.
  void validate() const;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CreateUserArgs {
  std::string username;
  std::string email;
  std::string nombre;
  std::string apellido;
  bool staff = false;
  bool unverified = false;
};

struct Command {
  enum class Kind { Serve, CreateUser, Help };
  Kind kind = Kind::Serve;
  Settings settings;
  CreateUserArgs user;
};

// Throws UsageError for unknown flags or bad values.
Command parse_command_line(int argc, const char* const argv[]);
void load_settings_file(const std::filesystem::path& file, Settings& s);
std::string usage_text();

}  // namespace tizavel
