// Start-up cost of the game's sound: every clip is synthesized when the audio opens, so the
// sound effects (built before the first frame) and each music track (built in the background
// before its first play) are measured one by one, and the device backend end to end.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/audio/audio.h"

namespace {

using namespace wick;

void synthesizeClip(benchmark::State& state) {
  const std::string name = clipNames()[static_cast<size_t>(state.range(0))];
  state.SetLabel(name);
  for (auto _ : state) benchmark::DoNotOptimize(synthesize(name));
}
BENCHMARK(synthesizeClip)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// All sound effects together: what the device backend builds before it returns.
void synthesizeEffects(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& name : clipNames()) {
      if (name.rfind("music", 0) != 0) benchmark::DoNotOptimize(synthesize(name));
    }
  }
}
BENCHMARK(synthesizeEffects)->Unit(benchmark::kMillisecond);

// Opening the device backend on SDL's dummy driver and playing all three tracks: the time
// until every clip is ready to sound.
void openMixerUntilAllMusicPlays(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    auto audio = makeMixerAudio({});
    for (const char* track : {"music0", "music1", "music2"}) {
      benchmark::DoNotOptimize(audio->play(track, 0.0f, false));
    }
    state.PauseTiming();
    audio.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(openMixerUntilAllMusicPlays)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
