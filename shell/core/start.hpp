// The start routine shared by every build of the shell.
#pragma once

#include "core/platform.hpp"

namespace tizavel {

// Builds the application description and runs it on `platform` until the
// last window is gone or the user quits. A failure to start or run ends the
// process: one message on stderr, then an abnormal exit.
void start(Platform& platform);
// The same with another print address than the build setting's (the test build).
void start(Platform& platform, std::string_view print_address);

[[noreturn]] void fatal(std::string_view what);

}  // namespace tizavel
