// The Tizavel desktop shell.
#include "core/start.hpp"
#include "platform/gtk/gtk_platform.hpp"

int main() {
  tizavel::gtk::GtkPlatform platform;
  tizavel::start(platform);
  return 0;
}
