// The benchmarks paint and synthesize the game's own sprites and clips: they are registered
// before any benchmark runs.

#include "content/content.h"

namespace {

const bool kRegistered = [] {
  wick::registerGameContent();
  return true;
}();

}  // namespace
