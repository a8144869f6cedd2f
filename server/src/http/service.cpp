#include "http/service.hpp"

#include "util/time.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <cstdio>
#include <iostream>
#include <mutex>

namespace tizavel::http {

const std::string &Request::method() const { return r_.method; }
const std::string &Request::path() const { return r_.path; }
const std::string &Request::body() const { return r_.body; }
const std::string &Request::remote_addr() const { return r_.remote_addr; }
std::string Request::header(const std::string &name) const { return r_.get_header_value(name); }

std::optional<std::string> Request::query(const std::string &name) const {
  auto it = r_.params.find(name);
  if (it == r_.params.end()) return std::nullopt;
  return it->second;
}

namespace {

// cpp-httplib listens with a backlog of 5; a burst of connections (a page
// that opens several at once, a load test) deserves the system's maximum.
class Server : public httplib::Server {
 public:
  void widen_backlog() { ::listen(svr_sock_, SOMAXCONN); }
};

const char *kJsonType = "application/json; charset=utf-8";

std::string reason_for(int status) {
  switch (status) {
    case 400: return "Petición mal formada.";
    case 404: return "No encontrado.";
    case 405: return "Método no permitido.";
    case 413: return "El cuerpo de la petición es demasiado grande.";
    case 414: return "La dirección es demasiado larga.";
    case 416: return "Rango no válido.";
    case 431: return "Las cabeceras son demasiado grandes.";
    default: return status >= 500 ? "Error interno del servidor." : "Petición no válida.";
  }
}

}  // namespace

struct Service::Impl {
  ServiceOptions options;
  Dispatch dispatch;
  CorsPolicy cors;
  Server server;
  std::mutex log_mutex;

  Impl(ServiceOptions o, Dispatch d)
      : options(std::move(o)), dispatch(std::move(d)), cors(options.allowed_origins) {}

  void common_headers(const httplib::Request &req, httplib::Response &res) {
    if (!res.has_header("Vary")) res.set_header("Vary", "Origin");
    if (!res.has_header("X-Content-Type-Options")) res.set_header("X-Content-Type-Options", "nosniff");
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
    auto origin = req.get_header_value("Origin");
    if (cors.allows(origin) && !res.has_header("Access-Control-Allow-Origin")) {
      for (auto &[k, v] : cors.grant(origin)) res.set_header(k, v);
    }
  }

  void handle(const httplib::Request &req, httplib::Response &res) {
    Request request(req);
    Reply reply;
    try {
      reply = dispatch(request);
    } catch (const ApiError &e) {
      reply = {e.status(), e.body(), e.headers(), {}};
    } catch (const std::exception &e) {
      std::cerr << "error: " << req.method << " " << req.path << ": " << e.what() << std::endl;
      reply = {500, {{"detail", reason_for(500)}}, {}, {}};
    }
    res.status = reply.status;
    for (auto &[k, v] : reply.headers) res.set_header(k, v);
    if (!reply.raw_body.empty()) {
      res.body = std::move(reply.raw_body);
      res.set_header("Content-Type", kJsonType);
    } else {
      res.set_content(dump(reply.body), kJsonType);
    }
  }

  void configure() {
    int threads = options.threads < 1 ? 1 : options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(options.max_body_bytes);
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_tcp_nodelay(true);

    server.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
      common_headers(req, res);
      if (req.method == "OPTIONS") {
        // Preflight: answered for every address; only allowed origins get a grant.
        auto origin = req.get_header_value("Origin");
        if (cors.allows(origin)) {
          for (auto &[k, v] : cors.preflight()) res.set_header(k, v);
        }
        res.set_header("Allow", "GET, POST, PUT, DELETE, OPTIONS");
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });

    auto handler = [this](const httplib::Request &req, httplib::Response &res) { handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);

    // Failures that cpp-httplib answers itself (oversized body, unknown
    // method, bad request line) still get a JSON body and the CORS grant.
    httplib::Server::HandlerWithResponse on_error = [this](const httplib::Request &req,
                                                           httplib::Response &res) {
      common_headers(req, res);
      if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
      res.set_content(dump({{"detail", reason_for(res.status)}}), kJsonType);
      return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(on_error);

    if (options.access_log) {
      server.set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        std::string line = timefmt::iso8601_utc(Clock().now_ms()) + " " + req.remote_addr + " " +
                           req.method + " " + req.path + " " + std::to_string(res.status) + "\n";
        std::lock_guard lock(log_mutex);
        std::fputs(line.c_str(), stderr);
      });
    }
  }
};

Service::Service(ServiceOptions options, Dispatch dispatch)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(dispatch))) {
  impl_->configure();
}

Service::~Service() = default;

int Service::bind() {
  auto &o = impl_->options;
  int port = o.port;
  if (o.port == 0) {
    port = impl_->server.bind_to_any_port(o.host);
    if (port < 0) throw std::runtime_error("cannot listen on " + o.host + ": no free port");
  } else if (!impl_->server.bind_to_port(o.host, o.port)) {
    throw std::runtime_error("cannot listen on " + o.host + ":" + std::to_string(o.port));
  }
  impl_->server.widen_backlog();
  return port;
}

void Service::run() { impl_->server.listen_after_bind(); }

bool Service::running() const { return impl_->server.is_running(); }

void Service::stop() { impl_->server.stop(); }

}  // namespace tizavel::http
