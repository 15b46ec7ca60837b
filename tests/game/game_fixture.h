#pragma once
// A game engine set up as the binary runs it, with a save directory of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "support/game_setup.h"

namespace wick::testing {

class GameTest : public ::testing::Test, public GameSetup {
 protected:
  void loadLevel(int level) {
    record().currentLevel = level;
    engine.loadSceneNow(kLevelScene);
  }
};

}  // namespace wick::testing
