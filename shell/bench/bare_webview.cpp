// Benchmark baseline: the least a WebKitGTK window can be. One window with a
// web view showing a one-line page; prints "probe paint <epoch-ms> <url>" when
// that line has been painted (measured the same way as the shell's probe).
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

namespace {

constexpr char kPage[] = "<p>TIZAVEL</p>";

constexpr char kPaintMarker[] = R"JS((function () {
  function rendered() { return !!document.body && document.body.childElementCount > 0; }
  function report() {
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        window.webkit.messageHandlers.bench.postMessage(location.href);
      });
    });
  }
  if (rendered()) return report();
  var observer = new MutationObserver(function () {
    if (rendered()) { observer.disconnect(); report(); }
  });
  observer.observe(document, { childList: true, subtree: true });
})();
)JS";

void on_painted(WebKitUserContentManager*, JSCValue*, gpointer) {
  std::printf("probe paint %.1f about:blank\n", static_cast<double>(g_get_real_time()) / 1000.0);
  std::fflush(stdout);
}

void on_activate(GtkApplication* app, gpointer) {
  auto* content = webkit_user_content_manager_new();
  auto* marker =
      webkit_user_script_new(kPaintMarker, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, marker);
  webkit_user_script_unref(marker);
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_painted), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "bench", nullptr);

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
