// The boundary between the shell's own logic and the operating system's
// windowing and web view. One implementation per system (WebKitGTK here).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/app_description.hpp"
#include "core/bridge.hpp"
#include "core/http.hpp"
#include "core/request.hpp"

namespace tizavel {

// What the platform asks of the shell while it runs.
class Host {
 public:
  virtual ~Host() = default;

  virtual const AppDescription& description() const = 0;

  // A request for the application origin (an absolute URI).
  virtual Response serve(std::string_view uri) const = 0;

  // A request that reached the print view's loopback listener.
  virtual HttpResponse answer_print_request(const RequestHeadReader& request) const = 0;

  // The script every document of window `label` runs at document start.
  virtual std::string document_start_script(std::string_view label) const = 0;

  // A bridge call from the document shown in window `label`, whose address
  // is `page_uri`.
  virtual BridgeReply on_message(std::string_view label, std::string_view page_uri,
                                 std::string_view message) = 0;

  // Whether the top document of window `label` may navigate to `uri`.
  virtual bool allows_navigation(std::string_view label, std::string_view uri) const = 0;

  // The user asked to close window `label` (close button, Close Window).
  // True: the window stays open, the page was told and closes it itself.
  // `page_responsive` is false when the window's page has stopped answering.
  virtual bool on_close_requested(std::string_view label, bool page_responsive) = 0;

  // Window `label` shows a new document, or none (window gone, page crashed).
  virtual void on_document_replaced(std::string_view label) = 0;
};

// What the shell asks of the platform.
class Platform {
 public:
  virtual ~Platform() = default;

  // Starts the print view's loopback listener (when its port is taken the
  // program runs without it, saying so in one line on stderr), installs the
  // menu bar, creates every window of the description in order with its web
  // view and entry document, and runs the event loop until the last window
  // is gone or the user quits. Throws StartError on failure.
  virtual void run(Host& host) = 0;

  // Runs a script in the page of window `label`.
  virtual void run_script(std::string_view label, std::string script) = 0;

  // Closes window `label` without asking the page.
  virtual void close_window(std::string_view label) = 0;

  // Opens an address with the system's default handler; the error's text
  // when that fails.
  virtual std::optional<std::string> open_uri(const std::string& uri) = 0;
};

}  // namespace tizavel
