// Physics layer costs: stepping a busy world, growing a stroke one point at a time, and
// releasing a drawn stroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/physics/world.h"

namespace {

using wick::physics::BodyDef;
using wick::physics::BodyId;
using wick::physics::BodyType;
using wick::physics::ColliderDef;
using wick::physics::ColliderId;
using wick::physics::kFixedStep;
using wick::physics::Vec2;
using wick::physics::World;

// Outline of a stroke of constant width along `centre`, with normals from the neighbours, as
// the drawing tool makes it: adding a point also turns the previous last rung.
std::vector<Vec2> strokeOutline(const std::vector<Vec2>& centre, float width) {
  const std::size_t n = centre.size();
  std::vector<Vec2> minus(n), plus(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 d = centre[std::min(i + 1, n - 1)] - centre[i > 0 ? i - 1 : 0];
    const float l = std::max(wick::physics::length(d), 1e-6f);
    const Vec2 normal{-d.y / l, d.x / l};
    minus[i] = centre[i] - normal * (0.5f * width);
    plus[i] = centre[i] + normal * (0.5f * width);
  }
  std::vector<Vec2> path;
  path.reserve(2 * n);
  for (std::size_t i = n; i-- > 0;) path.push_back(minus[i]);
  for (std::size_t i = 0; i < n; ++i) path.push_back(plus[i]);
  return path;
}

std::vector<Vec2> wavyCentre(int points) {
  std::vector<Vec2> centre;
  for (int i = 0; i < points; ++i) centre.push_back({0.05f * i, 0.4f * std::sin(0.05f * i)});
  return centre;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void reportMedian(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
}

// (a) 300 dynamic circles and boxes piled on a static floor; range(0) = 1 keeps them awake.
void BM_Step300Bodies(benchmark::State& state) {
  const bool awake = state.range(0) != 0;
  World world;
  BodyDef floorDef;
  floorDef.type = BodyType::Static;
  const BodyId floor = world.createBody(floorDef);
  world.addBox(floor, {0, -1}, {15, 1}, 0, {});
  world.addBox(floor, {-15, 10}, {1, 12}, 0, {});
  world.addBox(floor, {15, 10}, {1, 12}, 0, {});
  for (int i = 0; i < 300; ++i) {
    BodyDef def;
    def.position = {-12.0f + 1.2f * static_cast<float>(i % 20),
                    1.0f + 1.2f * static_cast<float>(i / 20)};
    def.angle = 0.1f * static_cast<float>(i % 7);
    def.allowSleep = !awake;
    const BodyId body = world.createBody(def);
    if (i % 2 == 0) {
      world.addCircle(body, {0, 0}, 0.4f, {});
    } else {
      world.addBox(body, {0, 0}, {0.4f, 0.3f}, 0, {});
    }
  }
  for (int i = 0; i < 300; ++i) world.step(kFixedStep);  // let the pile form
  for (auto _ : state) world.step(kFixedStep);
  state.counters["us_per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Step300Bodies)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// (b) Adding one point to a stroke of range(0) points; range(1) = 1 on a dynamic body.
void BM_StrokeAddPoint(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const bool dynamic = state.range(1) != 0;
  const std::vector<Vec2> centre = wavyCentre(points + 1);
  const std::vector<Vec2> shorter =
      strokeOutline(std::vector<Vec2>(centre.begin(), centre.end() - 1), 0.1f);
  const std::vector<Vec2> longer = strokeOutline(centre, 0.1f);
  World world;
  BodyDef def;
  def.type = dynamic ? BodyType::Dynamic : BodyType::Kinematic;
  def.position = {0, 5};
  const BodyId body = world.createBody(def);
  const ColliderId stroke = world.addPolygon(body, shorter, {});
  std::vector<double> samples;
  for (auto _ : state) {
    // As in the game, a step runs between two points: it also empties the library's queue of
    // moved proxies, which otherwise grows and makes every fixture removal slower.
    world.setPolygonPath(stroke, shorter);
    world.step(kFixedStep);
    const auto t0 = std::chrono::steady_clock::now();
    world.setPolygonPath(stroke, longer);
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(seconds(t0, t1));
    samples.push_back(seconds(t0, t1));
  }
  reportMedian(state, samples);
}
BENCHMARK(BM_StrokeAddPoint)
    ->ArgsProduct({{10, 100, 300}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Building a whole stroke outline of range(0) points at once, for comparison.
void BM_StrokeFullBuild(benchmark::State& state) {
  const std::vector<Vec2> path = strokeOutline(wavyCentre(static_cast<int>(state.range(0))), 0.1f);
  World world;
  BodyDef def;
  def.type = BodyType::Kinematic;
  const BodyId body = world.createBody(def);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const ColliderId c = world.addPolygon(body, path, {});
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(seconds(t0, t1));
    world.step(kFixedStep);
    world.removeCollider(c);
    world.step(kFixedStep);
  }
}
BENCHMARK(BM_StrokeFullBuild)->Arg(100)->Arg(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (c) Releasing a 100-point stroke: kinematic to dynamic with its mass and centre set.
void BM_StrokeRelease(benchmark::State& state) {
  const std::vector<Vec2> path = strokeOutline(wavyCentre(100), 0.1f);
  World world;
  BodyDef def;
  def.type = BodyType::Kinematic;
  def.position = {0, 5};
  const BodyId body = world.createBody(def);
  world.addPolygon(body, path, {});
  std::vector<double> samples;
  for (auto _ : state) {
    world.setType(body, BodyType::Kinematic);
    world.setTransform(body, {0, 5}, 0);
    world.step(kFixedStep);
    const auto t0 = std::chrono::steady_clock::now();
    world.setType(body, BodyType::Dynamic);
    world.setMass(body, 1.5f);
    world.setCenterOfMass(body, {2.5f, 0.1f});
    const auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(seconds(t0, t1));
    samples.push_back(seconds(t0, t1));
  }
  reportMedian(state, samples);
}
BENCHMARK(BM_StrokeRelease)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
