/*
 * Prints test reports to stdout, one line each, and runs each stdin line as the body of an async
 * JavaScript function in the main web view. web_view_created wires up each view labelled "main". A
 * document-start paint-marker script posts to the "tizavelProbe" handler, WebKit signals feed
 * on_message, on_resource_load_started and on_load_changed, and a single GLib watch on fd 0 feeds
 * on_stdin. painted_ is shared state: once on_message sets it, resources stop being collected and
 * further paint messages are dropped.
 */
#include "platform/gtk/probe.hpp"

#include <cstdio>

#include "bench/paint_marker.hpp"

namespace tizavel::gtk {
namespace {

// Flushes after every line so that a test reading a pipe sees each report as soon as it is
// written, not when the stdio buffer fills.
void print_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string epoch_ms() {
  char stamp[32];
  // g_get_real_time counts microseconds since the epoch, so dividing by 1000 gives milliseconds
  // with one decimal: 2500 µs prints as "2.5".
  std::snprintf(stamp, sizeof stamp, "%.1f", static_cast<double>(g_get_real_time()) / 1000.0);
  return stamp;
}

// One line, whatever the text holds.
std::string single_line(std::string text) {
  for (auto& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

Probe::~Probe() {
  if (stdin_watch_ != 0) g_source_remove(stdin_watch_);
  if (stdin_ != nullptr) g_io_channel_unref(stdin_);
}

void Probe::web_view_created(std::string_view label, WebKitWebView* view,
                             WebKitUserContentManager* content) {
  if (label != "main") return;
  view_ = view;
  auto* marker =
      webkit_user_script_new(bench::kPaintMarkerScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, marker);
  webkit_user_script_unref(marker);
  g_signal_connect(content, "script-message-received::tizavelProbe", G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler(content, "tizavelProbe", nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(on_resource_load_started), this);
  // Clearing view_ when the widget is destroyed lets on_stdin answer "no web view" instead of
  // calling into a destroyed view.
  g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<Probe*>(self)->view_ = nullptr;
                   }),
                   this);

  // The stdin watch is made once, even if more than one main view is created; commands go to
  // whichever view view_ holds at the time.
  if (stdin_ == nullptr) {
    stdin_ = g_io_channel_unix_new(0);
    stdin_watch_ =
        g_io_add_watch(stdin_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_stdin, this);
  }
}

void Probe::print_view_listening(std::string_view address) {
  print_line("probe print " + std::string(address));
}

gboolean Probe::on_stdin(GIOChannel* channel, GIOCondition, gpointer data) {
  auto* self = static_cast<Probe*>(data);
  gchar* raw = nullptr;
  const auto status = g_io_channel_read_line(channel, &raw, nullptr, nullptr, nullptr);
  GCharPtr line(raw);
  // At end of input or on error the watch removes itself; zeroing stdin_watch_ keeps the
  // destructor from removing it a second time.
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    self->stdin_watch_ = 0;
    return G_SOURCE_REMOVE;
  }
  std::string body = line ? line.get() : "";
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  // Trailing CR/LF are stripped first, so a blank line, "\r\n" included, runs nothing and prints
  // nothing.
  if (body.empty()) return G_SOURCE_CONTINUE;
  if (self->view_ == nullptr) {
    print_line("probe error no web view");
    return G_SOURCE_CONTINUE;
  }
  webkit_web_view_call_async_javascript_function(self->view_, body.c_str(), -1, nullptr, nullptr,
                                                 nullptr, nullptr, on_result, self);
  return G_SOURCE_CONTINUE;
}

void Probe::on_result(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  auto* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    print_line("probe error " + single_line(error != nullptr ? error->message : "unknown"));
    if (error != nullptr) g_error_free(error);
    return;
  }
  auto owned = adopt(value);
  // An undefined result, as from a body with no return, prints as null, as does any value that
  // jsc_value_to_json cannot render.
  GCharPtr json(jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0));
  print_line("probe result " + std::string(json ? json.get() : "null"));
}

void Probe::on_message(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  auto* self = static_cast<Probe*>(data);
  if (self->painted_) return;
  self->painted_ = true;
  const auto now = epoch_ms();
  const std::string message = single_line(GCharPtr(jsc_value_to_string(value)).get());
  const auto space = message.find(' ');
  print_line("probe paint " + now + " " + message.substr(space + 1));
  print_line("probe fcp " + message.substr(0, space));
  std::string resources = "probe resources";
  for (const auto& uri : self->resources_) resources += " " + uri;
  print_line(resources);
}

void Probe::on_resource_load_started(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                     gpointer data) {
  auto* self = static_cast<Probe*>(data);
  if (self->painted_) return;
  const char* uri = webkit_web_resource_get_uri(resource);
  if (uri != nullptr) self->resources_.emplace_back(single_line(uri));
}

void Probe::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(view);
  print_line("probe load " + epoch_ms() + " " + (uri != nullptr ? uri : ""));
}

}  // namespace tizavel::gtk
