#pragma once
// An in-process server on a free loopback port with its own temporary data
// folder and a clock that tests move forward, plus a small HTTP client.

#include <httplib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"

namespace tizavel::testing {

using nlohmann::json;

struct Response {
  int status = 0;
  json body;  // null when the body is not JSON
  std::string raw;
  httplib::Headers headers;
  std::string header(const std::string& name) const;
};

// One part of a multipart form: a text part when filename is absent.
struct Part {
  Part(std::string n, std::string c) : name(std::move(n)), content(std::move(c)) {}
  Part(std::string n, std::string c, std::string file, std::string type)
      : name(std::move(n)),
        content(std::move(c)),
        filename(std::move(file)),
        content_type(std::move(type)) {}
  std::string name;
  std::string content;
  std::optional<std::string> filename;
  std::string content_type = "application/octet-stream";
};

// Small valid files of each accepted kind (and one that is none).
std::string png_bytes();
std::string pdf_bytes(const std::string& marker = "uno");
std::string svg_bytes();

struct Tokens {
  std::string access;
  std::string refresh;
};

// The decoded payload of a signed token (no verification).
json token_payload(const std::string& token);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class TestServer {
 public:
  explicit TestServer(const std::function<void(Settings&)>& tweak = {});
  ~TestServer();

  Response request(const std::string& method, const std::string& path, const std::string& body = "",
                   const std::string& token = "", const httplib::Headers& extra = {},
                   const std::string& content_type = "application/json");
  // A multipart/form-data request with the parts in the given order.
  Response form(const std::string& method, const std::string& path, const std::vector<Part>& parts,
                const std::string& token);
  Response get(const std::string& path, const std::string& token = "") {
    return request("GET", path, "", token);
  }
  Response post(const std::string& path, const json& body, const std::string& token = "") {
    return request("POST", path, body.dump(), token);
  }
  Response put(const std::string& path, const json& body, const std::string& token = "") {
    return request("PUT", path, body.is_null() ? "" : body.dump(), token);
  }
  Response del(const std::string& path, const std::string& token = "") {
    return request("DELETE", path, "", token);
  }

  // Creates an account directly in the store.
  std::int64_t add_user(const std::string& username, const std::string& password,
                        bool staff = false, bool verified = true, bool active = true,
                        const std::string& nombre = "Nombre",
                        const std::string& apellido = "Apellido", const std::string& email = "");
  std::int64_t add_course(const std::string& titulo);
  // Grants the course to the account directly in the store.
  void grant(std::int64_t user_id, std::int64_t course_id);
  // Files in the uploads folder (partial uploads included), by name.
  std::vector<std::string> stored_files() const;
  Tokens login(const std::string& username, const std::string& password);

  // Mail files in the outbox, oldest first, and the six-digit code of the
  // newest message addressed to `to` (empty when there is none).
  std::vector<std::string> mails() const;
  std::string latest_mail_to(const std::string& to) const;
  std::string latest_code_for(const std::string& to) const;

  OffsetClock& clock() { return *clock_; }
  App& app() { return *app_; }
  int port() const { return port_; }
  const std::filesystem::path& data_dir() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::shared_ptr<OffsetClock> clock_;
  std::unique_ptr<App> app_;
  int port_ = 0;
};

// Settings every test server starts from: cheap hashing, no access log.
Settings test_settings(const std::filesystem::path& data_dir);

// The code of a mail: the only run of exactly six digits in its body.
std::string code_in(const std::string& mail);

}  // namespace tizavel::testing
