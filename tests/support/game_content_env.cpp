// The art, audio and render tests draw and play the game's own sprites and clips: they are
// registered before any test runs.

#include "content/content.h"

namespace {

const bool kRegistered = [] {
  wick::registerGameContent();
  return true;
}();

}  // namespace
