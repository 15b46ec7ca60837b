// The worst frame of each shipped level while its recorded solution plays, physics
// included, with every shard, bomb and stroke of the solution alive. Goal: under
// 2 ms a frame. The last benchmark names the worst level of all. The frame the
// candle lights is counted apart too (lighting_ms): it also writes the save.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "state/saved_progress.h"

namespace {

using namespace wick;
using Clock = std::chrono::steady_clock;

constexpr int kLastLevel = 80;
constexpr int kGraceFrames = 120;  // the solution test's allowance after the last event

std::filesystem::path solutionFile(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  return assetDir() / "solutions" / name;
}

struct Frames {
  double worst = 0.0;  // seconds
  double total = 0.0;
  int count = 0;
  int worstAt = -1;
  // The frame the candle lights also writes the save; the worst of the others:
  double worstPlay = 0.0;
  double lighting = 0.0;
  // The same frames in this thread's CPU time: what a frame costs without the time
  // the thread waited for a core (on a loaded machine the wall clock's worst frame is
  // mostly a scheduler tick).
  double worstCpu = 0.0;
  int worstCpuAt = -1;
};

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Plays the level's solution once in a fresh engine and times every frame.
Frames playTimed(int level, const InputScript& script) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("wick-bench-levels-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Frames f;
  {
    Engine engine;
    engine.log().setQuiet(true);
    setUpGameEngine(engine, dir);
    _Singleton& s = _Singleton::Instance();
    LoadSavedProgress(s, progressStore());
    s.currentLevel = level;
    s.GameCleared = false;
    engine.loadSceneNow(kLevelScene);
    ScriptPlayer player(script);
    const int frames = script.lastFrame() + kGraceFrames;
    bool wasLit = false;
    for (int frame = 0; frame < frames; ++frame) {
      std::string error;
      const InputState input = player.inputFor(frame, engine, &error);
      const double cpuStart = threadCpuSeconds();
      const auto start = Clock::now();
      engine.runFrame(1.0f / 60.0f, input);
      const double t = std::chrono::duration<double>(Clock::now() - start).count();
      const double cpu = threadCpuSeconds() - cpuStart;
      if (cpu > f.worstCpu) {
        f.worstCpu = cpu;
        f.worstCpuAt = frame;
      }
      f.total += t;
      ++f.count;
      const bool lit = s.GameCleared && !wasLit;
      wasLit = s.GameCleared;
      if (lit) {
        f.lighting = t;
      } else {
        f.worstPlay = std::max(f.worstPlay, t);
      }
      if (t > f.worst) {
        f.worst = t;
        f.worstAt = frame;
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return f;
}

std::optional<InputScript> solutionOf(int level) {
  if (!std::filesystem::exists(solutionFile(level))) return std::nullopt;
  std::string error;
  return InputScript::load(solutionFile(level), &error);
}

// One benchmark per level: its manual time is the worst frame of one playthrough.
void BM_SolutionWorstFrame(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const std::optional<InputScript> script = solutionOf(level);
  if (!script) {
    state.SkipWithError("no solution");
    return;
  }
  double worst = 0.0, worstPlay = 0.0, lighting = 0.0, total = 0.0, worstCpu = 0.0;
  int count = 0, worstAt = -1, worstCpuAt = -1;
  for (auto _ : state) {
    const Frames f = playTimed(level, *script);
    state.SetIterationTime(f.worst);
    if (f.worst > worst) {
      worst = f.worst;
      worstAt = f.worstAt;
    }
    if (f.worstCpu > worstCpu) {
      worstCpu = f.worstCpu;
      worstCpuAt = f.worstCpuAt;
    }
    worstPlay = std::max(worstPlay, f.worstPlay);
    lighting = std::max(lighting, f.lighting);
    total += f.total;
    count += f.count;
  }
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["worst_frame"] = worstAt;
  state.counters["play_worst_ms"] = worstPlay * 1e3;
  state.counters["lighting_ms"] = lighting * 1e3;
  state.counters["mean_us"] = count ? total / count * 1e6 : 0.0;
  state.counters["cpu_worst_ms"] = worstCpu * 1e3;
  state.counters["cpu_worst_frame"] = worstCpuAt;
}

void levelsWithSolutions(benchmark::internal::Benchmark* b) {
  for (int level = 1; level <= kLastLevel; ++level) {
    if (std::filesystem::exists(solutionFile(level))) b->Arg(level);
  }
}
BENCHMARK(BM_SolutionWorstFrame)
    ->Apply(levelsWithSolutions)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Every solution once per iteration: the worst frame of all and its level.
void BM_WorstFrameOfAllLevels(benchmark::State& state) {
  std::vector<std::pair<int, InputScript>> scripts;
  for (int level = 1; level <= kLastLevel; ++level) {
    if (auto s = solutionOf(level)) scripts.emplace_back(level, std::move(*s));
  }
  double worst = 0.0, worstPlay = 0.0;
  int worstLevel = 0, worstPlayLevel = 0;
  for (auto _ : state) {
    double iterationWorst = 0.0;
    for (const auto& [level, script] : scripts) {
      const Frames f = playTimed(level, script);
      iterationWorst = std::max(iterationWorst, f.worst);
      if (f.worst > worst) {
        worst = f.worst;
        worstLevel = level;
      }
      if (f.worstPlay > worstPlay) {
        worstPlay = f.worstPlay;
        worstPlayLevel = level;
      }
    }
    state.SetIterationTime(iterationWorst);
  }
  state.counters["levels"] = static_cast<double>(scripts.size());
  state.counters["worst_level"] = worstLevel;
  state.counters["worst_ms"] = worst * 1e3;
  state.counters["play_worst_level"] = worstPlayLevel;
  state.counters["play_worst_ms"] = worstPlay * 1e3;
}
BENCHMARK(BM_WorstFrameOfAllLevels)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
