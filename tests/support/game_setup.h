#pragma once
// The one game set-up the gameplay tests share: a save directory of its own, an engine set
// up on it the way the binary sets it up, and the pages it would have opened. The fixtures
// of each test folder build on it.

#include <string>
#include <vector>

#include "app/game_runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "support/taps.h"
#include "support/temp_dir.h"

namespace wick::testing {

inline constexpr float kFrameTime = 1.0f / 60.0f;

// Only one lives at a time: the record belongs to the newest engine. The directory is
// declared first, so it goes only after the engine (and its save store) is gone.
class GameSetup {
 public:
  explicit GameSetup(const std::string& dirPrefix = "wick-test") : dir(dirPrefix) {
    engine.log().setQuiet(true);
    engine.setUrlOpener([this](const std::string& url) { opened.push_back(url); });
    setUpGameEngine(engine, dir.path());
  }
  GameSetup(const GameSetup&) = delete;
  GameSetup& operator=(const GameSetup&) = delete;

  _Singleton& record() { return _Singleton::Instance(); }
  void frames(int n, const InputState& in = {}, float dt = kFrameTime) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt, in);
  }
  // Taps a named widget or collider as a script would (a press, then the release).
  void tap(const std::string& name) { tapObject(engine, name); }

  TempDir dir;
  Engine engine;
  std::vector<std::string> opened;  // pages the game asked to open
};

}  // namespace wick::testing
