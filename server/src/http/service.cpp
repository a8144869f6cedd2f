/*
 * Runs the HTTP side of the server on cpp-httplib: every method and path goes to one dispatch
 * function, and its Reply becomes a JSON body, a raw body or a streamed file. Request wraps the
 * library's request and its streaming body reader. Each body is taken once, by body(), read_form()
 * or drain(), which share the consumed flag. Impl::configure installs a pre-routing hook that adds
 * common and CORS headers and answers preflights, catch-all routes into handle(), an error handler
 * for failures the library answers itself, and an optional access log. bind() must come before
 * run(), which blocks until stop().
 */
#include "http/service.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "util/time.hpp"

namespace tizavel::http {

Request::Request(const httplib::Request& r, const httplib::ContentReader* reader,
                 std::size_t max_body_bytes, std::uint64_t max_stream_bytes)
    : r_(r), reader_(reader), max_body_(max_body_bytes), max_stream_(max_stream_bytes) {}

const std::string& Request::method() const { return r_.method; }
const std::string& Request::path() const { return r_.path; }
const std::string& Request::remote_addr() const { return r_.remote_addr; }

bool Request::is_form() const { return r_.is_multipart_form_data(); }

// Without a reader the library has already read the body into r_.body. Otherwise the first call
// streams it into body_ and marks it consumed, so later calls return the cached copy and drain()
// does nothing. A form is drained before the 400 so that the refusal still reaches a client that
// is mid-upload.
const std::string& Request::body() {
  if (!reader_) return r_.body;
  if (consumed_) return body_;
  if (is_form()) {
    drain();
    throw bad_request("Esta dirección espera un cuerpo JSON, no un formulario.");
  }
  consumed_ = true;
  bool over = false;
  std::uint64_t total = 0;
  bool ok = (*reader_)([&](const char* data, std::size_t n) {
    total += n;
    // Past the limit the rest is still read (and dropped), so that the
    // refusal reaches a client that is still sending.
    if (body_.size() + n > max_body_) over = true;
    if (!over) body_.append(data, n);
    // Returning false stops the library's reader once the whole stream passes max_stream_, and ok
    // then comes back false.
    return total <= max_stream_;
  });
  // The size refusal is checked before the read failure, so a stream cut off at max_stream_
  // answers 413 rather than 400. With both limits at 1 MiB, a 1.5 MiB body sets over once it
  // passes 1 MiB and also stops the reader past that point.
  if (over || total > max_stream_) {
    body_.clear();
    throw too_large("El cuerpo de la petición es demasiado grande.");
  }
  if (!ok) throw bad_request("No se pudo leer el cuerpo de la petición.");
  return body_;
}

// A non-form body is drained before the 400 so the reply can be delivered. A second read after
// body() or drain() is a programming error rather than a client error, hence logic_error instead
// of an HTTP reply.
void Request::read_form(FormReceiver& receiver) {
  if (!reader_ || !is_form()) {
    drain();
    throw bad_request("Envía los datos como formulario multipart/form-data.");
  }
  if (consumed_) throw std::logic_error("the request body was read already");
  consumed_ = true;
  // The receiver's exceptions are kept until the body has been read: the
  // parser is not ours to unwind, and the client deserves its answer.
  std::exception_ptr error;
  bool open = false;
  std::uint64_t total = 0;
  // guarded runs a receiver call only while no error is stored and keeps the first exception.
  // Later parts and bytes are still read from the socket but are no longer handed to the receiver.
  auto guarded = [&](auto&& step) {
    if (error) return;
    try {
      step();
    } catch (...) {
      error = std::current_exception();
    }
  };
  bool ok = (*reader_)(
      [&](const httplib::MultipartFormData& part) {
        guarded([&] {
          // Each new part closes the previous one first. open is cleared before begin, so a begin
          // that throws leaves no part to end.
          if (open) receiver.end();
          open = false;
          receiver.begin({part.name, part.filename, part.content_type});
          open = true;
        });
        return true;
      },
      [&](const char* data, std::size_t n) {
        total += n;
        guarded([&] { receiver.data({data, n}); });
        return total <= max_stream_;
      });
  // The last part is ended only when the read succeeded.
  if (ok && open) guarded([&] { receiver.end(); });
  // Precedence: a receiver exception wins over the size refusal, which wins over the
  // malformed-form 400.
  if (error) std::rethrow_exception(error);
  if (total > max_stream_) throw too_large("El formulario es demasiado grande.");
  if (!ok) throw bad_request("El formulario multipart/form-data está mal formado.");
}

// Does nothing when there is no reader or the body was taken already. A form must go through the
// multipart overload, whose part callback accepts and ignores each part header. Reading stops once
// max_stream_ is passed, and the reader's result is ignored.
void Request::drain() {
  if (!reader_ || consumed_) return;
  consumed_ = true;
  std::uint64_t total = 0;
  auto drop = [&](const char*, std::size_t n) {
    total += n;
    return total <= max_stream_;
  };
  if (is_form()) {
    (*reader_)([](const httplib::MultipartFormData&) { return true; }, drop);
  } else {
    (*reader_)(drop);
  }
}
std::string Request::header(const std::string& name) const { return r_.get_header_value(name); }

std::optional<std::string> Request::query(const std::string& name) const {
  auto it = r_.params.find(name);
  if (it == r_.params.end()) return std::nullopt;
  return it->second;
}

namespace {

// cpp-httplib listens with a backlog of 5; a burst of connections (a page
// that opens several at once, a load test) deserves the system's maximum.
class Server : public httplib::Server {
 public:
  // Calls listen again on the socket that bind() created, this time with SOMAXCONN, so it only
  // makes sense after a successful bind.
  void widen_backlog() { ::listen(svr_sock_, SOMAXCONN); }
};

const char* kJsonType = "application/json; charset=utf-8";

// Maps a status to the detail text of a JSON error body. Any unlisted status of 500 or more gets
// the internal-error text, and any other unlisted one gets the generic invalid-request text.
std::string reason_for(int status) {
  switch (status) {
    case 400:
      return "Petición mal formada.";
    case 404:
      return "No encontrado.";
    case 405:
      return "Método no permitido.";
    case 413:
      return "El cuerpo de la petición es demasiado grande.";
    case 414:
      return "La dirección es demasiado larga.";
    case 416:
      return "Rango no válido.";
    case 431:
      return "Las cabeceras son demasiado grandes.";
    default:
      return status >= 500 ? "Error interno del servidor." : "Petición no válida.";
  }
}

// A single "bytes=first-last" range of a file of `size` bytes, as
// [offset, offset + length). nullopt: no usable single range (absent,
// several ranges, or not understood), so the whole file is sent.
struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool satisfiable = true;
};

// Worked on a 1000-byte file: "bytes=0-99" gives offset 0, length 100; "bytes=500-" gives
// 500..999, length 500; "bytes=900-2000" is clamped to 900..999, length 100; "bytes=-200" gives
// offset 800, length 200. "bytes=1000-" and "bytes=-0" are unsatisfiable (416). "bytes=5-3",
// "bytes=a-" or "items=0-1" return nullopt, so the whole file is sent.
std::optional<ByteRange> single_range(const std::string& header, std::uint64_t size) {
  const std::string prefix = "bytes=";
  if (header.rfind(prefix, 0) != 0) return std::nullopt;
  std::string_view spec(header);
  spec.remove_prefix(prefix.size());
  if (spec.find(',') != std::string_view::npos) return std::nullopt;
  auto dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  auto number = [](std::string_view t, std::uint64_t& out) {
    if (t.empty()) return false;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && ptr == t.data() + t.size();
  };
  auto first_text = spec.substr(0, dash), last_text = spec.substr(dash + 1);
  std::uint64_t first = 0, last = 0;
  ByteRange r;
  if (first_text.empty()) {  // the last N bytes
    if (!number(last_text, last)) return std::nullopt;
    // A suffix of zero bytes, or any suffix of an empty file, cannot be served.
    if (last == 0 || size == 0) return ByteRange{0, 0, false};
    r.length = std::min(last, size);
    r.offset = size - r.length;
    return r;
  }
  if (!number(first_text, first)) return std::nullopt;
  if (last_text.empty()) {
    // An open end runs to the last byte. For an empty file last is 0, and the first >= size test
    // below refuses the range.
    last = size ? size - 1 : 0;
  } else if (!number(last_text, last) || last < first) {
    return std::nullopt;
  }
  if (first >= size) return ByteRange{0, 0, false};
  last = std::min(last, size - 1);
  return ByteRange{first, last - first + 1, true};
}

// Owns one descriptor and closes it on destruction. serve_file's content provider holds a shared
// copy, so the file stays open for as long as the provider lives.
struct FileHandle {
  int fd = -1;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

struct Service::Impl {
  ServiceOptions options;
  Dispatch dispatch;
  CorsPolicy cors;
  Server server;
  std::mutex log_mutex;

  // Members are initialised in declaration order, and options comes before cors, so cors is built
  // from the options already moved in.
  Impl(ServiceOptions o, Dispatch d)
      : options(std::move(o)), dispatch(std::move(d)), cors(options.allowed_origins) {}

  // Each default is set only when absent, so a second call (pre-routing, then the error handler)
  // adds nothing twice and keeps a reply's own headers. The CORS grant is added only for an origin
  // the policy allows.
  void common_headers(const httplib::Request& req, httplib::Response& res) {
    if (!res.has_header("Vary")) res.set_header("Vary", "Origin");
    if (!res.has_header("X-Content-Type-Options"))
      res.set_header("X-Content-Type-Options", "nosniff");
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
    auto origin = req.get_header_value("Origin");
    if (cors.allows(origin) && !res.has_header("Access-Control-Allow-Origin")) {
      for (auto& [k, v] : cors.grant(origin)) res.set_header(k, v);
    }
  }

  // reader is null for GET, whose body the library has already read. Any exception from dispatch
  // becomes a reply: an ApiError keeps its status, body and headers, and anything else is logged
  // and answered with a generic 500.
  void handle(const httplib::Request& req, httplib::Response& res,
              const httplib::ContentReader* reader = nullptr) {
    // Ranges are answered by serve_file alone: JSON replies always go whole.
    const_cast<httplib::Request&>(req).ranges.clear();
    Request request(req, reader, options.max_body_bytes, options.max_upload_bytes);
    Reply reply;
    try {
      reply = dispatch(request);
    } catch (const ApiError& e) {
      reply = {e.status(), e.body(), e.headers(), {}, std::nullopt};
    } catch (const std::exception& e) {
      std::cerr << "error: " << req.method << " " << req.path << ": " << e.what() << std::endl;
      reply = {500, {{"detail", reason_for(500)}}, {}, {}, std::nullopt};
    }
    try {
      // Whatever the handler left unread is consumed before replying, so the next request on a
      // kept-alive connection starts at its own first byte. Failures here are only logged, and the
      // reply still goes out.
      request.drain();
    } catch (const std::exception& e) {
      std::cerr << "error: " << req.method << " " << req.path << ": " << e.what() << std::endl;
    }
    res.status = reply.status;
    // A reply's own headers replace the defaults set before routing.
    for (auto& [k, v] : reply.headers) res.headers.erase(k);
    // set_header adds an entry alongside any existing one rather than replacing it, hence the
    // erase pass just before.
    for (auto& [k, v] : reply.headers) res.set_header(k, v);
    if (reply.file) {
      serve_file(req, res, *reply.file);
    } else if (!reply.raw_body.empty()) {
      res.body = std::move(reply.raw_body);
      res.set_header("Content-Type", kJsonType);
    } else {
      res.set_content(dump(reply.body), kJsonType);
    }
  }

  // A failed open, a failed fstat or anything but a regular file (a directory, say) answers 404
  // with a JSON body. A usable Range header gets 206 or 416, and any other request gets the whole
  // file with the default status.
  void serve_file(const httplib::Request& req, httplib::Response& res, const FileBody& file) {
    auto handle = std::make_shared<FileHandle>();
    handle->fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (handle->fd < 0 || ::fstat(handle->fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      res.status = 404;
      res.set_header("Cache-Control", "no-store");
      res.set_content(dump({{"detail", "El archivo no existe."}}), kJsonType);
      return;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    res.set_header("Accept-Ranges", "bytes");
    // Players and pdf.js read these across origins to fetch by ranges.
    res.set_header("Access-Control-Expose-Headers", "Accept-Ranges, Content-Length, Content-Range");
    std::uint64_t offset = 0, length = size;
    if (auto range = single_range(req.get_header_value("Range"), size)) {
      if (!range->satisfiable) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        res.set_header("Cache-Control", "no-store");
        res.set_content(dump({{"detail", reason_for(416)}}), kJsonType);
        return;
      }
      offset = range->offset;
      length = range->length;
      res.status = 206;
      // Example: offset 500, length 500 of a 1000-byte file gives "bytes 500-999/1000".
      res.set_header("Content-Range", "bytes " + std::to_string(offset) + "-" +
                                          std::to_string(offset + length - 1) + "/" +
                                          std::to_string(size));
    }
    // The provider is called for successive positions within the range; at counts from the start
    // of the range, so pread reads at offset + at. Each call sends at most 64 KiB. A
    // short-to-nothing or failed read, such as when the file shrank, returns false and stops the
    // transfer.
    res.set_content_provider(
        static_cast<std::size_t>(length), file.content_type,
        [handle, offset](std::size_t at, std::size_t n, httplib::DataSink& sink) {
          char buffer[64 * 1024];
          auto want = std::min(n, sizeof buffer);
          auto got = ::pread(handle->fd, buffer, want, static_cast<off_t>(offset + at));
          if (got <= 0) return false;
          return sink.write(buffer, static_cast<std::size_t>(got));
        });
  }

  void configure() {
    // A thread count below 1 is raised to 1.
    int threads = options.threads < 1 ? 1 : options.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // The connection-level bound is the largest upload; JSON bodies are held
    // to max_body_bytes as they are read (Request::body).
    server.set_payload_max_length(static_cast<std::size_t>(
        std::max<std::uint64_t>(options.max_body_bytes, options.max_upload_bytes)));
    // Keep-alive connections carry up to 1000 requests and close after 5 idle seconds. Reads and
    // writes time out after 10 seconds.
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(5);
    server.set_read_timeout(10);
    server.set_write_timeout(10);
    server.set_tcp_nodelay(true);
    // The library's default sets SO_REUSEPORT, which lets a second server
    // share a port that is already serving. SO_REUSEADDR alone still allows a
    // restart while old connections linger, and refuses a live listener.
    server.set_socket_options([](int sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });

    // Runs before routing for every request. OPTIONS is answered here with 204 and never reaches
    // dispatch; every other method continues to the routes.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      common_headers(req, res);
      if (req.method == "OPTIONS") {
        // Preflight: answered for every address; only allowed origins get a grant.
        auto origin = req.get_header_value("Origin");
        if (cors.allows(origin)) {
          for (auto& [k, v] : cors.preflight()) res.set_header(k, v);
        }
        res.set_header("Allow", "GET, POST, PUT, DELETE, OPTIONS");
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });

    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      handle(req, res);
    };
    // Requests with a body get it as a stream: the handler decides how much
    // of it to take (a JSON object, or a form whose files go to disk).
    auto with_body = [this](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& reader) { handle(req, res, &reader); };
    // The ".*" patterns hand every path to dispatch, which does the actual routing. GET gets no
    // reader, while the other methods stream their bodies.
    server.Get(".*", handler);
    server.Post(".*", with_body);
    server.Put(".*", with_body);
    server.Delete(".*", with_body);
    server.Patch(".*", with_body);

    // Failures that cpp-httplib answers itself (oversized body, unknown
    // method, bad request line) still get a JSON body and the CORS grant.
    httplib::Server::HandlerWithResponse on_error = [this](const httplib::Request& req,
                                                           httplib::Response& res) {
      common_headers(req, res);
      // A response that already has a body, such as a JSON error from handle(), is left as it is.
      // Only empty, library-made errors get the JSON detail.
      if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
      res.set_content(dump({{"detail", reason_for(res.status)}}), kJsonType);
      return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(on_error);

    if (options.access_log) {
      // The line is built outside the lock; the mutex only keeps lines from different worker
      // threads from interleaving on stderr.
      server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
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
  // configure() runs in the constructor, so every handler and option is in place before bind().
  impl_->configure();
}

Service::~Service() = default;

// Port 0 asks the library for any free port and returns the one chosen; otherwise the configured
// port is returned. Either kind of failure throws. The backlog is widened only after binding, once
// the listening socket exists.
int Service::bind() {
  auto& o = impl_->options;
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

// Blocks the calling thread until stop() is called from another thread.
void Service::run() { impl_->server.listen_after_bind(); }

bool Service::running() const { return impl_->server.is_running(); }

void Service::stop() { impl_->server.stop(); }

}  // namespace tizavel::http
