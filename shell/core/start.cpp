#include "core/start.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/application.hpp"

namespace tizavel {

void fatal(std::string_view what) {
  std::fprintf(stderr, "error while running the Tizavel application: %.*s\n",
               static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

void start(Platform& platform) {
  try {
    Application app(describe_application(), AssetTable(embedded_assets()), platform);
    app.run();
  } catch (const std::exception& e) {
    fatal(e.what());
  } catch (...) {
    fatal("unknown error");
  }
}

}  // namespace tizavel
