// One frame of the level scene with 300 dynamic bodies: the time inside the physics
// step and the engine's own work around it (which must stay a small share).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/game_runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"

namespace {

using namespace wick;

constexpr int kBodies = 300;

// The pile stands in a walled bin beside the level's own pieces, so that the two
// never meet and the pile stays the same from run to run.
constexpr float kBinX = 20.0f;

Vec2 spot(int i) {
  return {kBinX - 2.4f + 0.32f * static_cast<float>(i % 16),
          -3.0f + 0.34f * static_cast<float>(i / 16)};
}

void addBodies(Engine& e) {
  GameObject& floor = e.createObject("BenchFloor");
  floor.setPosition({kBinX, -4.2f});
  floor.addComponent<BoxCollider>(Vec2{6.0f, 0.4f});
  for (float side : {-3.1f, 3.1f}) {
    GameObject& wall = e.createObject("BenchWall");
    wall.setPosition({kBinX + side, 0.0f});
    wall.addComponent<BoxCollider>(Vec2{0.2f, 9.0f});
  }
  for (int i = 0; i < kBodies; ++i) {
    GameObject& o = e.createObject("Body" + std::to_string(i));
    o.setPosition(spot(i));
    o.setLayer(e.layerIndex("Pieces"));
    o.addComponent<RigidBody>();
    if (i % 2) {
      o.addComponent<CircleCollider>(0.14f);
    } else {
      o.addComponent<BoxCollider>(Vec2{0.26f, 0.26f});
    }
  }
}

// The level scene with the bodies piled on a floor, settled for two seconds.
struct BusyLevel {
  Engine engine;
  BusyLevel() {
    engine.log().setQuiet(true);
    setUpGameEngine(engine, std::filesystem::temp_directory_path() / "wick-bench-engine");
    _Singleton::Instance().currentLevel = 1;
    engine.loadSceneNow(kLevelScene);
    addBodies(engine);
    for (int i = 0; i < 100; ++i) engine.runFrame(0.02f, InputState{});
  }
};

void BM_LevelSceneFrame300Bodies(benchmark::State& state) {
  BusyLevel level;
  const double stepBefore = level.engine.physicsBridge().stepSeconds();
  const auto started = std::chrono::steady_clock::now();
  for (auto _ : state) level.engine.runFrame(0.02f, InputState{});  // exactly one fixed step each
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double step = level.engine.physicsBridge().stepSeconds() - stepBefore;
  const double frames = static_cast<double>(state.iterations());
  state.counters["bodies"] = static_cast<double>(level.engine.physics().bodyCount());
  state.counters["step_us"] = step / frames * 1e6;
  state.counters["engine_us"] = (total - step) / frames * 1e6;
  // The engine's own work as a share of the physics step (goal: under 15 %).
  state.counters["engine_share_pct"] = 100.0 * (total - step) / step;
}
BENCHMARK(BM_LevelSceneFrame300Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
