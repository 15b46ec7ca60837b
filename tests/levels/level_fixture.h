#pragma once
// The level scene run in-process, with touches at world points and pieces built
// from level text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "level/level_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "app/game_runner.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"

namespace wick::testing {

// A level number with a block container but no layout, no allotment and no file:
// an empty field for the tools (its fire ball is put away by the fixture).
inline constexpr int kEmptyField = 90;

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : dir_(makeDir()) {
    engine.log().setQuiet(true);
    setUpGameEngine(engine, dir_);
  }
  ~LevelTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  _Singleton& record() { return _Singleton::Instance(); }
  const std::filesystem::path& saveDir() const { return dir_; }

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
  void frames(int n, const InputState& in = {}, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.runFrame(dt, in);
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

  Engine engine;

 private:
  static std::filesystem::path makeDir() {
    static std::atomic<int> n{0};
    auto p = std::filesystem::temp_directory_path() /
             ("wick-levels-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
  }
  std::filesystem::path dir_;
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
