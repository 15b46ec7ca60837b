// The pencil. Goals:
//   - adding one point to a stroke of 100 points: under 20 us (median), and the
//     300-point figure within 2x of the 10-point one (the cost must not grow with
//     the stroke);
//   - finishing a 100-point stroke (release to dynamic body): under 100 us;
//   - 500 finished strokes alive in one level: no crash, frames under 5 ms.
// Medians are reported as the counter median_us; the benchmark's own time is the
// mean of the timed part.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "content/content.h"
#include "level/drawing_tool.h"
#include "level/level_controller.h"
#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "platform/physics/world.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"

namespace wick {
namespace {

using bench::addBox;
using bench::Clock;
using bench::median;
using bench::microseconds;

// The level controller, the drawing tool as the level builds it, and a box of
// floor and walls to catch strokes.
class PencilBench {
 public:
  // Field: 0 a floor, 1 a walled box, 2 a level-like field of four shelves with
  // open sides (what slides off falls out of the level).
  explicit PencilBench(int field = 0) {
    engine.log().setQuiet(true);
    installGameLayers(engine);
    engine.registerScene("PencilBench", 7, [field](Engine& e) {
      LevelScene scene;
      GameObject& c = e.createObject("GameSystems");
      GameSystems& gs = c.addComponent<GameSystems>();
      buildDrawingTool(e, scene);
      gs.DrawingManager = scene.drawingManager;
      if (field == 2) {
        addBox(e, {-1.5f, 2.0f}, {1.6f, 0.2f});
        addBox(e, {1.4f, 1.0f}, {1.8f, 0.2f});
        addBox(e, {-1.0f, -0.8f}, {2.2f, 0.2f});
        addBox(e, {1.2f, -2.2f}, {1.6f, 0.2f});
        return;
      }
      addBox(e, {0.0f, -3.0f}, {6.0f, 0.4f});
      if (field == 1) {
        addBox(e, {-2.9f, 10.0f}, {0.2f, 26.0f});
        addBox(e, {2.9f, 10.0f}, {0.2f, 26.0f});
      }
    });
    _Singleton& r = _Singleton::Instance();
    r.currentLevel = 3;
    r.currentMenu = _Singleton::MenuSelect::Pencil;
    r.PencilRemnants = 1e9f;
    r.TutorialOn = false;
    engine.loadSceneNow("PencilBench");
    idle(3);
    tool = engine.find("DrawingManager")->getComponent<DrawingManager>();
    pointer = engine.find("MousePointer");
  }

  InputState touch(Vec2 world, bool began, bool held, bool ended) {
    InputState in;
    in.touch = {began, held, ended, engine.camera().worldToScreen(world)};
    return in;
  }
  void idle(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0f / 60.0f, InputState{});
  }
  // A press frame that begins a stroke at w, with the pointer placed exactly.
  void begin(Vec2 w) {
    engine.runFrame(1.0f / 60.0f, touch(w, true, true, false));
    pointer->setPosition(w);
  }
  void addPoint(Vec2 w) {
    pointer->setPosition(w);
    tool->DrawVisibleLine();
  }

  Engine engine;
  DrawingManager* tool = nullptr;
  GameObject* pointer = nullptr;
};

// A gently winding stroke: point i of a path with steps just over the spacing.
Vec2 windingPoint(int i) {
  const float t = static_cast<float>(i) * 0.1f;
  return {-2.0f + 0.6f * std::sin(t * 0.37f) + 0.03f * static_cast<float>(i % 140),
          3.5f - 0.08f * static_cast<float>(i / 140) + 0.5f * std::sin(t)};
}

// ---- Adding one point to a stroke of N points ----

void BM_AddPointToStroke(benchmark::State& state) {
  PencilBench b;
  const int n = static_cast<int>(state.range(0));
  b.tool->verticesDistance = 0.0f;
  b.begin(windingPoint(0));
  for (int i = 1; i < n; ++i) {
    b.addPoint(windingPoint(i));
    b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
  }
  DrawingManager& t = *b.tool;
  std::vector<double> samples;
  const std::vector<Vec2> outline = t.newVerticies2;
  const float length = t.lineLength;
  const Vec2 next = windingPoint(n);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.addPoint(next);
    const auto t1 = Clock::now();
    const double us = microseconds(t1 - t0);
    samples.push_back(us);
    state.SetIterationTime(us * 1e-6);
    // Back to N points for the next round (the physics layer swaps the last quads back).
    t.newVerticies.pop_back();
    t.newVerticies_.pop_back();
    --t.posCount;
    t.pathLineRenderer->setPositionCount(t.posCount + 1);
    t.lineLength = length;
    t.pathPolygonCollider->setPath(outline);
    // The game steps the world between points, which also empties the physics
    // library's queue of moved shapes (left to grow, every shape change would
    // crawl through it).
    b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
  }
  state.counters["median_us"] = median(samples);
  state.counters["points"] = static_cast<double>(t.newVerticies.size());
}
BENCHMARK(BM_AddPointToStroke)->Arg(10)->Arg(100)->Arg(300)->Iterations(20000)->UseManualTime();

// Where the cost of one point goes: building the outline, handing it to the
// polygon collider (which keeps its own copy and a body-space copy), and the
// physics world's part alone (comparing rungs, replacing the last quads).
void BM_AddPointParts(benchmark::State& state) {
  PencilBench b;
  const int n = static_cast<int>(state.range(0));
  b.tool->verticesDistance = 0.0f;
  b.begin(windingPoint(0));
  for (int i = 1; i < n; ++i) {
    b.addPoint(windingPoint(i));
    b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
  }
  DrawingManager& t = *b.tool;
  std::vector<Vec2> shorter = t.newVerticies;
  std::vector<Vec2> longer = shorter;
  longer.push_back(windingPoint(n));
  StrokeOutline outline;
  float angle = 0.0f;
  std::vector<Vec2> out;
  std::vector<Vec2> shortOutline;
  outline.build(shorter, t.widthStart, t.widthEnd, StrokeOutline::Form::Drawing, angle,
                shortOutline);
  outline.build(longer, t.widthStart, t.widthEnd, StrokeOutline::Form::Drawing, angle, out);
  std::vector<physics::Vec2> worldShort, worldLong;
  for (Vec2 v : shortOutline) worldShort.push_back({v.x, v.y});
  for (Vec2 v : out) worldLong.push_back({v.x, v.y});
  physics::World& world = b.engine.physics();
  const physics::ColliderId id = t.pathPolygonCollider->colliderId();
  std::vector<double> build, collider, worldOnly;
  for (auto _ : state) {
    outline.build(shorter, t.widthStart, t.widthEnd, StrokeOutline::Form::Drawing, angle, out);
    auto t0 = Clock::now();
    outline.build(longer, t.widthStart, t.widthEnd, StrokeOutline::Form::Drawing, angle, out);
    auto t1 = Clock::now();
    build.push_back(microseconds(t1 - t0));
    t0 = Clock::now();
    t.pathPolygonCollider->setPath(out);
    t1 = Clock::now();
    collider.push_back(microseconds(t1 - t0));
    t.pathPolygonCollider->setPath(shortOutline);
    b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    t0 = Clock::now();
    world.setPolygonPath(id, worldLong);
    t1 = Clock::now();
    worldOnly.push_back(microseconds(t1 - t0));
    world.setPolygonPath(id, worldShort);
    b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    state.SetIterationTime((build.back() + collider.back()) * 1e-6);
  }
  state.counters["outline_us"] = median(build);
  state.counters["collider_us"] = median(collider);
  state.counters["world_us"] = median(worldOnly);
}
BENCHMARK(BM_AddPointParts)->Arg(10)->Arg(100)->Arg(300)->Iterations(20000)->UseManualTime();

// A stroke drawn from nothing to N points: the mean cost per point.
void BM_DrawWholeStroke(benchmark::State& state) {
  PencilBench b;
  const int n = static_cast<int>(state.range(0));
  b.tool->verticesDistance = 0.0f;
  for (auto _ : state) {
    b.begin(windingPoint(0));
    Clock::duration spent{};
    for (int i = 1; i < n; ++i) {
      const auto t0 = Clock::now();
      b.addPoint(windingPoint(i));
      spent += Clock::now() - t0;
      b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    }
    state.SetIterationTime(microseconds(spent) * 1e-6 / (n - 1));
    b.tool->EndDrawing();
    b.engine.destroy(*b.tool->clone.get());
    b.idle(1);
  }
}
BENCHMARK(BM_DrawWholeStroke)->Arg(100)->Arg(300)->Iterations(200)->UseManualTime();

// ---- Finishing a stroke ----

void BM_FinishStroke(benchmark::State& state) {
  PencilBench b;
  const int n = static_cast<int>(state.range(0));
  const bool withStep = state.range(1) != 0;
  b.tool->verticesDistance = 0.0f;
  std::vector<double> samples;
  for (auto _ : state) {
    b.begin(windingPoint(0));
    for (int i = 1; i < n; ++i) {
      b.addPoint(windingPoint(i));
      if (i % 2 == 0) b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    }
    b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    b.pointer->setPosition(windingPoint(n));
    const auto t0 = Clock::now();
    b.tool->EndDrawing();
    if (withStep) b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    const auto t1 = Clock::now();
    const double us = microseconds(t1 - t0);
    samples.push_back(us);
    state.SetIterationTime(us * 1e-6);
    b.engine.destroy(*b.tool->clone.get());
    b.idle(1);
  }
  state.counters["median_us"] = median(samples);
}
// (points, with the first physics step after the release)
BENCHMARK(BM_FinishStroke)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({300, 0})
    ->Iterations(300)
    ->UseManualTime();

// ---- Many strokes ----

// 500 finished strokes alive (lifetime off, freeze while drawing on), then the
// frame times: the worst while drawing them, and with all 500 alive the median
// idle frame and the frames of a press (every stroke frozen) and its release.
//   0, scribbling: strokes drawn with real drags (the pointer slides along what
//      is there) all over a field of four shelves with open sides, one every
//      0.6 s; what slides off falls out of the level.
//   1, heap: strokes dropped every 5 frames into a walled box that keeps all
//      500 in one heap that never comes to rest (the worst case).
void BM_FiveHundredStrokes(benchmark::State& state) {
  for (auto _ : state) {
    const bool heap = state.range(0) != 0;
    PencilBench b(heap ? 1 : 2);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-2.2f, 1.8f);
    std::uniform_real_distribution<float> y(-2.0f, 4.0f);
    std::uniform_real_distribution<float> dy(-0.3f, 0.3f);
    double worstWhileDrawing = 0.0;
    // The same frames in the time this thread ran: on a loaded machine the wall clock also
    // counts the slices other processes took in the middle of a frame.
    double worstCpuWhileDrawing = 0.0;
    double lastCpu = 0.0;
    auto timedFrame = [&](const InputState& in) {
      const double c0 = bench::threadMicroseconds();
      const auto t0 = Clock::now();
      b.engine.runFrame(1.0f / 60.0f, in);
      const double us = microseconds(Clock::now() - t0);
      lastCpu = bench::threadMicroseconds() - c0;
      worstWhileDrawing = std::max(worstWhileDrawing, us);
      worstCpuWhileDrawing = std::max(worstCpuWhileDrawing, lastCpu);
      return us;
    };
    // A press that cannot move off its start point leaves nothing: draw until 500 stay.
    while (DrawingManager::cloneNumber < 500) {
      if (heap) {
        const Vec2 start{x(rng), 6.0f};
        timedFrame(b.touch(start, true, true, false));
        b.pointer->setPosition(start);
        for (int i = 1; i < 6; ++i) b.addPoint(start + Vec2{0.09f * i, 0.0f});
        b.pointer->setPosition(start + Vec2{0.5f, 0.0f});
        timedFrame(b.touch(start + Vec2{0.5f, 0.0f}, false, true, true));
        for (int i = 0; i < 3; ++i) timedFrame(InputState{});
        continue;
      }
      const Vec2 from{x(rng), y(rng)};
      const Vec2 to = from + Vec2{0.5f, dy(rng)};
      timedFrame(b.touch(from, true, true, false));
      for (int i = 1; i <= 8; ++i)
        timedFrame(b.touch(from + (to - from) * (i / 8.0f), false, true, false));
      timedFrame(b.touch(to, false, true, true));
      for (int i = 0; i < 26; ++i) timedFrame(b.touch(to, false, false, false));
    }
    const double worstDrawing = worstWhileDrawing;
    const double worstCpuDrawing = worstCpuWhileDrawing;
    std::vector<double> idle, idleCpu;
    for (int i = 0; i < (heap ? 60 : 300); ++i) {
      idle.push_back(timedFrame(InputState{}));
      idleCpu.push_back(lastCpu);
    }
    const Vec2 at{0.0f, 4.5f};
    const double press = timedFrame(b.touch(at, true, true, false));
    const double held = timedFrame(b.touch(at + Vec2{0.2f, 0.0f}, false, true, false));
    const double release = timedFrame(b.touch(at + Vec2{0.2f, 0.0f}, false, true, true));
    const double after = timedFrame(InputState{});
    int alive = 0;
    int awake = 0;
    int inView = 0;
    int moving = 0;
    b.engine.forEachObject([&](const GameObject& o) {
      if (o.tag != "DrawnObject" || !o.activeSelf() || o.destroyed()) return;
      ++alive;
      if (o.position().y > -6.0f) ++inView;
      const physics::BodyId body = o.getComponent<RigidBody>()->bodyId();
      if (b.engine.physics().awake(body)) ++awake;
      if (physics::length(b.engine.physics().linearVelocity(body)) > 0.1f) ++moving;
    });
    state.counters["alive"] = alive;
    state.counters["in_view"] = inView;
    state.counters["awake"] = awake;
    state.counters["moving"] = moving;
    state.counters["frozen"] = static_cast<double>(b.engine.physics().frozenCount());
    state.counters["worst_drawing_us"] = worstDrawing;
    state.counters["worst_drawing_cpu_us"] = worstCpuDrawing;
    state.counters["idle_median_cpu_us"] = median(idleCpu);
    state.counters["idle_median_us"] = median(idle);
    state.counters["idle_worst_us"] = *std::max_element(idle.begin(), idle.end());
    state.counters["press_us"] = press;
    state.counters["held_us"] = held;
    state.counters["release_us"] = release;
    state.counters["after_release_us"] = after;
    state.SetIterationTime(median(idle) * 1e-6);
  }
}
BENCHMARK(BM_FiveHundredStrokes)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wick
