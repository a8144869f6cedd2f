/*
 * Runs the application once and turns any exception escaping the description, construction or the
 * event loop into a single stderr message followed by an immediate exit.
 */
#include "core/start.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/application.hpp"

namespace tizavel {

void fatal(std::string_view what) {
  std::fprintf(stderr, "error while running the Tizavel application: %.*s\n",
               static_cast<int>(what.size()), what.data());
  // std::_Exit does not flush stdio buffers, so the message is flushed here first, or it could be
  // lost.
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

namespace {

template <typename Describe>
void run_described(Platform& platform, Describe describe) {
  try {
    Application app(describe(), AssetTable(embedded_assets()), platform);
    app.run();
  } catch (const std::exception& e) {
    fatal(e.what());
  } catch (...) {
    fatal("unknown error");
  }
}

}  // namespace

void start(Platform& platform) {
  run_described(platform, [] { return describe_application(); });
}

void start(Platform& platform, std::string_view print_address) {
  run_described(platform, [&] { return describe_application(print_address); });
}

}  // namespace tizavel
