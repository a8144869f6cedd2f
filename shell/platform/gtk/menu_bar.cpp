/*
 * Builds the menu bar model and the actions it names. Application actions (about, hide, quit) live
 * on the GtkApplication as "app.*". Window actions live on each window as "win.*", so the same
 * menu entries act on the window that has focus. Menus are GMenu models split into sections, and
 * shortcuts are bound to action names on the application. The editing items forward a WebKit
 * editing command to the window's web view.
 */
#include "platform/gtk/menu_bar.hpp"

#include <webkit/webkit.h>

#include <array>

#include "platform/gtk/gobject_ptr.hpp"

namespace tizavel::gtk {
namespace {

struct MenuItem {
  // A default-constructed item, written {}, has a null label and therefore marks a section break.
  const char* label;  // nullptr starts a new section
  const char* action;
};

// Items collect in the current section until a break, which appends that section and starts a
// fresh one; the last section is appended after the loop. For example, {A},{},{B} gives two
// sections, [A] and [B].
GObjectPtr<GMenu> build_menu(std::initializer_list<MenuItem> items) {
  auto menu = adopt(g_menu_new());
  auto section = adopt(g_menu_new());
  for (const auto& item : items) {
    if (item.label == nullptr) {
      g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
      section = adopt(g_menu_new());
      continue;
    }
    g_menu_append(section.get(), item.label, item.action);
  }
  g_menu_append_section(menu.get(), nullptr, G_MENU_MODEL(section.get()));
  return menu;
}

// The dialog's parent is the active window, or none without an application. Only the identity's
// address is kept as user data, so the identity must outlive the application.
void on_about(GSimpleAction*, GVariant*, gpointer data) {
  const auto* identity = static_cast<const Identity*>(data);
  auto* app = GTK_APPLICATION(g_application_get_default());
  gtk_show_about_dialog(app != nullptr ? gtk_application_get_active_window(app) : nullptr,
                        "program-name", identity->product_name.c_str(), "version",
                        identity->version_text.c_str(), "comments", identity->description.c_str(),
                        nullptr);
}

// GTK has no "hide the application"; minimizing every window comes closest.
void on_hide(GSimpleAction*, GVariant*, gpointer data) {
  // The user data is the application itself, as passed when the actions are added in
  // install_menu_bar.
  for (auto* item = gtk_application_get_windows(GTK_APPLICATION(data)); item != nullptr;
       item = item->next) {
    gtk_window_minimize(GTK_WINDOW(item->data));
  }
}

void on_quit(GSimpleAction*, GVariant*, gpointer data) { g_application_quit(G_APPLICATION(data)); }

// Returns null when the child is not a web view, so the editing actions then do nothing.
WebKitWebView* web_view_of(gpointer window) {
  auto* child = gtk_window_get_child(GTK_WINDOW(window));
  return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

// The command is a template argument, so there is one handler function per command. A string
// literal cannot be a template argument, which is why the named constexpr arrays below exist.
template <const char* Command>
void on_editing(GSimpleAction*, GVariant*, gpointer window) {
  if (auto* view = web_view_of(window)) webkit_web_view_execute_editing_command(view, Command);
}

constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;

// Asks the window to close exactly as its close button does.
void on_close(GSimpleAction*, GVariant*, gpointer window) { gtk_window_close(GTK_WINDOW(window)); }

void on_minimize(GSimpleAction*, GVariant*, gpointer window) {
  gtk_window_minimize(GTK_WINDOW(window));
}

void on_zoom(GSimpleAction*, GVariant*, gpointer window) {
  auto* w = GTK_WINDOW(window);
  // Toggles between maximized and normal size. The fullscreen handler below works the same way.
  gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
}

void on_toggle_fullscreen(GSimpleAction*, GVariant*, gpointer window) {
  auto* w = GTK_WINDOW(window);
  gtk_window_is_fullscreen(w) ? gtk_window_unfullscreen(w) : gtk_window_fullscreen(w);
}

// Builds an entry with no parameter type and no state, so every action made from it is stateless
// and takes no argument.
constexpr GActionEntry entry(const char* name,
                             void (*activate)(GSimpleAction*, GVariant*, gpointer)) {
  return GActionEntry{name, activate, nullptr, nullptr, nullptr, {0, 0, 0}};
}

// The accelerator list must end with a null pointer. With no second accelerator, the null in the
// second slot ends the list after the first.
void set_accels(GtkApplication* app, const char* action, const char* accel,
                const char* second = nullptr) {
  const std::array<const char*, 3> accels{accel, second, nullptr};
  gtk_application_set_accels_for_action(app, action, accels.data());
}

}  // namespace

void install_menu_bar(GtkApplication* app, const Identity& identity) {
  const GActionEntry about = entry("about", on_about);
  // About gets the identity as user data, while hide and quit get the application. The const_cast
  // exists only because user data is a non-const pointer; on_about reads it as const.
  g_action_map_add_action_entries(G_ACTION_MAP(app), &about, 1, const_cast<Identity*>(&identity));
  const std::array<GActionEntry, 2> app_entries{entry("hide", on_hide), entry("quit", on_quit)};
  g_action_map_add_action_entries(G_ACTION_MAP(app), app_entries.data(), app_entries.size(), app);

  auto menubar = adopt(g_menu_new());
  auto application =
      build_menu({{"About", "app.about"}, {}, {"Hide", "app.hide"}, {}, {"Quit", "app.quit"}});
  auto file = build_menu({{"Close Window", "win.close"}});
  auto edit = build_menu({{"Undo", "win.undo"},
                          {"Redo", "win.redo"},
                          {},
                          {"Cut", "win.cut"},
                          {"Copy", "win.copy"},
                          {"Paste", "win.paste"},
                          {"Select All", "win.select-all"}});
  auto view = build_menu({{"Toggle Full Screen", "win.toggle-fullscreen"}});
  auto window = build_menu(
      {{"Minimize", "win.minimize"}, {"Zoom", "win.zoom"}, {}, {"Close Window", "win.close"}});
  // The first menu is titled with the product name rather than a fixed word.
  g_menu_append_submenu(menubar.get(), identity.product_name.c_str(),
                        G_MENU_MODEL(application.get()));
  g_menu_append_submenu(menubar.get(), "File", G_MENU_MODEL(file.get()));
  g_menu_append_submenu(menubar.get(), "Edit", G_MENU_MODEL(edit.get()));
  g_menu_append_submenu(menubar.get(), "View", G_MENU_MODEL(view.get()));
  g_menu_append_submenu(menubar.get(), "Window", G_MENU_MODEL(window.get()));
  gtk_application_set_menubar(app, G_MENU_MODEL(menubar.get()));

  // app.about and win.zoom get no shortcut. Redo is the only action bound with Shift.
  set_accels(app, "app.hide", "<Control>h");
  set_accels(app, "app.quit", "<Control>q");
  set_accels(app, "win.close", "<Control>w");
  set_accels(app, "win.undo", "<Control>z");
  set_accels(app, "win.redo", "<Shift><Control>z");
  set_accels(app, "win.cut", "<Control>x");
  set_accels(app, "win.copy", "<Control>c");
  set_accels(app, "win.paste", "<Control>v");
  set_accels(app, "win.select-all", "<Control>a");
  set_accels(app, "win.toggle-fullscreen", "F11");
  set_accels(app, "win.minimize", "<Control>m");
}

// The user data is the window itself, so each handler acts on the window whose action fired. Every
// window needs its own call for its "win.*" menu entries to work.
void add_window_actions(GtkApplicationWindow* window) {
  const std::array<GActionEntry, 10> entries{
      entry("close", on_close),
      entry("undo", on_editing<kUndo>),
      entry("redo", on_editing<kRedo>),
      entry("cut", on_editing<kCut>),
      entry("copy", on_editing<kCopy>),
      entry("paste", on_editing<kPaste>),
      entry("select-all", on_editing<kSelectAll>),
      entry("toggle-fullscreen", on_toggle_fullscreen),
      entry("minimize", on_minimize),
      entry("zoom", on_zoom),
  };
  g_action_map_add_action_entries(G_ACTION_MAP(window), entries.data(), entries.size(), window);
}

}  // namespace tizavel::gtk
