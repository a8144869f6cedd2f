// The start routine shared by every build of the shell.
#pragma once

#include "core/platform.hpp"

namespace tizavel {

// Builds the application description and runs it on `platform` until the
// last window is gone or the user quits. A failure to start or run ends the
// process: one message on stderr, then an abnormal exit.
void start(Platform& platform);

[[noreturn]] void fatal(std::string_view what);

}  // namespace tizavel
