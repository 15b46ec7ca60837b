// Save store: one committed save, and one load, of a level grid's worth of flags.
// Goal: a 1000-entry bool array saves in under 2 ms (median).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

namespace {

// The level clear's four saves as the frame thread makes them through the writer thread:
// the time until the game goes on (the writer commits later). range(0) = 1: another
// program holds the file's write lock all the while. Goal: a few microseconds, locked or
// not (a save that waited for the lock would take the store's busy timeout, 1 s).
void BM_LevelClearSavesThroughWriter(benchmark::State& state) {
  const bool locked = state.range(0) != 0;
  BenchStore bench;
  wick::SaveStore& store = bench.store();
  store.saveInt("currentLevel", 1);  // the file and its table exist before the lock
  store.startWriter();
  sqlite3* other = nullptr;
  if (locked) {
    sqlite3_open(store.filePath().c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  std::vector<bool> cleared = flags();
  int32_t level = 1;
  for (auto _ : state) {
    cleared[static_cast<size_t>(level) % kFlagCount].flip();
    store.saveBoolArray("LevelCleared", cleared);
    store.saveInt("currentLevel", ++level);
    store.saveBoolArray("TutorialOnce", {true, false, level % 2 == 0});
    store.saveInt("MaxLevelCleared", level);
  }
  state.counters["waiting"] = static_cast<double>(store.pendingSaves());
  if (other) {
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  store.flush(5000);
}
BENCHMARK(BM_LevelClearSavesThroughWriter)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
