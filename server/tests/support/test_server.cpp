/*
 * Runs a complete App in-process on a loopback port the OS picks, with a fresh temporary data
 * folder and an OffsetClock shared with the app, so tests can move server time. Requests go
 * through a new httplib client to that port and come back as a Response holding the status,
 * headers, raw bytes and the body parsed as JSON, or null when it is not JSON. The seeding helpers
 * add_user, add_course and grant skip the API: each takes a connection from the app's pool and
 * stamps rows with the test clock's seconds. The mail helpers read the app's outbox files under
 * mail/new, oldest first, and pull six-digit codes out of the newest message sent to an address.
 * Because dir_ is declared before clock_ and app_, the folder is created first and removed last,
 * after the destructor has stopped the app.
 */
#include "support/test_server.hpp"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "auth/base64url.hpp"
#include "store/courses.hpp"
#include "store/users.hpp"

namespace tizavel::testing {

// A missing header reads as an empty string, so tests can compare values without first checking
// that the header is there.
std::string Response::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? "" : it->second;
}

// Takes the text between the first and second dots, base64url-decodes it and parses it as JSON,
// with no signature check. For "a.b.c" it decodes "b". It returns null when there are fewer than
// two dots or the decode fails. Because parse is called with exceptions off, text that is not JSON
// gives a discarded value rather than null.
json token_payload(const std::string& token) {
  auto first = token.find('.');
  auto second = token.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos) return nullptr;
  auto text = auth::base64url_decode(token.substr(first + 1, second - first - 1));
  if (!text) return nullptr;
  return json::parse(*text, nullptr, false);
}

// mkdtemp overwrites the trailing XXXXXX in place, so it needs the writable buffer from
// pattern.data(). The result is copied into path_ only after the call succeeds.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tizavel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of a destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Port 0 lets the OS choose a free port, which start() reports back. The "min" hash cost keeps
// hashing fast in add_user and login.
Settings test_settings(const std::filesystem::path& data_dir) {
  Settings s;
  s.host = "127.0.0.1";
  s.port = 0;
  s.data_dir = data_dir;
  s.threads = 8;
  s.access_log = false;
  s.password_hash_cost = "min";
  s.extra_origins = {"http://localhost:5173"};
  return s;
}

// Defaults are applied first and the optional tweak runs after them, so a test can change limits
// before App reads the settings. The same clock object is handed to App, so moving it from a test
// moves the server's time.
TestServer::TestServer(const std::function<void(Settings&)>& tweak)
    : clock_(std::make_shared<OffsetClock>()) {
  Settings s = test_settings(dir_.path());
  if (tweak) tweak(s);
  app_ = std::make_unique<App>(s, clock_);
  port_ = app_->start();
}

// Stopping the app here, before the members unwind, means the temporary folder is deleted only
// once the server no longer writes to it.
TestServer::~TestServer() { app_->stop(); }

// Each call builds a new client, so no connection or cookie state carries over between requests.
// The extra headers are copied first, and a Bearer header is added only when a token is given.
Response TestServer::request(const std::string& method, const std::string& path,
                             const std::string& body, const std::string& token,
                             const httplib::Headers& extra, const std::string& content_type) {
  httplib::Client cli("127.0.0.1", port_);
  cli.set_read_timeout(30);
  httplib::Headers headers = extra;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  // Starts out empty with an error, so a method that matches no branch reaches the throw instead
  // of a stale reply.
  httplib::Result res{nullptr, httplib::Error::Unknown};
  // Only POST, PUT, DELETE and PATCH send the body and this content type. GET and OPTIONS ignore
  // both.
  const char* type = content_type.c_str();
  if (method == "GET")
    res = cli.Get(path, headers);
  else if (method == "POST")
    res = cli.Post(path, headers, body, type);
  else if (method == "PUT")
    res = cli.Put(path, headers, body, type);
  else if (method == "DELETE")
    res = cli.Delete(path, headers, body, type);
  else if (method == "PATCH")
    res = cli.Patch(path, headers, body, type);
  else if (method == "OPTIONS")
    res = cli.Options(path, headers);
  else
    throw std::invalid_argument("method " + method);
  // A transport failure throws instead of returning a Response with status 0, so tests never
  // mistake "no reply" for a status.
  if (!res) throw std::runtime_error("no answer for " + method + " " + path);
  Response r;
  r.status = res->status;
  r.raw = res->body;
  r.headers = res->headers;
  // With exceptions off, an empty or non-JSON reply turns into a discarded value, which is then
  // normalised to null. raw still keeps the exact bytes.
  r.body = json::parse(res->body, nullptr, false);
  if (r.body.is_discarded()) r.body = nullptr;
  return r;
}

// Builds the multipart body by hand. Each part opens with the boundary line and a
// Content-Disposition header, then a blank line, the content and CRLF. A closing "--boundary--"
// line ends the body, and the same boundary goes into the Content-Type header.
Response TestServer::form(const std::string& method, const std::string& path,
                          const std::vector<Part>& parts, const std::string& token) {
  const std::string boundary = "----tizavel-test-boundary-7f3a9c";
  std::string body;
  for (const auto& p : parts) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + p.name + "\"";
    // Only file parts get a filename and a Content-Type line. Parts without a filename are plain
    // text fields.
    if (p.filename) {
      body += "; filename=\"" + *p.filename + "\"\r\nContent-Type: " + p.content_type;
    }
    body += "\r\n\r\n" + p.content + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return request(method, path, body, token, {}, "multipart/form-data; boundary=" + boundary);
}

// The length is passed explicitly because the literal contains NUL bytes, and the const char*
// constructor would stop at the first one.
std::string png_bytes() {
  // Signature, IHDR of a 1×1 RGB picture, IDAT, IEND.
  return std::string(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0\x90wS\xde"
      "\0\0\0\x0cIDATx\x9c"
      "c\xf8\xcf\xc0\0\0\x03\x01\x01\0\xc9\xfe\x92\xef"
      "\0\0\0\0IEND\xae"
      "B`\x82",
      69);
}

// The marker goes into a PDF comment line, so two documents can be told apart by their bytes
// alone.
std::string pdf_bytes(const std::string& marker) {
  return "%PDF-1.4\n% " + marker +
         "\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
}

std::string svg_bytes() {
  return "<?xml version=\"1.0\"?>\n<!-- logo -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "width=\"10\" "
         "height=\"10\"><rect width=\"10\" height=\"10\" fill=\"#394fa0\"/></svg>\n";
}

// Inserts the access row directly, dated with the test clock, so a test can unlock a course
// without the purchase flow.
void TestServer::grant(std::int64_t user_id, std::int64_t course_id) {
  auto c = app_->db().acquire();
  c->prepare("INSERT INTO user_courses (user_id, course_id, granted) VALUES (?,?,?)")
      .bind_all(user_id, course_id, clock_->now_s())
      .run();
}

// Walks uploads recursively, including hidden subfolders such as partial uploads. Paths are
// relative to uploads and sorted, so tests can compare them with fixed vectors. The iterator
// throws if the uploads folder does not exist.
std::vector<std::string> TestServer::stored_files() const {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path() / "uploads")) {
    if (e.is_regular_file())
      out.push_back(std::filesystem::relative(e.path(), dir_.path() / "uploads").string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::int64_t TestServer::add_user(const std::string& username, const std::string& password,
                                  bool staff, bool verified, bool active, const std::string& nombre,
                                  const std::string& apellido, const std::string& email) {
  auto c = app_->db().acquire();
  store::NewUser u{username,
                   email.empty() ? username + "@example.test" : email,
                   nombre,
                   apellido,
                   app_->hasher().hash(password),
                   active,
                   staff,
                   verified};
  return store::insert_user(*c, u, clock_->now_s());
}

std::int64_t TestServer::add_course(const std::string& titulo) {
  auto c = app_->db().acquire();
  // Every field except the title is a fixed placeholder.
  return store::insert_course(*c, {0, titulo, "Autor", "10", "", "", 0, 0}, clock_->now_s());
}

// Logs in through the real endpoint, so the tokens are issued exactly as for a client. Any status
// other than 200 throws with the raw reply.
Tokens TestServer::login(const std::string& username, const std::string& password) {
  auto r = post("/users/login/", {{"username", username}, {"password", password}});
  if (r.status != 200) throw std::runtime_error("login of " + username + " failed: " + r.raw);
  return {r.body["access"], r.body["refresh"]};
}

// A missing mail/new folder gives an empty list. Each file is read as raw bytes, so CRLF line ends
// survive for the header matching below.
std::vector<std::string> TestServer::mails() const {
  std::vector<std::filesystem::path> files;
  auto dir = dir_.path() / "mail" / "new";
  if (std::filesystem::exists(dir)) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  }
  // Names begin with the time and carry a counter; modification time orders them.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    // Ties on modification time are broken by path, so files written within the same clock tick
    // still come out in a stable order.
    return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b) ||
           (std::filesystem::last_write_time(a) == std::filesystem::last_write_time(b) && a < b);
  });
  std::vector<std::string> out;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back(ss.str());
  }
  return out;
}

// Searches from newest to oldest. A match needs the exact header line "To: <to>" between CRLFs, so
// a To line with a display name or a different address does not match. Returns empty when nothing
// matches.
std::string TestServer::latest_mail_to(const std::string& to) const {
  auto all = mails();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->find("\r\nTo: " + to + "\r\n") != std::string::npos) return *it;
  }
  return {};
}

std::string TestServer::latest_code_for(const std::string& to) const {
  auto mail = latest_mail_to(to);
  return mail.empty() ? "" : code_in(mail);
}

// The body starts after the first blank line (CRLFCRLF). If there is none, the whole text is
// searched. The word boundaries reject longer digit runs: "1234567" yields nothing, while "código
// 482913." yields "482913". Only the first match is returned, and the regex is static so it is
// compiled once.
std::string code_in(const std::string& mail) {
  auto body_at = mail.find("\r\n\r\n");
  std::string body = body_at == std::string::npos ? mail : mail.substr(body_at + 4);
  static const std::regex six(R"(\b\d{6}\b)");
  std::smatch m;
  if (!std::regex_search(body, m, six)) return {};
  return m.str();
}

}  // namespace tizavel::testing
