#pragma once
// In the browser the save folder is a file system kept in the page's storage: what is
// written there lives in memory until it is flushed. persistBrowserStorage() starts that
// flush (the page runs one at a time and repeats it when more was written meanwhile);
// natively it does nothing.

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace wick {

inline void persistBrowserStorage() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({
    if (Module["persistStorage"]) Module["persistStorage"]();
  });
#endif
}

}  // namespace wick
