// wick: the game. `wick --help` lists the options.

#include <iostream>

#include "app/game_runner.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {

// Under Xvfb the window draws through Mesa's software driver, which is unloaded at exit
// before the leak check runs: the 112 bytes it leaves would then come from an unknown
// module that no suppression can name. Held loaded to the end, it is named and suppressed.
void keepSoftwareDriverLoaded() {
  for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"}) {
    if (dlopen(driver, RTLD_LAZY | RTLD_NODELETE)) return;
  }
}

}  // namespace
#endif

int main(int argc, char** argv) {
  std::string error;
  auto options = wick::parseArguments(argc, argv, &error);
  if (!options) {
    std::cerr << "wick: " << error << "\n";
    return 2;
  }
#if defined(__SANITIZE_ADDRESS__)
  if (!options->headless) keepSoftwareDriverLoaded();
#endif
  return wick::runGame(*options, std::cout, std::cerr);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// Leaks inside the system libraries SDL loads (display, bus, fonts) are not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libfontconfig.so\n"
         "leak:libSDL2-2.0.so\nleak:libGLX\nleak:libEGL\nleak:libGL.so\nleak:swrast_dri\nleak:"
         "libLLVM\n";
}
#endif
