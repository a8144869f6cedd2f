// The shell with its test hooks: identical to `tizavel`, plus the probe that
// reports painting and runs page commands read from stdin, and with the print
// view on the test build's own address.
#include "core/start.hpp"
#include "platform/gtk/gtk_platform.hpp"
#include "platform/gtk/probe.hpp"

int main() {
  tizavel::gtk::Probe probe;
  tizavel::gtk::GtkPlatform platform(&probe);
  tizavel::start(platform, TIZAVEL_TEST_PRINT_ADDRESS);
  return 0;
}
