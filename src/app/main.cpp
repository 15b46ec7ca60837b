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

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <memory>

namespace {

// In the browser the page's frame callback drives the game; the run lives between calls.
std::unique_ptr<wick::GameRun> browserRun;
bool firstFrameShown = false;

// Tells the page that the run is over (the frames asked for are done, or it could not start).
void tellPageEnded(int code) {
  std::cout.flush();
  std::cerr.flush();
  EM_ASM(
      {
        if (Module["gameEnded"]) Module["gameEnded"]($0);
      },
      code);
}

// The time spent on the game's own work (input, steps, drawing), told to the page each
// second of frames so that it can say how many frames a second the work would allow.
double workMs = 0;
int workFrames = 0;

void browserFrame() {
  const double begun = emscripten_get_now();
  const bool more = browserRun->frame();
  workMs += emscripten_get_now() - begun;
  if (++workFrames == 60) {
    EM_ASM(
        {
          if (Module["frameWork"]) Module["frameWork"]($0, $1);
        },
        workMs, workFrames);
    workMs = 0;
    workFrames = 0;
  }
  if (!more) {
    const int code = browserRun->finish();
    browserRun.reset();
    emscripten_cancel_main_loop();
    tellPageEnded(code);
    return;
  }
  if (!firstFrameShown) {
    firstFrameShown = true;
    EM_ASM({
      if (Module["firstFrame"]) Module["firstFrame"]();
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = wick::parseArguments(argc, argv, &error);
  if (!options) {
    std::cerr << "wick: " << error << "\n";
    tellPageEnded(2);
    return 2;
  }
  int code = 0;
  browserRun = wick::GameRun::start(*options, std::cout, std::cerr, code);
  if (!browserRun) {
    tellPageEnded(code);
    return code;
  }
  // The browser calls a frame whenever it paints; the game's fixed step is unchanged.
  emscripten_set_main_loop(browserFrame, 0, false);
  return 0;
}
#else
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
#endif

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
