#pragma once
// The HTTP service: cpp-httplib's threaded server with CORS, JSON error
// replies, body limits, an access log, and one dispatch function for every
// request. Nothing outside http/ sees cpp-httplib.

#include "http/cors.hpp"
#include "http/json.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace tizavel::http {

class Request {
 public:
  explicit Request(const httplib::Request &r) : r_(r) {}
  const std::string &method() const;
  const std::string &path() const;
  const std::string &body() const;
  const std::string &remote_addr() const;
  std::string header(const std::string &name) const;
  // The first value of a query parameter, percent-decoded; nullopt when absent.
  std::optional<std::string> query(const std::string &name) const;

  std::vector<std::string> params;  // the {…} segments of the matched route

 private:
  const httplib::Request &r_;
};

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 8000;  // 0 picks a free port
  int threads = 16;
  std::vector<std::string> allowed_origins;
  std::size_t max_body_bytes = 1 << 20;
  bool access_log = true;
};

class Service {
 public:
  using Dispatch = std::function<Reply(Request &)>;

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
