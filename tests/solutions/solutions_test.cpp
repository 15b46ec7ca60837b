// The shipped levels against their recorded solutions: every solution lights its
// candle, also played a little early, late or off target; no level lights its
// candle on its own; the solutions' best scores keep the pace of the ranking tree.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/physics/world.h"
#include "scenes/level_scene.h"
#include "scores/result_score.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "support/game_setup.h"

namespace wick {
namespace {

// ---- Levels and their files ----

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 80;
// Levels whose solutions' best scores count toward the ranking tree's pace.
constexpr int kLastPacedLevel = 60;
constexpr int kQuietFrames = 1200;    // 20 s at 60 frames a second
constexpr int kGraceFrames = 120;     // the candle may light up to 2 s after the last event
constexpr int kFrameShift = 2;        // a couple of frames early or late
constexpr float kPlaceShift = 0.03f;  // a few hundredths of a unit off target

std::string twoDigits(int level) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", level);
  return buf;
}

std::filesystem::path solutionFile(int level) {
  return assetDir() / "solutions" / ("level_" + twoDigits(level) + ".json");
}

std::filesystem::path levelFile(int level) {
  return assetDir() / "levels" / ("level_" + twoDigits(level) + ".json");
}

std::vector<int> levelsWith(std::filesystem::path (*file)(int), int last) {
  std::vector<int> levels;
  for (int level = kFirstLevel; level <= last; ++level) {
    if (std::filesystem::exists(file(level))) levels.push_back(level);
  }
  return levels;
}

// ---- One headless attempt, as the binary plays it ----

struct Attempt {
  bool cleared = false;
  int clearedAt = -1;  // first frame after which the candle was lit
  int breakers = 0;
  int bombs = 0;
  float ink = 0.0f;
  // The world ever held enough bodies for the big-heap rules (freezing): no level may.
  bool crowded = false;
  std::string error;  // a script that could not be played
};

// Plays `frames` frames of `level` with a fresh save and record, fed by the script
// (none: no input at all).
Attempt play(int level, const InputScript* script, int frames) {
  Attempt a;
  {
    testing::GameSetup game("wick-solutions");
    Engine& engine = game.engine;
    _Singleton& s = _Singleton::Instance();
    LoadSavedProgress(s, progressStore());
    s.currentLevel = level;
    s.GameCleared = false;
    engine.loadSceneNow(kLevelScene);
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(*script);
    for (int frame = 0; frame < frames; ++frame) {
      InputState input;
      if (player) {
        std::string e;
        input = player->inputFor(frame, engine, &e);
        if (!e.empty()) {
          a.error = e;
          break;
        }
      }
      engine.runFrame(1.0f / 60.0f, input);
      if (s.GameCleared && a.clearedAt < 0) a.clearedAt = frame;
      a.crowded = a.crowded || engine.physics().crowded() || engine.physics().frozenCount() > 0;
    }
    a.cleared = s.GameCleared;
    a.breakers = s.BreakerRemnants;
    a.bombs = s.TimerBombRemnants;
    a.ink = s.PencilRemnants;
  }
  return a;
}

// The cleared level's score: every leftover tool and whole unit of ink, times the
// level, times ten.
int64_t scoreOf(int level, const Attempt& a) {
  return static_cast<int64_t>(a.breakers + a.bombs + wholeInk(a.ink)) * level * 10;
}

std::optional<InputScript> loadSolution(int level, std::string* error) {
  return InputScript::load(solutionFile(level), error);
}

std::string levelName(const ::testing::TestParamInfo<int>& info) {
  return "Level" + twoDigits(info.param);
}

// ---- Every solution lights its candle, also shifted ----

class SolutionTest : public ::testing::TestWithParam<int> {};

struct Variant {
  const char* name;
  int frames;
  Vec2 offset;
};

TEST_P(SolutionTest, LightsTheCandleAlsoSlightlyEarlyLateOrOffTarget) {
  const int level = GetParam();
  std::string error;
  const std::optional<InputScript> script = loadSolution(level, &error);
  ASSERT_TRUE(script) << "level " << level << ": " << error;
  ASSERT_GE(script->lastFrame(), 0) << "level " << level << ": the solution has no events";

  const Variant variants[] = {
      {"as recorded", 0, {0.0f, 0.0f}},
      {"2 frames late", kFrameShift, {0.0f, 0.0f}},
      {"2 frames early", -kFrameShift, {0.0f, 0.0f}},
      {"0.03 to the right", 0, {kPlaceShift, 0.0f}},
      {"0.03 to the left", 0, {-kPlaceShift, 0.0f}},
      {"0.03 higher", 0, {0.0f, kPlaceShift}},
      {"0.03 lower", 0, {0.0f, -kPlaceShift}},
  };
  for (const Variant& v : variants) {
    const InputScript shifted = script->shifted(v.frames, v.offset);
    const int limit = shifted.lastFrame() + kGraceFrames;
    const Attempt a = play(level, &shifted, limit);
    EXPECT_TRUE(a.error.empty()) << "level " << level << " (" << v.name << "): " << a.error;
    EXPECT_TRUE(a.cleared) << "level " << level << ": the solution played " << v.name
                           << " did not light the candle within " << limit << " frames";
    EXPECT_FALSE(a.crowded) << "level " << level << " (" << v.name
                            << ") holds a heap big enough to freeze: it would play differently";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedSolutions, SolutionTest,
                         ::testing::ValuesIn(levelsWith(solutionFile, kLastLevel)), levelName);

// ---- Without input nothing happens ----

class QuietLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(QuietLevelTest, DoesNotLightTheCandleWithoutInput) {
  const int level = GetParam();
  const Attempt a = play(level, nullptr, kQuietFrames);
  EXPECT_FALSE(a.cleared) << "level " << level << " lit its candle without input at frame "
                          << a.clearedAt;
  EXPECT_FALSE(a.crowded) << "level " << level << " holds a heap big enough to freeze";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, QuietLevelTest,
                         ::testing::ValuesIn(levelsWith(levelFile, kLastLevel)), levelName);

// ---- The pace of the ranking tree ----

struct Pace {
  int lastLevel;
  int64_t atLeast;
  int64_t atMost;  // the next prize must still ask for playing better
  bool required;   // checked even while solutions are missing (which then fails)
};

TEST(SolutionScores, BestScoreSumsKeepThePace) {
  // The sums of best scores the ranking tree's prizes ask for: the fifth by level 40, the
  // eighth but not yet the ninth by level 60.
  constexpr int64_t kAny = INT64_MAX;
  const Pace paces[] = {{10, 2117, kAny, true},
                        {20, 6085, kAny, false},
                        {40, 35797, kAny, false},
                        {kLastPacedLevel, 118888, 160000, false}};
  std::vector<int64_t> scores(kLastPacedLevel + 1, -1);
  std::ostringstream table;
  for (int level = kFirstLevel; level <= kLastPacedLevel; ++level) {
    if (!std::filesystem::exists(solutionFile(level))) continue;
    std::string error;
    const std::optional<InputScript> script = loadSolution(level, &error);
    ASSERT_TRUE(script) << "level " << level << ": " << error;
    const Attempt a = play(level, &*script, script->lastFrame() + kGraceFrames);
    // A solution that does not clear scores nothing (its own test names it).
    scores[static_cast<size_t>(level)] = a.cleared ? scoreOf(level, a) : 0;
    table << " " << level << ":" << scores[static_cast<size_t>(level)];
  }
  for (const Pace& p : paces) {
    bool all = true;
    int64_t sum = 0;
    std::ostringstream missing;
    for (int level = kFirstLevel; level <= p.lastLevel; ++level) {
      if (scores[static_cast<size_t>(level)] < 0) {
        all = false;
        missing << " " << level;
      } else {
        sum += scores[static_cast<size_t>(level)];
      }
    }
    if (!all) {
      // A later sum is asked for once every solution among its levels exists.
      if (p.required)
        ADD_FAILURE() << "levels 1-" << p.lastLevel << " without a solution:" << missing.str();
      continue;
    }
    EXPECT_GE(sum, p.atLeast) << "levels 1-" << p.lastLevel << " sum to " << sum
                              << ", the pace asks for " << p.atLeast
                              << "; scores by level:" << table.str();
    EXPECT_LE(sum, p.atMost) << "levels 1-" << p.lastLevel << " sum to " << sum
                             << ", past the next prize's " << p.atMost
                             << "; scores by level:" << table.str();
  }
}

}  // namespace
}  // namespace wick
