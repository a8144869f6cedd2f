/*
 * Serves the print view over a TCP listener. Each accepted socket becomes a Connection that reads
 * a request head, has the host build the answer, writes it, half-closes, and then drains what the
 * client still sends. Connections stay alive through shared_ptr references carried as async user
 * data, and they share a Shared block with the listener. When destroyed, the listener stops
 * accepting, clears the host pointer and cancels every open connection; each connection checks
 * that pointer before answering. Connections beyond kMaxConnections are closed on arrival.
 */
#include "platform/gtk/print_listener.hpp"

#include <array>
#include <optional>
#include <set>
#include <string_view>

namespace tizavel::gtk {

struct PrintListener::Shared {
  const Host* host = nullptr;  // null once the listener is gone
  std::set<Connection*> open;  // not owned: each connection leaves as it ends
};

// One client: its request head is read, the answer written; then whatever
// the client still sends is read and dropped until it closes, so that closing
// with unread bytes does not reset the connection before the client has read
// the answer. Every pending step holds a reference; the last one to finish
// closes the socket. A deadline cancels whatever step is pending.
class PrintListener::Connection {
 public:
  using Ref = std::shared_ptr<Connection>;

  // Registers itself in the shared set; the destructor removes it, so the set lists exactly the
  // live connections.
  Connection(std::shared_ptr<Shared> shared, GSocketConnection* socket)
      : shared_(std::move(shared)),
        socket_(retain(socket)),
        cancellable_(adopt(g_cancellable_new())) {
    shared_->open.insert(this);
  }
  // Runs when the last pending step drops its reference. The deadline timer holds a raw pointer to
  // this object, so it is removed first.
  ~Connection() {
    if (deadline_ != 0) g_source_remove(deadline_);
    g_io_stream_close(G_IO_STREAM(socket_.get()), nullptr, nullptr);
    shared_->open.erase(this);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The read deadline is set once, so the whole request head must arrive within kReadSeconds, not
  // each individual read.
  static void start(Ref self) {
    self->set_deadline(kReadSeconds);
    read(std::move(self), on_request_bytes);
  }

  // Cancelling makes the pending async call finish with an error. Its handler then returns without
  // scheduling more work, and the last reference goes.
  void stop() { g_cancellable_cancel(cancellable_.get()); }

 private:
  static constexpr unsigned kLingerSeconds = 2;
  // Caps the trailing bytes drained after the answer, at 64 KiB.
  static constexpr std::size_t kMaxDropped = 64 * 1024;

  // A reference carried through one asynchronous call as its user data.
  static gpointer carry(Ref self) { return std::make_unique<Ref>(std::move(self)).release(); }
  // Reclaims the reference that carry moved into user data. It is dropped when the callback
  // returns unless passed on to the next step.
  static Ref take(gpointer data) {
    return std::move(*std::unique_ptr<Ref>(static_cast<Ref*>(data)));
  }

  static void read(Ref self, GAsyncReadyCallback next) {
    auto* in = g_io_stream_get_input_stream(G_IO_STREAM(self->socket_.get()));
    auto& buffer = self->buffer_;
    auto* cancellable = self->cancellable_.get();
    // buffer_ is a member and stays valid during the read, because the carried reference keeps the
    // connection alive.
    g_input_stream_read_async(in, buffer.data(), buffer.size(), G_PRIORITY_DEFAULT, cancellable,
                              next, carry(std::move(self)));
  }

  // The bytes read; nothing at the end of input, on an error or once stopped.
  std::optional<std::string_view> finish_read(GObject* stream, GAsyncResult* result) {
    ErrorSlot error;
    const auto count = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, error.out());
    // A count of 0 is end of input. -1 is an error, cancellation included.
    if (count <= 0) return std::nullopt;
    return std::string_view(buffer_.data(), static_cast<std::size_t>(count));
  }

  static void on_request_bytes(GObject* stream, GAsyncResult* result, gpointer data) {
    auto self = take(data);
    const auto bytes = self->finish_read(stream, result);
    // A null host means the listener is gone, so the connection simply ends.
    if (!bytes || self->shared_->host == nullptr) return;
    // Bytes accumulate in reader_ across reads. Any state other than reading sends the reader to
    // the host for an answer.
    if (self->reader_.add(*bytes) == RequestHeadReader::State::reading) {
      return read(std::move(self), on_request_bytes);
    }
    // The answer is kept as a member so its bytes stay alive during the asynchronous write.
    self->answer_ = self->shared_->host->answer_print_request(self->reader_).serialize();
    self->set_deadline(kWriteSeconds);
    auto* out = g_io_stream_get_output_stream(G_IO_STREAM(self->socket_.get()));
    const auto& answer = self->answer_;
    auto* cancellable = self->cancellable_.get();
    g_output_stream_write_all_async(out, answer.data(), answer.size(), G_PRIORITY_DEFAULT,
                                    cancellable, on_written, carry(std::move(self)));
  }

  static void on_written(GObject* stream, GAsyncResult* result, gpointer data) {
    auto self = take(data);
    ErrorSlot error;
    if (!g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, error.out())) {
      return;
    }
    self->answer_ = {};
    // Shuts down only the write side, so the client sees the end of the answer while this side can
    // still read.
    g_socket_shutdown(g_socket_connection_get_socket(self->socket_.get()), FALSE, TRUE, nullptr);
    self->set_deadline(kLingerSeconds);
    read(std::move(self), on_trailing_bytes);
  }

  static void on_trailing_bytes(GObject* stream, GAsyncResult* result, gpointer data) {
    auto self = take(data);
    const auto bytes = self->finish_read(stream, result);
    // Draining stops at end of input, on error or deadline, or past 64 KiB. With full 4096-byte
    // reads, 16 reads reach exactly 65536, which is not over the cap, and the 17th read ends it.
    if (!bytes || (self->dropped_ += bytes->size()) > kMaxDropped) return;
    read(std::move(self), on_trailing_bytes);
  }

  // Replaces any earlier timer, so at most one deadline is pending: read, then write, then linger.
  void set_deadline(unsigned seconds) {
    if (deadline_ != 0) g_source_remove(deadline_);
    deadline_ = g_timeout_add(seconds * 1000, on_deadline, this);
  }

  static gboolean on_deadline(gpointer data) {
    auto* self = static_cast<Connection*>(data);
    // The id is zeroed because returning G_SOURCE_REMOVE removes the source; the destructor must
    // not remove it a second time.
    self->deadline_ = 0;
    self->stop();
    return G_SOURCE_REMOVE;
  }

  std::shared_ptr<Shared> shared_;
  GObjectPtr<GSocketConnection> socket_;
  GObjectPtr<GCancellable> cancellable_;
  guint deadline_ = 0;
  std::array<char, 4096> buffer_{};
  RequestHeadReader reader_;
  std::string answer_;
  std::size_t dropped_ = 0;
};

PrintListener::PrintListener(const Host& host, const PrintView& view)
    : shared_(std::make_shared<Shared>()), service_(adopt(g_socket_service_new())) {
  shared_->host = &host;
  auto inet = adopt(g_inet_address_new_from_string(view.bind_host.c_str()));
  // Only a numeric address parses here; a host name is reported as unavailable.
  if (!inet) throw Unavailable("not an address: " + view.bind_host);
  auto requested = adopt(g_inet_socket_address_new(inet.get(), view.port));
  GSocketAddress* effective = nullptr;
  ErrorSlot error;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), requested.get(),
                                     G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr,
                                     &effective, error.out())) {
    throw Unavailable(error.message());
  }
  auto bound = adopt(effective);
  const auto port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));
  address_ = "http://" + view.bind_host + ":" + std::to_string(port) + "/";
  g_signal_connect(service_.get(), "incoming", G_CALLBACK(on_incoming), this);
  g_socket_service_start(service_.get());
}

// Stops accepting before clearing the host and cancelling the open connections. Those connections
// finish on later loop iterations, and they keep shared_ alive through their own references.
PrintListener::~PrintListener() {
  g_signal_handlers_disconnect_by_data(service_.get(), this);
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
  shared_->host = nullptr;
  const auto open = shared_->open;
  for (auto* connection : open) connection->stop();
}

gboolean PrintListener::on_incoming(GSocketService*, GSocketConnection* socket, GObject*,
                                    gpointer data) {
  auto* self = static_cast<PrintListener*>(data);
  // Returning TRUE claims the socket even though it is closed at once.
  if (self->shared_->open.size() >= kMaxConnections) {
    g_io_stream_close(G_IO_STREAM(socket), nullptr, nullptr);
    return TRUE;
  }
  // From here on, the connection's only owner is the reference start carries into the first read.
  Connection::start(std::make_shared<Connection>(self->shared_, socket));
  return TRUE;
}

}  // namespace tizavel::gtk
