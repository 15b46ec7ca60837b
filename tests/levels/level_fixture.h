#pragma once
// The level scene run in-process, with touches at world points and pieces built
// from level text.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level/level_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "support/game_setup.h"

namespace wick::testing {

// A level number with a block container but no layout, no allotment and no file:
// an empty field for the tools (its fire ball is put away by the fixture).
inline constexpr int kEmptyField = 90;

class LevelTest : public ::testing::Test, public GameSetup {
 protected:
  LevelTest() : GameSetup("wick-levels") {}

  const std::filesystem::path& saveDir() const { return dir.path(); }

  // Loads a level and runs its first frame (every start step has run after it).
  void load(int level) {
    record().currentLevel = level;
    engine.loadSceneNow(kLevelScene);
    frames(1);
  }
  // The empty field with the fire ball and the candle out of the way.
  void loadEmptyField() {
    load(kEmptyField);
    engine.find("FireBall")->setActive(false);
    engine.find("Candle")->setActive(false);
  }
  InputState touchAt(Vec2 world, bool began, bool ended) {
    InputState in;
    in.touch.began = began;
    in.touch.held = true;
    in.touch.ended = ended;
    in.touch.screen = engine.camera().worldToScreen(world);
    return in;
  }
  void press(Vec2 world) { frames(1, touchAt(world, true, false)); }
  void release(Vec2 world) { frames(1, touchAt(world, false, true)); }
  // A press and a release one frame apart, at two points.
  void tap(Vec2 pressAt, Vec2 releaseAt) {
    press(pressAt);
    release(releaseAt);
  }
  void tap(Vec2 at) { tap(at, at); }

  // Builds pieces from level text into a new element of the level area.
  std::vector<GameObject*> addPieces(const std::string& text) {
    std::string error;
    auto data = parseLevel(text, "test", 0, &error);
    EXPECT_TRUE(data) << error;
    if (!data) return {};
    GameObject* area = engine.findAny("LevelArea");
    GameObject& element = engine.createObject("TestElement", area);
    return buildPieces(engine, element, *data);
  }
};

// Active objects of a name.
inline std::vector<GameObject*> activeNamed(Engine& e, const std::string& name) {
  std::vector<GameObject*> out;
  e.forEachObject([&](GameObject& o) {
    if (o.name == name && o.activeInHierarchy() && !o.destroyed()) out.push_back(&o);
  });
  return out;
}

}  // namespace wick::testing
