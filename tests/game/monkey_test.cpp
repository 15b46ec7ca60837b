// The monkey: random touches, drags, tool switches, every button and finally the
// back key, a few thousand frames on every level with a file. Nothing may crash or
// trip a sanitizer (the suite also runs under them), the level must still be
// replayable and leavable afterwards, and the run's --record must replay through the
// command line to the very same --summary.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "level/level_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/math.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "support/taps.h"
#include "support/temp_dir.h"
#include "title/skins.h"

namespace wick::testing {
namespace {

constexpr int kMonkeyFrames = 2400;
constexpr float kFrameTime = 1.0f / 60.0f;

// Every name a player can press somewhere in a level or on the title.
const std::vector<std::string> kButtons = {
    "BreakerButton",    "TimerBombButton",    "PencilButton",        "ReplayButton",
    "HomeButton",       "SocialButton",       "EngineSwitch",        "NextLevelButton",
    "MenuHomeButton",   "MenuReplayButton",   "RewardedVideoButton", "TutorialReplayButton",
    "PlayButton",       "LeftArrow",          "RightArrow",          "SettingsButton",
    "RankingButton",    "CloudButton",        "BackupButton",        "RestoreButton",
    "YesButton",        "NoButton",           "RewardedOkButton",    "CloseCloudButton",
    "ClosePrizeButton", "CloseRankingButton", "CloseSettingsButton"};

// Plans one frame of input at a time; taps aim at whatever their button is now.
class Monkey {
 public:
  explicit Monkey(uint32_t seed) : rng_(seed) {}

  InputState next(Engine& engine, int frame, int last) {
    InputState in;
    Touch& t = in.touch;
    if (frame == last) {
      // The phone's back key ends it all.
      in.keyDown[static_cast<size_t>(Key::Escape)] = true;
      in.keyHeld[static_cast<size_t>(Key::Escape)] = true;
      return in;
    }
    if (held_) {
      t.held = true;
      if (--left_ <= 0) {
        t.ended = true;
        held_ = false;
      } else {
        // A drag wanders, sometimes in a fast flick.
        const float reach = pick(0, 9) == 0 ? 300.0f : 25.0f;
        at_ = clampToScreen(engine, at_ + Vec2{uniform(-reach, reach), uniform(-reach, reach)});
      }
      t.screen = at_;
      return in;
    }
    if (wait_ > 0) {
      --wait_;
      t.screen = at_;
      return in;
    }
    switch (pick(0, 5)) {
      case 0:
      case 1:
      case 2: {  // a drag anywhere, the tool bar included
        at_ = {uniform(0.0f, engine.camera().screenWidth),
               uniform(0.0f, engine.camera().screenHeight)};
        held_ = true;
        left_ = pick(1, 40);
        t.began = t.held = true;
        break;
      }
      case 3:
      case 4: {  // a button, when it is there
        const std::string& name =
            kButtons[static_cast<size_t>(pick(0, static_cast<int>(kButtons.size()) - 1))];
        if (auto p = tapPointOf(engine, name)) {
          at_ = *p;
          held_ = true;
          left_ = 1;
          t.began = t.held = true;
        }
        break;
      }
      default:  // a pause
        wait_ = pick(1, 60);
        break;
    }
    t.screen = at_;
    return in;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  static Vec2 clampToScreen(Engine& e, Vec2 p) {
    return {std::clamp(p.x, -50.0f, e.camera().screenWidth + 50.0f),
            std::clamp(p.y, -50.0f, e.camera().screenHeight + 50.0f)};
  }
  std::mt19937 rng_;
  bool held_ = false;
  int left_ = 0;
  int wait_ = 0;
  Vec2 at_{540.0f, 960.0f};
};

std::vector<int> levelsWithFiles() {
  std::vector<int> out;
  for (int n = 1; n <= kLastLevelNumber; ++n) {
    if (std::filesystem::exists(levelFilePath(n))) out.push_back(n);
  }
  return out;
}

class MonkeyTest : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyTest, RandomPlayNeverBreaksTheGameAndItsRecordReplaysExactly) {
  const int level = GetParam();
  TempDir dir;
  const auto record = dir.path() / "monkey.json";
  std::string live;
  int framesRun = 0;
  {
    // The run as the binary makes it: --headless --level N --record FILE.
    Engine::Options eo;
    eo.seed = 1;
    eo.headless = true;
    Engine engine(eo);
    engine.log().setQuiet(true);
    engine.setUrlOpener([](const std::string&) {});
    setUpGameEngine(engine, dir.path() / "live");
    applySoundSettings(engine);
    _Singleton& s = _Singleton::Instance();
    LoadSavedProgress(s, progressStore());
    s.currentLevel = level;
    s.GameCleared = false;
    engine.loadSceneNow(kLevelScene);

    Monkey monkey(static_cast<uint32_t>(level) * 7919u);
    InputRecorder recorder;
    for (; framesRun < kMonkeyFrames; ++framesRun) {
      const InputState in = monkey.next(engine, framesRun, kMonkeyFrames - 1);
      recorder.record(framesRun, in, engine.camera());
      engine.runFrame(kFrameTime, in);
      if (engine.quitRequested()) {
        ++framesRun;
        break;
      }
    }
    EXPECT_TRUE(engine.quitRequested()) << "level " << level << ": the back key did not quit";
    live = summaryLine(engine, framesRun);
    std::string error;
    ASSERT_TRUE(recorder.save(record, &error)) << error;

    // Not stuck: whatever the monkey left, the level can be replayed and left.
    const std::string scene = engine.activeSceneName();
    if (scene == kLevelScene) {
      const int resets = s.resetCount;
      for (const char* replay : {"ReplayButton", "MenuReplayButton", "TutorialReplayButton"}) {
        if (tapPointOf(engine, replay)) {
          tapObject(engine, replay);
          break;
        }
      }
      for (int i = 0; i < 5; ++i) engine.runFrame(kFrameTime, {});
      EXPECT_TRUE(s.resetCount > resets || engine.activeSceneName() == kLevelScene)
          << "level " << level << ": the level could not be replayed";
      bool left = false;
      for (const char* home : {"HomeButton", "MenuHomeButton"}) {
        if (tapPointOf(engine, home)) {
          tapObject(engine, home);
          for (int i = 0; i < 5; ++i) engine.runFrame(kFrameTime, {});
          left = engine.activeSceneName() == kTitleScene;
          break;
        }
      }
      EXPECT_TRUE(left) << "level " << level << ": the level could not be left";
    } else {
      EXPECT_EQ(scene, kTitleScene);
      // Windows the monkey opened close again; then Play leads back into a level.
      for (const char* close : {"NoButton", "RewardedOkButton", "CloseCloudButton",
                                "ClosePrizeButton", "CloseRankingButton", "CloseSettingsButton"}) {
        if (!tapPointOf(engine, close)) continue;
        tapObject(engine, close);
        for (int i = 0; i < 3; ++i) engine.runFrame(kFrameTime, {});
      }
      tapObject(engine, "PlayButton");
      for (int i = 0; i < 5; ++i) engine.runFrame(kFrameTime, {});
      EXPECT_EQ(engine.activeSceneName(), kLevelScene) << "level " << level << ": no way back in";
    }
  }
  // The record replays through the command line to the same end, bit for bit.
  RunOptions o;
  o.headless = true;
  o.level = level;
  o.frames = kMonkeyFrames;
  o.script = record.string();
  o.saveDir = (dir.path() / "replay").string();
  o.summary = true;
  std::ostringstream out, err;
  EXPECT_EQ(runGame(o, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), live + "\n") << "level " << level << ": the replay of the record differs";
}

std::string levelName(const ::testing::TestParamInfo<int>& info) {
  return "Level" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MonkeyTest, ::testing::ValuesIn(levelsWithFiles()), levelName);

}  // namespace
}  // namespace wick::testing
