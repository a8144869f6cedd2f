/*
 * Drives the GTK application. run checks the identifier, opens the display, sets up one web
 * context and network session shared by all views, connects the startup and activate handlers,
 * starts the print listener, and then blocks in the event loop. Each window in the description
 * gets a heap-allocated Window record, keyed by label in windows_, and the record's address is the
 * user data of all its signal handlers. forget_window disconnects those handlers and then erases
 * the record. Callbacks turn WebKit events into Host calls. Exceptions caught inside GLib
 * callbacks are stored by fail and rethrown from run once the loop has ended.
 */
#include "platform/gtk/gtk_platform.hpp"

#include <cstdio>

#include "core/page_scripts.hpp"
#include "platform/gtk/menu_bar.hpp"

namespace tizavel::gtk {
namespace {

// Joins the base folder and the identifier into one path and copies GLib's buffer into the result
// before it is g_free'd. For example, base "/d" and identifier "a.b" give "/d/a.b".
std::string user_dir(const char* base, const std::string& identifier) {
  GCharPtr path(g_build_filename(base, identifier.c_str(), nullptr));
  return path.get();
}

// A GBytes that owns the string it points into.
GBytesPtr bytes_from(std::string text) {
  // The string is heap-allocated so its buffer stays at a fixed address while GBytes points into
  // it. The free function deletes the string when GLib drops the last reference. Ownership is
  // released only after g_bytes_new_with_free_func has taken it.
  auto owned = std::make_unique<std::string>(std::move(text));
  auto* raw = owned.get();
  GBytesPtr bytes(g_bytes_new_with_free_func(
      raw->data(), raw->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, raw));
  owned.release();
  return bytes;
}

}  // namespace

// The listener goes first because its connections read through host_. host_ is cleared before
// destroy_windows so that forget_window makes no Host calls during teardown.
GtkPlatform::~GtkPlatform() {
  print_listener_.reset();
  host_ = nullptr;
  destroy_windows();
}

void GtkPlatform::destroy_windows() {
  while (!windows_.empty()) {
    auto& window = *windows_.begin()->second;
    // The GtkWindow pointer is copied before the destroy call, because on_destroy frees the record
    // that `window` refers to.
    auto* gtk_window = window.window;
    gtk_window_destroy(gtk_window);  // runs on_destroy, which forgets the window
    // If destroying did not reach on_destroy, the front record still names the same window.
    // Forgetting it here is what lets the loop end.
    if (!windows_.empty() && windows_.begin()->second->window == gtk_window) {
      forget_window(window);  // already destroyed earlier: forget it here
    }
  }
}

// The order matters: host_ is set before anything reads the description, GTK is initialised before
// any GTK or WebKit object exists, and the web context exists before activate creates views.
void GtkPlatform::run(Host& host) {
  host_ = &host;
  const auto& identity = host.description().identity;
  if (!g_application_id_is_valid(identity.identifier.c_str())) {
    throw StartError("invalid application identifier \"" + identity.identifier + "\"");
  }
  if (!gtk_init_check()) throw StartError("cannot open a display for the window");
  start_web_context();

  // With G_APPLICATION_NON_UNIQUE, each launch runs its own instance instead of handing off to one
  // that is already running.
  app_ = adopt(gtk_application_new(identity.identifier.c_str(), G_APPLICATION_NON_UNIQUE));
  g_set_application_name(identity.product_name.c_str());
  g_signal_connect(app_.get(), "startup", G_CALLBACK(on_startup), this);
  g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
  start_print_listener();
  // No arguments are passed, so GLib parses no command-line options. The call blocks until the
  // application quits or its last window is gone.
  const int status = g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
  print_listener_.reset();
  destroy_windows();  // after Quit, windows are still open
  // A failure stored by fail takes precedence over the loop's exit status.
  if (failure_) std::rethrow_exception(failure_);
  if (status != 0) throw StartError("the event loop ended with status " + std::to_string(status));
}

// The scheme handler gets `this` with no destroy notify; context_ is a member, so it is released
// together with the platform. Marking the scheme as secure and CORS-enabled gives pages from the
// custom scheme the treatment WebKit would otherwise reserve for built-in secure schemes.
void GtkPlatform::start_web_context() {
  const auto& description = host_->description();
  const auto& identifier = description.identity.identifier;
  // Persistent storage (local storage among it) lives in the user's data folder.
  session_ =
      adopt(webkit_network_session_new(user_dir(g_get_user_data_dir(), identifier).c_str(),
                                       user_dir(g_get_user_cache_dir(), identifier).c_str()));
  context_ = adopt(webkit_web_context_new());
  webkit_web_context_register_uri_scheme(context_.get(), description.scheme.c_str(),
                                         on_scheme_request, this, nullptr);
  auto* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, description.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, description.scheme.c_str());
}

// The program is useful without the print view: a taken port is reported, not fatal.
void GtkPlatform::start_print_listener() {
  try {
    // The observer hears only about a listener that actually bound, and its address carries the
    // port that was really used.
    print_listener_ = std::make_unique<PrintListener>(*host_, host_->description().print_view);
  } catch (const PrintListener::Unavailable& e) {
    std::fprintf(stderr, "Tizavel: the print view is not available: %s\n", e.what());
    std::fflush(stderr);
    return;
  }
  if (observer_ != nullptr) observer_->print_view_listening(print_listener_->address());
}

// Only the first failure is kept. Quitting makes g_application_run return so that run can rethrow
// it. Before app_ exists, nothing is quit.
void GtkPlatform::fail(std::exception_ptr error) {
  if (!failure_) failure_ = std::move(error);
  if (app_) g_application_quit(G_APPLICATION(app_.get()));
}

void GtkPlatform::on_startup(GtkApplication* app, gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  try {
    // install_menu_bar keeps only the identity's address, and that identity lives in the host's
    // description for the whole run.
    install_menu_bar(app, self->host_->description().identity);
  } catch (...) {
    self->fail(std::current_exception());
  }
}

void GtkPlatform::on_activate(GtkApplication*, gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  if (!self->windows_.empty()) return;  // activated again: the windows exist
  try {
    for (const auto& spec : self->host_->description().windows) self->create_window(spec);
  } catch (...) {
    self->fail(std::current_exception());
  }
}

// Everything is wired before the first load: bridge script, message channel and handlers. That way
// the first document already has them. The record enters windows_ before loading, so find(label)
// works for anything triggered by that load.
void GtkPlatform::create_window(const WindowSpec& spec) {
  const auto& description = host_->description();
  auto entry = std::make_unique<Window>();
  auto* w = entry.get();
  w->platform = this;
  w->label = spec.label;

  w->content = adopt(webkit_user_content_manager_new());
  // The script is injected at document start in the top frame only, so it runs before the page's
  // own scripts in every document this view loads.
  const auto script_source = host_->document_start_script(spec.label);
  auto* user_script =
      webkit_user_script_new(script_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(w->content.get(), user_script);
  webkit_user_script_unref(user_script);
  const std::string channel(kBridgeChannel);
  // The detailed signal name limits this handler to the bridge channel. It is connected before the
  // channel is registered, so no early message is missed.
  g_signal_connect(w->content.get(), ("script-message-with-reply-received::" + channel).c_str(),
                   G_CALLBACK(on_script_message), w);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          w->content.get(), channel.c_str(), nullptr)) {
    throw StartError("cannot register the bridge's message channel");
  }

  // retain sinks the new view's floating reference. w->view therefore owns one reference, and the
  // window holds another once the view is its child.
  w->view = retain(WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "network-session",
                   session_.get(), "user-content-manager", w->content.get(), nullptr)));
  auto* view = w->view.get();
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), w);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), w);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), w);

  auto* window = gtk_application_window_new(app_.get());
  if (window == nullptr) throw StartError("cannot create the window \"" + spec.label + "\"");
  w->window = GTK_WINDOW(window);
  gtk_window_set_title(w->window, spec.title.c_str());
  gtk_window_set_default_size(w->window, spec.width, spec.height);
  gtk_window_set_resizable(w->window, spec.resizable);
  gtk_window_set_decorated(w->window, spec.decorations);
  gtk_window_set_deletable(w->window, spec.closable);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), TRUE);
  gtk_window_set_child(w->window, GTK_WIDGET(view));
  // add_window_actions needs the window's child to be the web view, which the previous line has
  // just set.
  add_window_actions(GTK_APPLICATION_WINDOW(window));
  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), w);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), w);
  // Handlers above were given `w`, whose address stays fixed because the record is heap-allocated
  // and only the unique_ptr moves into the map.
  windows_.emplace(spec.label, std::move(entry));

  if (observer_ != nullptr) observer_->web_view_created(spec.label, view, w->content.get());

  const auto uri = description.origin + "/";
  webkit_web_view_load_uri(view, uri.c_str());
  if (spec.maximized) gtk_window_maximize(w->window);
  if (spec.fullscreen) gtk_window_fullscreen(w->window);
  if (spec.visible) {
    // Presenting shows and raises the window, and keyboard focus goes to the page. Otherwise the
    // window is only made visible.
    if (spec.focus) {
      gtk_window_present(w->window);
      gtk_widget_grab_focus(GTK_WIDGET(view));
    } else {
      gtk_widget_set_visible(window, TRUE);
    }
  }
}

GtkPlatform::Window* GtkPlatform::find(std::string_view label) {
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// Handlers are disconnected first so none can fire with the record about to be freed. The label is
// copied because erase destroys `window`, its label included, and drops the view and content
// references.
void GtkPlatform::forget_window(Window& window) {
  g_signal_handlers_disconnect_by_data(window.content.get(), &window);
  g_signal_handlers_disconnect_by_data(window.view.get(), &window);
  g_signal_handlers_disconnect_by_data(window.window, &window);
  const std::string label = window.label;
  windows_.erase(label);  // `window` is gone from here on
  if (host_ != nullptr) host_->on_document_replaced(label);
}

// An unknown label does nothing. The script's result and any error are ignored, since no callback
// is given.
void GtkPlatform::run_script(std::string_view label, std::string script) {
  if (auto* w = find(label)) {
    webkit_web_view_evaluate_javascript(w->view.get(), script.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

void GtkPlatform::close_window(std::string_view label) {
  if (find(label) == nullptr) return;
  // Destroy once the current bridge call has been answered.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* request = static_cast<std::pair<GtkPlatform*, std::string>*>(data);
        if (auto* w = request->first->find(request->second)) gtk_window_destroy(w->window);
        return G_SOURCE_REMOVE;
      },
      std::make_unique<std::pair<GtkPlatform*, std::string>>(this, std::string(label)).release(),
      [](gpointer data) { delete static_cast<std::pair<GtkPlatform*, std::string>*>(data); });
}

// Returns nothing on success, otherwise an error text. A launch context from the default display
// is passed when there is one; otherwise none is passed.
std::optional<std::string> GtkPlatform::open_uri(const std::string& uri) {
  auto* display = gdk_display_get_default();
  auto context = display != nullptr
                     ? adopt(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)))
                     : GObjectPtr<GAppLaunchContext>();
  ErrorSlot error;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), context.get(), error.out())) {
    return error ? error.message() : std::string("no program to open it");
  }
  return std::nullopt;
}

void GtkPlatform::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<GtkPlatform*>(data);
  auto response = self->host_->serve(webkit_uri_scheme_request_get_uri(request));
  // The length is taken before the body is moved into GBytes, because the moved-from string can no
  // longer be relied on for its size.
  const auto length = static_cast<gint64>(response.body.size());
  auto bytes = bytes_from(std::move(response.body));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto reply = adopt(webkit_uri_scheme_response_new(stream.get(), length));
  webkit_uri_scheme_response_set_status(reply.get(), response.status, nullptr);
  webkit_uri_scheme_response_set_content_type(reply.get(), response.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

// Returning TRUE tells WebKit the reply is handled. A successful answer must be JSON text, since
// it is parsed in the page's own JavaScript context. A failed answer's value becomes the error
// message. The host also gets the page URI, or an empty string when the view has none.
gboolean GtkPlatform::on_script_message(WebKitUserContentManager*, JSCValue* value,
                                        WebKitScriptMessageReply* reply, gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (!jsc_value_is_string(value)) {
    webkit_script_message_reply_return_error_message(reply,
                                                     "malformed bridge message: not a JSON text");
    return TRUE;
  }
  GCharPtr text(jsc_value_to_string(value));
  const char* page_uri = webkit_web_view_get_uri(w->view.get());
  const auto answer =
      w->platform->host_->on_message(w->label, page_uri != nullptr ? page_uri : "", text.get());
  if (answer.ok) {
    auto result =
        adopt(jsc_value_new_from_json(jsc_value_get_context(value), answer.value.c_str()));
    webkit_script_message_reply_return_value(reply, result.get());
  } else {
    webkit_script_message_reply_return_error_message(reply, answer.value.c_str());
  }
  return TRUE;
}

void GtkPlatform::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* w = static_cast<Window*>(data);
  // From the commit on, the window shows the new document; the old one's
  // listeners are gone with it.
  if (event == WEBKIT_LOAD_COMMITTED) w->platform->host_->on_document_replaced(w->label);
}

gboolean GtkPlatform::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer data) {
  // Only navigation actions are put to the host. Returning FALSE leaves other decision types,
  // including new-window actions, and URI-less requests to WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* w = static_cast<Window*>(data);
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr || w->platform->host_->allows_navigation(w->label, uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A crashed or killed web process is reported to the host the same way as a replaced document.
void GtkPlatform::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                            gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->platform->host_->on_document_replaced(w->label);
}

gboolean GtkPlatform::on_close_request(GtkWindow*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  const bool responsive = webkit_web_view_get_is_web_process_responsive(w->view.get());
  // TRUE from close-request keeps the window open, so a true answer from the host cancels the
  // close.
  return w->platform->host_->on_close_requested(w->label, responsive) ? TRUE : FALSE;
}

// forget_window frees `w`, so nothing may use it after this call.
void GtkPlatform::on_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->platform->forget_window(*w);
}

}  // namespace tizavel::gtk
