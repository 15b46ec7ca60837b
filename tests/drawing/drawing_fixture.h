#pragma once
// A small pencil scene: the level controller (which switches the tool and keeps
// canPencil), the drawing tool exactly as the level builds it, and a static
// floor. Touches are given in world units and turned into screen pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "level/drawing_tool.h"
#include "level/level_controller.h"
#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "support/game_setup.h"

namespace wick::testing {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kFloorTop = -2.5f;

// A unique temporary directory, removed at the end.
class ScratchDir : public TempDir {
 public:
  ScratchDir() : TempDir("wick-drawing") {}
};

// A static box on the "Pieces" layer.
inline GameObject& addBlock(Engine& engine, const std::string& name, Vec2 centre, Vec2 size,
                            const std::string& tag = "Untagged") {
  GameObject& o = engine.createObject(name);
  o.tag = tag;
  o.setLayer(engine.layerIndex("Pieces"));
  o.setPosition(centre);
  o.addComponent<BoxCollider>(size);
  return o;
}

class DrawingTest : public ::testing::Test, public GameSetup {
 public:
  // Adds objects to the pencil scene before it is loaded.
  std::function<void(Engine&)> extraScene;

  DrawingTest() : GameSetup("wick-drawing") {
    engine.registerScene("PencilTest", 7, [this](Engine& e) { buildScene(e); });
  }

  // Loads the scene for a level with the pencil selected and runs until the tool
  // has set itself up. `tweak` changes the tool's scene values first.
  void start(int level = 3, float ink = 100.0f,
             const std::function<void(DrawingManager&)>& tweak = {}) {
    _Singleton& r = record();
    r.currentLevel = level;
    r.PencilRemnants = ink;
    r.canPencil = true;
    r.TutorialOn = false;
    r.DrawOn = false;
    r.Draworders = std::vector<bool>(3, false);
    r.TutorialStage = 0;
    r.GameCleared = false;
    tweak_ = tweak;
    engine.loadSceneNow("PencilTest");
    // A level starts with the breaker in hand: the pencil is picked once it is loaded.
    r.currentMenu = _Singleton::MenuSelect::Pencil;
    idle(3);
    tool = engine.find("DrawingManager")->getComponent<DrawingManager>();
    pointer = engine.find("MousePointer");
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(pointer, nullptr);
  }

  // ---- Touches (world units) ----
  InputState touch(Vec2 screen, bool began, bool held, bool ended) {
    InputState in;
    in.touch.began = began;
    in.touch.held = held;
    in.touch.ended = ended;
    in.touch.screen = screen;
    lastScreen_ = screen;
    return in;
  }
  Vec2 screenOf(Vec2 world) const { return engine.camera().worldToScreen(world); }
  void frame(const InputState& in) { engine.runFrame(kFrame, in); }
  void idle(int n = 1) {
    for (int i = 0; i < n; ++i) frame(touch(lastScreen_, false, false, false));
  }
  void pressScreen(Vec2 s) { frame(touch(s, true, true, false)); }
  void holdScreen(Vec2 s) { frame(touch(s, false, true, false)); }
  void releaseScreen(Vec2 s) { frame(touch(s, false, true, true)); }
  void press(Vec2 w) { pressScreen(screenOf(w)); }
  void hold(Vec2 w) { holdScreen(screenOf(w)); }
  void release(Vec2 w) { releaseScreen(screenOf(w)); }
  // A press at `from`, `steps` frames moving evenly to `to`, a few still frames
  // there so the pointer catches up, and the release.
  void drag(Vec2 from, Vec2 to, int steps, int settle = 6) {
    press(from);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      hold(from + (to - from) * t);
    }
    for (int i = 0; i < settle; ++i) hold(to);
    release(to);
  }
  // Follows a polyline with about `speed` world units per second.
  void dragAlong(const std::vector<Vec2>& pts, float speed, bool letGo = true) {
    press(pts.front());
    for (size_t i = 1; i < pts.size(); ++i) {
      const float len = distance(pts[i - 1], pts[i]);
      const int steps = std::max(1, static_cast<int>(std::ceil(len / (speed * kFrame))));
      for (int s = 1; s <= steps; ++s) {
        hold(pts[i - 1] + (pts[i] - pts[i - 1]) * (static_cast<float>(s) / steps));
      }
    }
    for (int i = 0; i < 6; ++i) hold(pts.back());
    if (letGo) release(pts.back());
  }

  // ---- Direct stroke building (exact point placement, no physics lag) ----
  // Puts the pointer exactly at w (its body follows at the next step).
  void placePointer(Vec2 w) { pointer->setPosition(w); }
  // Begins a stroke with the pointer at w, as a press does.
  void beginAt(Vec2 w) {
    press(w);
    placePointer(w);
  }

  GameObject* stroke(const std::string& name) const { return engine.findAny(name); }
  int strokeCount() const {
    int n = 0;
    engine.forEachObject([&](const GameObject& o) {
      if (o.tag == "DrawnObject" && o.name != "path" && !o.destroyed()) ++n;
    });
    return n;
  }

  DrawingManager* tool = nullptr;
  GameObject* pointer = nullptr;

 private:
  void buildScene(Engine& e) {
    LevelScene scene;
    GameObject& c = e.createObject("GameSystems");
    c.addComponent<AudioSource>("tap");
    GameSystems& gs = c.addComponent<GameSystems>();
    buildDrawingTool(e, scene);
    gs.DrawingManager = scene.drawingManager;
    if (tweak_) tweak_(*scene.drawingManager->getComponent<DrawingManager>());
    addBlock(e, "Floor", {0.0f, kFloorTop - 0.25f}, {5.6f, 0.5f});
    if (extraScene) extraScene(e);
  }

  std::function<void(DrawingManager&)> tweak_;
  Vec2 lastScreen_{540.0f, 200.0f};
};

}  // namespace wick::testing
