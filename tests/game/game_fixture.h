#pragma once
// A game engine set up as the binary runs it, with a save directory of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "app/game_runner.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "support/taps.h"
#include "support/temp_dir.h"

namespace wick::testing {

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    engine.log().setQuiet(true);
    engine.setUrlOpener([this](const std::string& url) { opened.push_back(url); });
    setUpGameEngine(engine, dir.path());
  }
  _Singleton& record() { return _Singleton::Instance(); }
  void loadLevel(int level) {
    record().currentLevel = level;
    engine.loadSceneNow(kLevelScene);
  }
  void frames(int n, const InputState& in = {}) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f, in);
  }
  // Taps a named widget or collider as a script would.
  void tap(const std::string& name) { tapObject(engine, name); }

  TempDir dir;
  Engine engine;
  std::vector<std::string> opened;
};

}  // namespace wick::testing
