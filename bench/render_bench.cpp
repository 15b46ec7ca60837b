// Drawing a busy level with the software renderer at the default window size
// (540 × 960): the level scene with its HUD, 100 pieces (glass and card, boxes and
// discs) and 10 pencil strokes of 100 points; with moments on, three bombs going off at
// once (flash, smoke, sparks, the shake), a pane's glints and glass dust, and the candle's
// sparks, a few frames in. The "fps" counter is frames drawn per
// second; the goal is at least 60. A software-drawn window uses fast edges (ink
// outlines and glints without edge smoothing); screenshots keep every edge smooth.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "level/moments.h"
#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/render/painter.h"
#include "platform/render/scene_renderer.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"

namespace wick {
namespace {

constexpr float kOutputScale = 0.5f;  // 1080 × 1920 virtual screen into 540 × 960 pixels

class BusyLevel {
 public:
  // moments: 0 none; 1 a blast and a pane breaking; 2 three blasts at once, two panes and
  // the candle catching.
  explicit BusyLevel(int moments = 0) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir_ = std::filesystem::temp_directory_path() /
           ("wick-render-bench-" + std::to_string(::getpid()));
    engine.log().setQuiet(true);
    setUpGameEngine(engine, dir_);
    _Singleton::Instance().currentLevel = 3;
    engine.loadSceneNow(kLevelScene);
    engine.runFrame(1.0f / 60.0f, InputState{});
    addPieces();
    addStrokes();
    if (moments > 0) addMoments(moments > 1);
  }
  ~BusyLevel() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Engine engine;

 private:
  void addPieces() {
    for (int i = 0; i < 100; ++i) {
      GameObject& o = engine.createObject("Piece" + std::to_string(i));
      const bool glass = i % 3 == 0;
      // A few cards are machine parts: striped steel with rivets.
      const bool machine = !glass && i % 10 == 2;
      o.setLayer(engine.layerIndex(glass ? "Glass" : machine ? "Engine" : "Pieces"));
      if (glass) o.tag = "Glass";
      o.setPosition(
          {-2.4f + 0.5f * static_cast<float>(i % 10), -2.5f + 0.65f * static_cast<float>(i / 10)});
      o.setRotation(0.3f * static_cast<float>(i));
      auto& s = o.addComponent<ShapeRenderer>();
      if (i % 4 == 1) {
        s.radius = 0.2f;
      } else {
        s.polygon = {
            {-0.22f, -0.12f}, {0.22f, -0.12f}, {0.25f, 0.1f}, {0.0f, 0.16f}, {-0.24f, 0.1f}};
      }
      if (glass) {
        s.fill = {0.62f, 0.82f, 0.96f, 0.42f};
        s.texture = "Glass";
      } else {
        s.fill = {0.93f, 0.84f, 0.68f, 1.0f};
        s.texture = "Solid";
      }
    }
  }
  void addStrokes() {
    for (int k = 0; k < 10; ++k) {
      GameObject& o = engine.createObject("Drawing" + std::to_string(k));
      o.setLayer(engine.layerIndex("Drawing"));
      auto& line = o.addComponent<LineRenderer>();
      line.useWorldSpace = true;
      for (int i = 0; i < 100; ++i) {
        const float t = static_cast<float>(i) / 99.0f;
        line.points.push_back({-2.5f + 5.0f * t, -2.0f + 0.6f * static_cast<float>(k) +
                                                     0.4f * std::sin(t * 9.0f + k)});
      }
      line.widthStart = line.widthEnd = 0.15f;  // the pencil's width
      line.colorStart = line.colorEnd = {0.22f, 0.2f, 0.19f, 1.0f};
    }
  }
  // A bomb going off as the bomb sets it off: its four impact effects and the moment.
  void blast(Vec2 at) {
    ObjectPool* pool = ObjectPool::find(engine, "GamePool");
    for (Vec2 off : {Vec2{0.3f, 0.0f}, Vec2{-0.3f, 0.0f}, Vec2{0.0f, 0.3f}, Vec2{0.0f, -0.5f}})
      if (pool) pool->take("ImpactEffect", at + off, 0.0f);
    blastMoment(engine, at);
  }
  void addMoments(bool all) {
    blast({0.0f, 0.5f});
    glassMoment(engine, shards(), {0.5f, 2.5f});
    if (all) {
      blast({-1.5f, 1.0f});
      blast({1.5f, 1.2f});
      glassMoment(engine, shards(), {-0.5f, 2.0f});
      candleMoment(engine, {0.0f, -1.0f});
    }
    // A few frames in: the sparks are out, the smoke swells, the world shakes.
    for (int i = 0; i < 4; ++i) engine.runFrame(1.0f / 60.0f, InputState{});
  }
  // Six shards' places for the glints (the glints need only where the shards are).
  std::vector<GameObject*> shards() {
    std::vector<GameObject*> out;
    for (int i = 0; i < 6; ++i) {
      GameObject& o = engine.createObject("Shard");
      o.setPosition(
          {-0.5f + 0.25f * static_cast<float>(i), 2.3f + 0.1f * static_cast<float>(i % 2)});
      out.push_back(&o);
    }
    return out;
  }
  std::filesystem::path dir_;
};

void BM_DrawBusyLevel(benchmark::State& state) {
  BusyLevel level(static_cast<int>(state.range(1)));
  std::string error;
  auto painter = Painter::offscreen(540, 960, &error);
  if (!painter) {
    state.SkipWithError(error.c_str());
    return;
  }
  painter->setFastEdges(state.range(0) != 0);
  SceneRenderer scene;
  DrawList list;
  // The first frame paints every sprite the scene uses; keep that out of the timing.
  scene.build(level.engine, kOutputScale, list);
  painter->paint(list, {0, 0, 540, 960}, list.background);
  for (auto _ : state) {
    scene.build(level.engine, kOutputScale, list);
    painter->paint(list, {0, 0, 540, 960}, list.background);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["commands"] = static_cast<double>(list.commands.size());
  state.counters["shake"] = level.engine.camera().shake.length();
}
BENCHMARK(BM_DrawBusyLevel)
    ->ArgNames({"fastEdges", "moments"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BuildBusyLevelDrawList(benchmark::State& state) {
  BusyLevel level;
  SceneRenderer scene;
  DrawList list;
  for (auto _ : state) {
    scene.build(level.engine, kOutputScale, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_BuildBusyLevelDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wick
