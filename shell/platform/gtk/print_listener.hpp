// The print view's loopback HTTP listener, on the GTK main loop (GIO's
// GSocketService): connections are read and answered asynchronously on the
// thread that runs the windows, so the shell needs no thread or lock for it.
// What to answer is the core's business (Host::answer_print_request).
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/platform.hpp"
#include "platform/gtk/gobject_ptr.hpp"

namespace tizavel::gtk {

class PrintListener {
 public:
  // The socket could not be bound (the port is taken, for one).
  struct Unavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // How long a client may take to send its request head, and to take the
  // whole answer; at most this many connections at once (more are closed
  // unanswered).
  static constexpr unsigned kReadSeconds = 5;
  static constexpr unsigned kWriteSeconds = 30;
  static constexpr std::size_t kMaxConnections = 32;

  // Listens on the view's loopback host and port; throws Unavailable.
  PrintListener(const Host& host, const PrintView& view);
  // Stops listening and ends the connections still open.
  ~PrintListener();
  PrintListener(const PrintListener&) = delete;
  PrintListener& operator=(const PrintListener&) = delete;

  // Where it listens, with the port it got: "http://127.0.0.1:1420/".
  const std::string& address() const { return address_; }

 private:
  class Connection;
  struct Shared;

  static gboolean on_incoming(GSocketService* service, GSocketConnection* socket, GObject* source,
                              gpointer self);

  std::shared_ptr<Shared> shared_;
  GObjectPtr<GSocketService> service_;
  std::string address_;
};

}  // namespace tizavel::gtk
