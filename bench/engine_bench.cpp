// One frame of the level scene with 300 dynamic bodies, against the physics step
// alone on the same bodies: the engine's own work must stay a small share.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "platform/physics/world.h"
#include "scenes/game_runner.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"

namespace {

using namespace wick;

constexpr int kBodies = 300;

Vec2 spot(int i) {
  return {-2.4f + 0.32f * static_cast<float>(i % 16), -3.0f + 0.34f * static_cast<float>(i / 16)};
}

void addBodies(Engine& e) {
  GameObject& floor = e.createObject("BenchFloor");
  floor.setPosition({0.0f, -4.2f});
  floor.addComponent<BoxCollider>(Vec2{6.0f, 0.4f});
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

void BM_LevelSceneFrame300Bodies(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "wick-bench-engine";
  Engine engine;
  engine.log().setQuiet(true);
  setUpGameEngine(engine, dir);
  _Singleton::Instance().currentLevel = 1;
  engine.loadSceneNow(kLevelScene);
  addBodies(engine);
  // Let the pile settle into a steady state of contacts first.
  for (int i = 0; i < 100; ++i) engine.runFrame(0.02f, InputState{});
  for (auto _ : state) engine.runFrame(0.02f, InputState{});  // exactly one fixed step each
  state.counters["bodies"] = static_cast<double>(engine.physics().bodyCount());
}
BENCHMARK(BM_LevelSceneFrame300Bodies)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepAlone300Bodies(benchmark::State& state) {
  physics::World w;
  physics::BodyDef fd;
  fd.type = physics::BodyType::Static;
  fd.position = {0.0f, -4.2f};
  auto floor = w.createBody(fd);
  w.addBox(floor, {0.0f, 0.0f}, {3.0f, 0.2f}, 0.0f, {});
  for (int i = 0; i < kBodies; ++i) {
    physics::BodyDef d;
    const Vec2 p = spot(i);
    d.position = {p.x, p.y};
    auto b = w.createBody(d);
    if (i % 2) {
      w.addCircle(b, {0.0f, 0.0f}, 0.14f, {});
    } else {
      w.addBox(b, {0.0f, 0.0f}, {0.13f, 0.13f}, 0.0f, {});
    }
  }
  for (int i = 0; i < 100; ++i) w.step(0.02f);
  for (auto _ : state) w.step(0.02f);
}
BENCHMARK(BM_PhysicsStepAlone300Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
