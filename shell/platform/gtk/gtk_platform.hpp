// The WebKitGTK (GTK 4) platform: windows, web views, menu bar, event loop.
#pragma once

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <exception>
#include <map>
#include <memory>
#include <string>

#include "core/platform.hpp"
#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/print_listener.hpp"

namespace tizavel::gtk {

// Lets a test build look at each web view before its first load, and learn
// where the print view is served.
class WebViewObserver {
 public:
  virtual ~WebViewObserver() = default;
  // Called once the window and its view handlers are set up, just before the view's first URI
  // load.
  virtual void web_view_created(std::string_view label, WebKitWebView* view,
                                WebKitUserContentManager* content) = 0;
  // Called only when the print listener has bound, with its http address.
  virtual void print_view_listening(std::string_view /*address*/) {}
};

class GtkPlatform final : public Platform {
 public:
  // The observer is not owned. Null means no test hooks; otherwise it must outlive the platform.
  explicit GtkPlatform(WebViewObserver* observer = nullptr) : observer_(observer) {}
  ~GtkPlatform() override;
  GtkPlatform(const GtkPlatform&) = delete;
  GtkPlatform& operator=(const GtkPlatform&) = delete;

  void run(Host& host) override;
  void run_script(std::string_view label, std::string script) override;
  void close_window(std::string_view label) override;
  std::optional<std::string> open_uri(const std::string& uri) override;

 private:
  // One per open window. Its address is the user data of every handler connected for it, so it
  // must stay alive until forget_window disconnects them.
  struct Window {
    GtkPlatform* platform = nullptr;
    std::string label;
    GtkWindow* window = nullptr;     // owned by GTK's list of toplevels
    GObjectPtr<WebKitWebView> view;  // also held by `window` while it lives
    GObjectPtr<WebKitUserContentManager> content;
  };

  void start_web_context();
  void start_print_listener();
  void create_window(const WindowSpec& spec);
  void forget_window(Window& window);
  void destroy_windows();
  Window* find(std::string_view label);
  void fail(std::exception_ptr error);

  static void on_startup(GtkApplication* app, gpointer self);
  static void on_activate(GtkApplication* app, gpointer self);
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager* content, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer window);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer window);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer window);
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer window);
  static gboolean on_close_request(GtkWindow* gtk_window, gpointer window);
  static void on_destroy(GtkWidget* widget, gpointer window);

  WebViewObserver* observer_;
  // Set by run and cleared by the destructor, so teardown makes no Host calls.
  Host* host_ = nullptr;
  GObjectPtr<GtkApplication> app_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitNetworkSession> session_;
  // Keyed by window label. std::less<> lets find look a string_view up without building a string.
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  // Destroyed before the windows at every shutdown path, because its connections read through
  // host_.
  std::unique_ptr<PrintListener> print_listener_;  // none when its port was taken
  // The first exception caught in a GLib callback, rethrown by run after the loop ends.
  std::exception_ptr failure_;
};

}  // namespace tizavel::gtk
