// The standard menu bar and the actions behind it.
#pragma once

#include <gtk/gtk.h>

#include "core/app_description.hpp"

namespace tizavel::gtk {

// Application menu (About, Hide, Quit), File, Edit, View and Window menus,
// with their keyboard shortcuts. `identity` must outlive the application.
void install_menu_bar(GtkApplication* app, const Identity& identity);

// The per-window actions the menus name ("win.close", "win.copy", ...). The
// window's child must be its web view.
void add_window_actions(GtkApplicationWindow* window);

}  // namespace tizavel::gtk
