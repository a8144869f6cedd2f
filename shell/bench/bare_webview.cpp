// Benchmark baseline: the least a WebKitGTK window can be. One window with a
// web view showing a one-line page; prints "probe paint <epoch-ms> <url>" and
// "probe fcp <epoch-ms>" when that line has been painted, measured exactly as
// the shell's probe measures the interface.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

#include "bench/paint_marker.hpp"

namespace {

constexpr char kPage[] = "<p>TIZAVEL</p>";

void on_painted(WebKitUserContentManager*, JSCValue* value, gpointer) {
  const double now = static_cast<double>(g_get_real_time()) / 1000.0;
  gchar* text = jsc_value_to_string(value);
  const std::string message = text;
  g_free(text);
  const auto space = message.find(' ');
  std::printf("probe paint %.1f %s\nprobe fcp %s\n", now, message.substr(space + 1).c_str(),
              message.substr(0, space).c_str());
  std::fflush(stdout);
}

void on_activate(GtkApplication* app, gpointer) {
  auto* content = webkit_user_content_manager_new();
  auto* marker = webkit_user_script_new(
      tizavel::bench::kPaintMarkerScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, marker);
  webkit_user_script_unref(marker);
  const std::string signal =
      std::string("script-message-received::") + tizavel::bench::kPaintChannel;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_painted), nullptr);
  webkit_user_content_manager_register_script_message_handler(
      content, tizavel::bench::kPaintChannel, nullptr);

  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  g_object_unref(content);
  auto* window = gtk_application_window_new(app);
  gtk_window_set_default_size(GTK_WINDOW(window), 1100, 700);
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  webkit_web_view_load_html(view, kPage, "about:blank");
  gtk_window_maximize(GTK_WINDOW(window));
  gtk_window_present(GTK_WINDOW(window));
}

}  // namespace

int main() {
  auto* app = gtk_application_new("app.tizavel.BareWebView", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), nullptr);
  const int status = g_application_run(G_APPLICATION(app), 0, nullptr);
  g_object_unref(app);
  return status;
}
