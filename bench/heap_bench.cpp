// Heaps of strokes and finishing one stroke, through the game's own pencil.
//
// The workload: strokes of 20 points spanning 30 % of the screen width (1.69 of its
// 5.62 units), gently bent, one released every 10 frames at the top of a walled box
// as wide as the screen. Per physics step (the frames of a 60 Hz run that hold a
// step; a step is 0.02 s) with 10, 50 and 80 strokes: the median while the heap
// settles (the 2 s after the last release) and once it rests (1 s, 24 s after the
// last release), with the strokes still awake at 5 s and at 24 s, and the time the
// last one fell asleep. Targets: 80 strokes at most 0.8 ms a step while settling and
// 0.2 ms at rest, all asleep (or nearly so) within 5 s of the last release.
//
// Finishing a stroke: EndDrawing on a wavy or zigzag stroke of 40, 70 or 100 points
// that was drawn point by point with a physics step between points, as the game
// draws. Target: a 100-point wavy stroke in at most 10 us. Reports the convex
// pieces the finished stroke is made of.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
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

constexpr float kHalfScreen = 2.81f;             // half the width the camera shows
constexpr float kStrokeSpan = 0.3f * 2 * 2.81f;  // 30 % of the screen width
constexpr int kStrokePoints = 20;
constexpr int kFramesBetweenDrops = 10;

// The level controller, the pencil as a level builds it and a walled box as wide as
// the screen (floor at the banner's top edge).
class HeapBench {
 public:
  HeapBench() {
    engine.log().setQuiet(true);
    engine.registerScene("HeapBench", 7, [](Engine& e) {
      LevelScene scene;
      GameObject& c = e.createObject("GameSystems");
      GameSystems& gs = c.addComponent<GameSystems>();
      buildDrawingTool(e, scene);
      gs.DrawingManager = scene.drawingManager;
      addBox(e, {0.0f, -4.4f}, {2 * kHalfScreen + 0.4f, 0.4f});
      addBox(e, {-kHalfScreen - 0.1f, 8.0f}, {0.2f, 24.0f});
      addBox(e, {kHalfScreen + 0.1f, 8.0f}, {0.2f, 24.0f});
    });
    _Singleton& r = _Singleton::Instance();
    r.currentLevel = 3;
    r.currentMenu = _Singleton::MenuSelect::Pencil;
    r.PencilRemnants = 1e9f;
    r.TutorialOn = false;
    engine.loadSceneNow("HeapBench");
    frame(InputState{});
    frame(InputState{});
    tool = engine.find("DrawingManager")->getComponent<DrawingManager>();
    pointer = engine.find("MousePointer");
  }

  InputState touch(Vec2 world, bool began, bool held, bool ended) {
    InputState in;
    in.touch = {began, held, ended, engine.camera().worldToScreen(world)};
    return in;
  }
  // One 60 Hz frame; the time of frames that hold a physics step is kept.
  void frame(const InputState& in) {
    const auto before = engine.clock().fixedStepCount;
    const auto t0 = Clock::now();
    engine.runFrame(1.0f / 60.0f, in);
    const double us = microseconds(Clock::now() - t0);
    if (engine.clock().fixedStepCount != before) stepFrames.push_back(us);
  }
  // A stroke drawn in one press: the pointer is placed on each point as the finger
  // would drag it, then the finger lifts on the last point.
  void drawStroke(const std::vector<Vec2>& points) {
    frame(touch(points[0], true, true, false));
    pointer->setPosition(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
      pointer->setPosition(points[i]);
      tool->DrawVisibleLine();
    }
    frame(touch(points.back(), false, true, true));
  }
  int awakeStrokes() {
    int awake = 0;
    engine.forEachObject([&](const GameObject& o) {
      if (o.tag != "DrawnObject" || !o.activeSelf() || o.destroyed()) return;
      if (const auto* rb = o.getComponent<RigidBody>()) {
        if (engine.physics().awake(rb->bodyId())) ++awake;
      }
    });
    return awake;
  }
  // The fastest stroke now: linear speed and spin.
  std::pair<double, double> fastest() {
    double v = 0, w = 0;
    engine.forEachObject([&](const GameObject& o) {
      if (o.tag != "DrawnObject" || !o.activeSelf() || o.destroyed()) return;
      if (const auto* rb = o.getComponent<RigidBody>()) {
        const auto lv = engine.physics().linearVelocity(rb->bodyId());
        v = std::max(v, static_cast<double>(physics::length(lv)));
        w = std::max(
            w, std::fabs(static_cast<double>(engine.physics().angularVelocity(rb->bodyId()))));
      }
    });
    return {v, w};
  }
  int strokes() {
    int n = 0;
    engine.forEachObject([&](const GameObject& o) {
      if (o.tag == "DrawnObject" && o.activeSelf() && !o.destroyed() && o.name != "path") ++n;
    });
    return n;
  }

  Engine engine;
  DrawingManager* tool = nullptr;
  GameObject* pointer = nullptr;
  std::vector<double> stepFrames;
};

// A gently bent stroke of kStrokePoints points over kStrokeSpan, tilted a little.
std::vector<Vec2> heapStroke(std::mt19937& rng) {
  std::uniform_real_distribution<float> x(-kHalfScreen + 0.2f, kHalfScreen - 0.2f - kStrokeSpan);
  std::uniform_real_distribution<float> bend(-0.15f, 0.15f);
  std::uniform_real_distribution<float> tilt(-0.2f, 0.2f);
  const Vec2 start{x(rng), 5.0f};
  const float b = bend(rng);
  const float a = tilt(rng);
  std::vector<Vec2> points;
  for (int i = 0; i < kStrokePoints; ++i) {
    const float t = static_cast<float>(i) / (kStrokePoints - 1);
    const float u = kStrokeSpan * t;
    const float v = b * std::sin(3.14159265f * t);
    points.push_back(start +
                     Vec2{u * std::cos(a) - v * std::sin(a), u * std::sin(a) + v * std::cos(a)});
  }
  return points;
}

void BM_StrokeHeap(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    HeapBench b;
    std::mt19937 rng(7);
    for (int i = 0; i < count; ++i) {
      b.drawStroke(heapStroke(rng));
      for (int f = 0; f < kFramesBetweenDrops - 2; ++f) b.frame(InputState{});
    }
    // From the last release: 2 s of settling, then on to 24 s.
    b.stepFrames.clear();
    int awakeAt5 = 0;
    double lastAsleep = -1.0;
    std::vector<double> settling, resting;
    double peak = 0;
    for (int f = 0; f < 25 * 60; ++f) {
      b.frame(InputState{});
      const double t = (f + 1) / 60.0;
      if (f + 1 == 5 * 60) awakeAt5 = b.awakeStrokes();
      if (lastAsleep < 0 && b.awakeStrokes() == 0) lastAsleep = t;
      if (f + 1 == 2 * 60) settling.swap(b.stepFrames);
      if (f + 1 == 24 * 60) b.stepFrames.clear();
      if (f + 1 > 24 * 60) peak = std::max(peak, b.fastest().first);
    }
    resting.swap(b.stepFrames);
    state.counters["strokes"] = b.strokes();
    state.counters["settling_us"] = median(settling);
    state.counters["rest_us"] = median(resting);
    state.counters["awake_at_5s"] = awakeAt5;
    state.counters["awake_at_25s"] = b.awakeStrokes();
    const auto [v, w] = b.fastest();
    state.counters["fastest_at_25s"] = v;
    state.counters["spin_at_25s"] = w;
    state.counters["peak_last_s"] = peak;
    state.counters["all_asleep_s"] = lastAsleep;
    state.SetIterationTime(median(settling) * 1e-6);
  }
}
BENCHMARK(BM_StrokeHeap)
    ->Arg(10)
    ->Arg(50)
    ->Arg(80)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- Finishing one stroke ----

// Point i of a wavy stroke (range(1) = 0) or a zigzag with a turn every 5 points.
Vec2 finishPoint(int i, bool zigzag) {
  const float x = -2.5f + 0.05f * static_cast<float>(i);
  if (!zigzag) return {x, 1.0f + 0.4f * std::sin(0.1f * static_cast<float>(i))};
  const int phase = i % 10;
  const float tri = phase < 5 ? static_cast<float>(phase) : static_cast<float>(10 - phase);
  return {x, 1.0f + 0.06f * tri};
}

void BM_FinishWavyOrZigzag(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool zigzag = state.range(1) != 0;
  HeapBench b;
  b.tool->verticesDistance = 0.0f;
  std::vector<double> samples;
  double pieces = 0;
  for (auto _ : state) {
    b.frame(b.touch(finishPoint(0, zigzag), true, true, false));
    b.pointer->setPosition(finishPoint(0, zigzag));
    for (int i = 1; i < n; ++i) {
      b.pointer->setPosition(finishPoint(i, zigzag));
      b.tool->DrawVisibleLine();
      b.engine.physicsBridge().fixedStep(GameClock::kFixedStep);
    }
    b.pointer->setPosition(finishPoint(n - 1, zigzag));
    const auto t0 = Clock::now();
    b.tool->EndDrawing();
    const auto t1 = Clock::now();
    samples.push_back(microseconds(t1 - t0));
    state.SetIterationTime(samples.back() * 1e-6);
    GameObject* stroke = b.tool->clone.get();
    if (stroke) {
      if (auto* poly = stroke->getComponent<PolygonCollider>()) {
        pieces = static_cast<double>(b.engine.physics().pieces(poly->colliderId()).size());
      }
      b.engine.destroy(*stroke);
    }
    b.frame(InputState{});
  }
  state.counters["median_us"] = median(samples);
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_FinishWavyOrZigzag)
    ->ArgsProduct({{40, 70, 100}, {0, 1}})
    ->Iterations(300)
    ->UseManualTime();

}  // namespace
}  // namespace wick
