// Every test binary runs without a display or a sound device: SDL uses its dummy
// drivers unless a test asks for another one itself.

#include <cstdlib>

namespace {

const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace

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
