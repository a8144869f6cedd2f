// Test hooks, linked only into the test build of the shell.
//
// Prints what a test needs to stdout, one line each:
//   probe paint <epoch-ms> <url>    the first document with content painted
//   probe fcp <epoch-ms>            its first contentful paint, as the engine saw it
//   probe resources <uri>...        what the web view loaded up to that paint
//   probe load <epoch-ms> <uri>     a load finished
//   probe print <address>           the print view is served there (before any window)
//   probe result <json>             the value of a command (below)
//   probe error <message>           a command threw or rejected
// and reads commands from stdin, one per line: the body of an async
// JavaScript function run in the main window's page ("return document.title").
#pragma once

#include <string>
#include <vector>

#include "platform/gtk/gtk_platform.hpp"

namespace tizavel::gtk {

class Probe final : public WebViewObserver {
 public:
  Probe() = default;
  ~Probe() override;
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  void web_view_created(std::string_view label, WebKitWebView* view,
                        WebKitUserContentManager* content) override;
  void print_view_listening(std::string_view address) override;

 private:
  static gboolean on_stdin(GIOChannel* channel, GIOCondition condition, gpointer self);
  static void on_message(WebKitUserContentManager*, JSCValue* value, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_result(GObject* view, GAsyncResult* result, gpointer self);
  static void on_resource_load_started(WebKitWebView* view, WebKitWebResource* resource,
                                       WebKitURIRequest* request, gpointer self);

  WebKitWebView* view_ = nullptr;  // the main window's web view, owned by its window
  GIOChannel* stdin_ = nullptr;
  guint stdin_watch_ = 0;
  bool painted_ = false;
  std::vector<std::string> resources_;
};

}  // namespace tizavel::gtk
