// Save store: one committed save, and one load, of a level grid's worth of flags.
// Goal: a 1000-entry bool array saves in under 2 ms (median).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/store/save_store.h"

namespace {

constexpr size_t kFlagCount = 1000;

// A store in a fresh temporary directory, removed when the benchmark ends.
class BenchStore {
 public:
  BenchStore()
      : dir_(std::filesystem::temp_directory_path() /
             ("wick-store-bench-" + std::to_string(getpid()) + "-" +
              std::to_string(std::random_device{}()))),
        store_(wick::SaveStore::open(dir_)) {}
  ~BenchStore() {
    store_ = wick::SaveStore::openInMemory();  // close the file before removing it
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  wick::SaveStore& store() { return store_; }

 private:
  std::filesystem::path dir_;
  wick::SaveStore store_;
};

std::vector<bool> flags() {
  std::vector<bool> out(kFlagCount);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (i * 31) % 7 < 3;
  return out;
}

void BM_SaveBoolArray1000(benchmark::State& state) {
  BenchStore bench;
  std::vector<bool> values = flags();
  size_t i = 0;
  for (auto _ : state) {
    values[i++ % kFlagCount].flip();  // a real change each time
    if (!bench.store().saveBoolArray("level.flags", values)) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveBoolArray1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadBoolArray1000(benchmark::State& state) {
  BenchStore bench;
  bench.store().saveBoolArray("level.flags", flags());
  for (auto _ : state) {
    auto loaded = bench.store().loadBoolArray("level.flags");
    if (!loaded || loaded->size() != kFlagCount) {
      state.SkipWithError("load failed");
      break;
    }
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadBoolArray1000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
