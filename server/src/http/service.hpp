#pragma once
// The HTTP service: cpp-httplib's threaded server with CORS, JSON error
// replies, body limits, an access log, and one dispatch function for every
// request. Nothing outside http/ sees cpp-httplib.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/cors.hpp"
#include "http/json.hpp"

namespace httplib {
struct Request;
class ContentReader;
}  // namespace httplib

namespace tizavel::http {

// One part of a multipart/form-data body.
struct FormPart {
  std::string name;
  std::string filename;  // empty for a text part
  std::string content_type;
};

// Takes a multipart/form-data body part by part as it arrives, so that
// uploads go to disk without being held in memory.
class FormReceiver {
 public:
  virtual ~FormReceiver() = default;
  virtual void begin(const FormPart& part) = 0;
  virtual void data(std::string_view bytes) = 0;
  virtual void end() = 0;
};

class Request {
 public:
  // `reader` is null for requests that carry no body (GET, HEAD).
  Request(const httplib::Request& r, const httplib::ContentReader* reader = nullptr,
          std::size_t max_body_bytes = 1 << 20, std::uint64_t max_stream_bytes = 1 << 20);
  const std::string& method() const;
  const std::string& path() const;
  const std::string& remote_addr() const;
  std::string header(const std::string& name) const;
  // The first value of a query parameter, percent-decoded; nullopt when absent.
  std::optional<std::string> query(const std::string& name) const;

  // The whole body, read at the first call. A body over the JSON limit is
  // read to its end and refused with 413; a form body is refused with 400.
  const std::string& body();
  // Whether the body is multipart/form-data.
  bool is_form() const;
  // Streams a multipart/form-data body into `receiver` (400 when the body is
  // not a well-formed form). Exceptions of the receiver come out of here once
  // the body has been read to its end.
  void read_form(FormReceiver& receiver);
  // Reads and drops whatever the handler left unread, so that the connection
  // can carry the next request.
  void drain();

  std::vector<std::string> params;  // the {…} segments of the matched route

 private:
  const httplib::Request& r_;
  const httplib::ContentReader* reader_;
  std::size_t max_body_;
  std::uint64_t max_stream_;
  bool consumed_ = false;
  std::string body_;
};

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 8000;  // 0 picks a free port
  int threads = 16;
  std::vector<std::string> allowed_origins;
  std::size_t max_body_bytes = 1 << 20;      // JSON bodies
  std::uint64_t max_upload_bytes = 1 << 20;  // whole multipart bodies
  bool access_log = true;
};

class Service {
 public:
  using Dispatch = std::function<Reply(Request&)>;

  Service(ServiceOptions options, Dispatch dispatch);
  ~Service();

  // Binds the socket and answers the port; connections queue from now on.
  int bind();
  // Serves until stop(); call after bind().
  void run();
  bool running() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tizavel::http
