// The lessons of levels 1, 11, 21 and 41: the stages as a player meets them on a
// fresh save, and the stage rules that carry weight (held stages, skipped stages,
// the drawing exercise's reset, the engine switch's hand, stages no lesson has).
// Then the search that no single action clears a level from 11 on.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../game/game_fixture.h"
#include "level/drawing_tool.h"
#include "level/level_catalog.h"
#include "level/level_loader.h"
#include "platform/engine/physics_components.h"
#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "support/level_files.h"
#include "tutorial/tutorial_panel.h"

namespace wick::testing {
namespace {

using Rec = _Singleton;

class LessonTest : public GameTest {
 protected:
  // Loads a level on the current save and runs its first frame.
  void start(int level) {
    record().GameCleared = false;
    loadLevel(level);
    frames(1);
  }
  GameObject* obj(const std::string& name) { return engine.findAny(name); }
  bool shown(const std::string& name) {
    GameObject* o = obj(name);
    return o && o->activeInHierarchy();
  }
  std::string labelText() {
    GameObject* o = obj("TutorialLabel");
    return o ? o->getComponent<Label>()->text : std::string();
  }
  TutorialPanel& panel() { return *obj("TutorialsPanel")->getComponent<TutorialPanel>(); }
  GameSystems& systems() { return *obj("GameSystems")->getComponent<GameSystems>(); }
  // Plays a level's shipped solution from the level's first frame; returns the
  // lesson's stages in the order they were shown, with the label's text.
  std::vector<std::pair<int, std::string>> playSolution(int level, int framesToRun) {
    std::string error;
    auto script = InputScript::load(
        assetDir() / "solutions" / ("level_" + twoDigits(level) + ".json"), &error);
    EXPECT_TRUE(script) << error;
    std::vector<std::pair<int, std::string>> seen;
    if (!script) return seen;
    ScriptPlayer player(*script);
    for (int f = 0; f < framesToRun; ++f) {
      const InputState in = player.inputFor(f, engine, &error);
      EXPECT_TRUE(error.empty()) << error;
      engine.runFrame(1.0f / 60.0f, in);
      if (shown("TutorialText") && (seen.empty() || seen.back().first != record().TutorialStage)) {
        seen.emplace_back(record().TutorialStage, labelText());
      }
    }
    return seen;
  }
  static std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
};

TEST_F(LessonTest, FreshSaveFromTheTitleThroughLevelOneShowsEveryStageThenNeverAgain) {
  engine.loadSceneNow(kTitleScene);
  frames(2);
  tap("PlayButton");
  frames(1);
  ASSERT_EQ(engine.activeSceneName(), kLevelScene);
  ASSERT_EQ(record().currentLevel, 1);
  // The frames of the level so far count against the script: start it afresh.
  start(1);
  const auto seen = playSolution(1, 400);
  const Localization& l = localization();
  const std::vector<std::pair<int, std::string>> expected = {
      {0, l.display("Tutorial01Stage00")},
      {1, l.display("Tutorial01Stage01")},
      {2, l.display("Tutorial01Stage02")},
      {3, l.display("Tutorial01Stage03")},
  };
  EXPECT_EQ(seen, expected);
  ASSERT_TRUE(record().GameCleared);
  EXPECT_FALSE(shown("TutorialsPanel"));
  EXPECT_EQ(record().TutorialStage, 0);
  const auto once = progressStore().loadBoolArray("TutorialOnce");
  ASSERT_TRUE(once);
  EXPECT_EQ(*once, (std::vector<bool>{true, false, false}));

  // Played again: no lesson, the lesson's replay button stays hidden, and the
  // record's TutorialOn is the player's business, not the overlay's.
  tap("MenuReplayButton");
  frames(2);
  ASSERT_EQ(engine.activeSceneName(), kLevelScene);
  for (bool held : {true, false}) {
    record().TutorialOn = held;
    frames(3);
    EXPECT_EQ(record().TutorialOn, held);
    EXPECT_FALSE(shown("TutorialText"));
    EXPECT_FALSE(shown("TutorialReplayButton"));
    EXPECT_FALSE(shown("TouchiCon"));
  }
}

TEST_F(LessonTest, LessonTwoOnItsSolutionWaitsForTheBombThenTeachesTheBreaker) {
  start(11);
  const auto seen = playSolution(11, 600);
  ASSERT_EQ(seen.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)].first, i);
  EXPECT_TRUE(record().GameCleared);
  const auto once = progressStore().loadBoolArray("TutorialOnce");
  ASSERT_TRUE(once);
  EXPECT_TRUE((*once)[1]);
}

// Each stage's look, applied every frame from the record: what is shown, where, and
// whether the tools are held back.
TEST_F(LessonTest, EveryStageAppliesItsObjectsPlacesAndToolHold) {
  struct Case {
    int level, stage;
    bool tutorialOn;
    bool icon, text, next, hinge, guide;
    Vec2 textAt;
  };
  const Case cases[] = {
      {1, 0, true, false, true, true, false, false, {0, 480}},
      {1, 1, true, false, true, true, true, false, {0, 480}},
      {1, 2, true, true, true, false, false, false, {0, -300}},
      {1, 3, false, true, true, false, false, false, {0, 480}},
      {11, 0, true, true, true, false, false, false, {0, -300}},
      {11, 2, true, true, true, false, false, false, {0, -300}},
      {11, 3, false, true, true, false, false, false, {0, 430}},
      {21, 0, true, false, true, true, false, false, {0, 280}},
      {21, 1, true, true, true, false, false, false, {0, -300}},
      {21, 2, true, false, true, false, false, true, {0, 280}},
      {21, 3, true, true, true, false, false, false, {0, -300}},
      {21, 4, false, true, true, false, false, false, {0, 280}},
      {41, 0, true, false, true, true, false, false, {0, 560}},
  };
  for (const auto& c : cases) {
    start(c.level);
    record().TutorialStage = c.stage;
    frames(1);
    const std::string what = std::to_string(c.level) + "." + std::to_string(c.stage);
    EXPECT_EQ(record().TutorialOn, c.tutorialOn) << what;
    EXPECT_EQ(shown("TouchiCon"), c.icon) << what;
    EXPECT_EQ(shown("TutorialText"), c.text) << what;
    EXPECT_EQ(shown("NextSprite"), c.next) << what;
    EXPECT_EQ(shown("HingeSprite"), c.hinge) << what;
    EXPECT_EQ(shown("DrawGuide"), c.guide) << what;
    EXPECT_EQ(shown("Collider2"), c.guide) << what;
    EXPECT_TRUE(shown("TutorialReplayButton")) << what;
    EXPECT_EQ(obj("TutorialText")->localPosition(), c.textAt) << what;
    const int lesson = c.level == 1 ? 1 : c.level == 11 ? 2 : c.level == 21 ? 3 : 4;
    EXPECT_EQ(labelText(), localization().display(tutorialStageRow(lesson, c.stage)->term)) << what;
  }
}

// In a right-to-left language the lesson reads in Hebrew and the cleared menu's rows
// are mirrored: captions on the right, numbers on the left.
TEST_F(LessonTest, HebrewLessonsAndAMirroredClearedMenu) {
  std::vector<std::string> warnings;
  ASSERT_TRUE(
      localization().setLanguage("he", [&](const std::string& w) { warnings.push_back(w); }));
  start(1);
  EXPECT_TRUE(hasRightToLeft(labelText()));
  EXPECT_EQ(labelText(), turnForDisplay(localization().translate("Tutorial01Stage00")));
  EXPECT_GT(obj("BreakerSumLabel Caption")->position().x, 0.0f);
  EXPECT_LT(obj("BreakerSumLabel")->position().x, 0.0f);
  EXPECT_EQ(obj("BreakerSumLabel")->getComponent<Label>()->align, TextAlign::Left);
  ASSERT_TRUE(localization().setLanguage("en", [](const std::string&) {}));
  start(1);
  EXPECT_LT(obj("BreakerSumLabel Caption")->position().x, 0.0f);
  EXPECT_GT(obj("BreakerSumLabel")->position().x, 0.0f);
  EXPECT_TRUE(warnings.empty());
}

// On a save where the lesson is done, each lesson level plays without it: its
// solution, less the lesson's next-button taps, still lights the candle, the overlay
// never shows and the tools are never held back. Level 41's lesson runs every time,
// so its whole solution plays on such a save too.
TEST_F(LessonTest, SolutionsClearOnASaveWhereTheLessonIsDone) {
  for (int level : {1, 11, 21, 41}) {
    record().TutorialOnce = {true, true, true};
    setFlagAt(record().LevelCleared, level, true);
    std::string error;
    auto script = InputScript::load(
        assetDir() / "solutions" / ("level_" + twoDigits(level) + ".json"), &error);
    ASSERT_TRUE(script) << error;
    if (level != 41) {
      std::erase_if(script->events, [](const ScriptEvent& e) {
        return e.type == ScriptEvent::Type::Tap && e.target == "NextSprite";
      });
    }
    start(level);
    ScriptPlayer player(*script);
    bool overlay = false, held = false;
    for (int f = 0; f < 700 && !record().GameCleared; ++f) {
      engine.runFrame(1.0f / 60.0f, player.inputFor(f, engine, &error));
      ASSERT_TRUE(error.empty()) << "level " << level << ": " << error;
      overlay = overlay || (level != 41 && shown("TutorialText"));
      held = held || (level != 41 && record().TutorialOn);
    }
    EXPECT_TRUE(record().GameCleared) << "level " << level;
    EXPECT_FALSE(overlay) << "level " << level;
    EXPECT_FALSE(held) << "level " << level;
  }
}

TEST_F(LessonTest, StageRulesThatCarryWeight) {
  struct Case {
    const char* what;
    int level;
    int stageBefore;
    std::function<void()> act;
    int stageAfter;
  };
  const Case cases[] = {
      {"2.1 holds while a bomb still counts down", 11, 1,
       [this] {
         record().TimerBombRemnants = 0;
         record().BombsInScreen = 1;
         frames(5);
       },
       1},
      {"2.1 holds while a bomb is left to drop", 11, 1,
       [this] {
         record().TimerBombRemnants = 1;
         record().BombsInScreen = 0;
         frames(5);
       },
       1},
      {"2.1 goes on once none is left or alive", 11, 1,
       [this] {
         record().TimerBombRemnants = 0;
         record().BombsInScreen = 0;
         frames(1);
       },
       2},
      {"a tool tap at 3.2 skips the drawing exercise", 21, 2, [this] { tap("BreakerButton"); }, 3},
      {"a tool tap at 1.0 advances whatever it picks", 1, 0, [this] { tap("PencilButton"); }, 1},
      {"a tool tap in a final stage does not", 1, 3, [this] { tap("BreakerButton"); }, 3},
      {"the next button advances without looking at the stage", 41, 1,
       [this] { panel().NextTouch(); }, 2},
  };
  for (const auto& c : cases) {
    start(c.level);
    record().TutorialStage = c.stageBefore;
    frames(1);
    c.act();
    frames(1);
    EXPECT_EQ(record().TutorialStage, c.stageAfter) << c.what;
  }
}

// A stage the lesson does not list changes nothing: the overlay keeps the look of
// the last stage applied, and TutorialOn keeps its value.
TEST_F(LessonTest, UnknownStageNumbersChangeNothing) {
  for (int level : {1, 11, 21, 41}) {
    start(level);
    record().TutorialStage = 1;
    frames(1);
    const bool on = record().TutorialOn;
    const bool text = shown("TutorialText");
    const bool icon = shown("TouchiCon");
    const std::string label = labelText();
    const Vec2 at = obj("TutorialText")->localPosition();
    for (int stage : {5, 9, -1, 1000}) {
      record().TutorialStage = stage;
      frames(2);
      EXPECT_EQ(record().TutorialOn, on) << level << " stage " << stage;
      EXPECT_EQ(shown("TutorialText"), text) << level << " stage " << stage;
      EXPECT_EQ(shown("TouchiCon"), icon) << level << " stage " << stage;
      EXPECT_EQ(labelText(), label) << level << " stage " << stage;
      EXPECT_EQ(obj("TutorialText")->localPosition(), at) << level << " stage " << stage;
    }
  }
}

TEST_F(LessonTest, TheEngineSwitchHandFollowsTheSwitchAndLevel41TeachesEveryTime) {
  // Level 41's lesson has no done-flag: even with every flag set and the level
  // cleared it runs.
  record().TutorialOnce = {true, true, true};
  for (int attempt = 0; attempt < 2; ++attempt) {
    setFlagAt(record().LevelCleared, 41, attempt == 1);
    start(41);
    EXPECT_TRUE(shown("TutorialText")) << attempt;
    EXPECT_TRUE(record().TutorialOn) << attempt;
    tap("NextSprite");
    frames(1);
    ASSERT_EQ(record().TutorialStage, 1) << attempt;
    EXPECT_FALSE(record().TutorialOn);
    EXPECT_FALSE(shown("TutorialText"));
    for (bool engineOn : {false, true, false, true}) {
      record().EngineSwitch = engineOn;
      frames(1);
      EXPECT_EQ(shown("TouchiCon"), !engineOn) << engineOn;
      EXPECT_EQ(obj("TouchiCon")->localPosition(), (Vec2{-167.0f, 345.0f}));
    }
  }
  // The other lessons stay away once done, and other levels never show one.
  for (int level : {1, 11, 21, 2, 12, 40, 42}) {
    record().TutorialOn = false;
    start(level);
    frames(2);
    EXPECT_FALSE(shown("TutorialText")) << level;
    EXPECT_FALSE(shown("TutorialReplayButton")) << level;
    EXPECT_EQ(panel().Tutorial, 0 + (level == 1    ? 1
                                     : level == 11 ? 2
                                     : level == 21 ? 3
                                                   : 0))
        << level;
  }
}

// The drawing exercise: a stroke that leaves the guide takes every stroke with it
// and refills the ink to 30; one traced along the whole guide goes on.
TEST_F(LessonTest, DrawingAlongTheGuide) {
  start(21);
  record().TutorialStage = 1;
  frames(1);
  tap("PencilButton");
  frames(2);
  ASSERT_EQ(record().TutorialStage, 2);
  ASSERT_TRUE(shown("DrawGuide"));
  auto drawn = [&] { return engine.findAllWithTag("DrawnObject").size(); };
  const size_t before = drawn();
  auto stroke = [&](Vec2 from, Vec2 to, int steps) {
    InputState in;
    in.touch = {true, true, false, engine.camera().worldToScreen(from)};
    engine.runFrame(1.0f / 60.0f, in);
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      in.touch = {false, true, false, engine.camera().worldToScreen(from + (to - from) * t)};
      engine.runFrame(1.0f / 60.0f, in);
    }
    for (int i = 0; i < 8; ++i) engine.runFrame(1.0f / 60.0f, in);
    in.touch.ended = true;
    engine.runFrame(1.0f / 60.0f, in);
    frames(2);
  };
  const Vec2 from{-1.4f, 0.55f};
  const Vec2 to{1.1f, -0.5f};
  // Along the first half only, ending inside the guide: not all checkpoints.
  record().PencilRemnants = 55.0f;
  stroke(from, from + (to - from) * 0.5f, 40);
  EXPECT_EQ(record().TutorialStage, 2);
  EXPECT_EQ(drawn(), before);
  EXPECT_FLOAT_EQ(record().PencilRemnants, 30.0f);
  // The whole way, then off the guide before letting go.
  stroke(from, to + Vec2{0.0f, -1.2f}, 60);
  EXPECT_EQ(record().TutorialStage, 2);
  EXPECT_EQ(drawn(), before);
  EXPECT_FLOAT_EQ(record().PencilRemnants, 30.0f);
  // The whole way, ending inside.
  stroke(from, to, 60);
  EXPECT_EQ(record().TutorialStage, 3);
  EXPECT_EQ(drawn(), before + 1);
  EXPECT_LT(record().PencilRemnants, 30.0f);
}

// ---- No single action clears a level from 11 on ----

// The level files from 11 on that the game ships, as the build listed them
// ("level_11.json,level_12.json,...").
std::vector<int> levelsFromEleven() {
  std::vector<int> levels;
  const std::string list = WICK_LEVEL_FILES;
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    const std::string name = list.substr(at, end - at);
    int n = 0;
    if (std::sscanf(name.c_str(), "level_%d.json", &n) == 1 && n >= 11) levels.push_back(n);
    at = end + 1;
  }
  return levels;
}

// Under the sanitizers the search plays a seeded sample of each level's actions, the
// same number on every level, out of a fixed budget for the whole run: the normal build
// tries them all, and the sample keeps the sanitizer run short on small machines however
// many levels there are. WICK_SEARCH_SEED picks another sample (CI may turn it from run
// to run); the default keeps a run repeatable.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSampled = true;
#else
constexpr bool kSampled = false;
#endif
constexpr int kSampleBudget = 1000;  // attempts under the sanitizers, over all the levels

unsigned sampleSeed() {
  if (const char* s = std::getenv("WICK_SEARCH_SEED"); s && *s)
    return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  return 1;
}

// One thing a player can do on a level, done once: `wait` frames of nothing first, and
// `tail` frames to wait for the candle after it (0: the fuse and six seconds more).
struct SingleAction {
  std::string kind;  // the sample takes some of every kind
  std::string what;
  int wait = 0;
  int tail = 0;
  std::function<void()> act;
};

// Takes `count` of `actions`, seeded, dealing round the kinds so that each kind is in
// the sample while it has actions left.
std::vector<SingleAction> sampleOf(std::vector<SingleAction> actions, size_t count, unsigned seed) {
  if (actions.size() <= count) return actions;
  std::map<std::string, std::vector<size_t>> byKind;
  for (size_t i = 0; i < actions.size(); ++i) byKind[actions[i].kind].push_back(i);
  std::mt19937 rng(seed);
  for (auto& [kind, list] : byKind) std::shuffle(list.begin(), list.end(), rng);
  std::vector<size_t> picked;
  for (size_t round = 0; picked.size() < count; ++round) {
    for (auto& [kind, list] : byKind) {
      if (round < list.size() && picked.size() < count) picked.push_back(list[round]);
    }
  }
  // Played in the order of the whole list, as the normal build plays them.
  std::sort(picked.begin(), picked.end());
  std::vector<SingleAction> taken;
  for (size_t i : picked) taken.push_back(std::move(actions[i]));
  return taken;
}

// One attempt at a level on a save where its lesson is done (level 41's always runs:
// its next button is pressed first): `wait` frames of nothing, one action, then the
// fuse and six seconds more (or `tail` frames).
class SingleActionSearch : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  bool clearsWith(int level, const std::function<void()>& action, int wait = 0, int tail = 0) {
    record().TutorialOnce = {true, true, true};
    record().GameCleared = false;
    loadLevel(level);
    frames(2);
    if (level == 41) tap("NextSprite");
    frames(2 + wait);
    action();
    const int after = tail > 0 ? tail : static_cast<int>(60.0f * (fuse + 6.0f));
    for (int i = 0; i < after && !record().GameCleared; ++i) frames(1);
    return record().GameCleared;
  }
  bool clearsWith(int level, const SingleAction& a) {
    return clearsWith(level, a.act, a.wait, a.tail);
  }
  void tapAt(Vec2 world) { tapWorld(engine, world); }
  void stroke(Vec2 from, Vec2 to) { strokeWorld(engine, from, to); }
  // Every digit a float needs: an action named by a failure plays again exactly.
  static std::string at(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g, %.9g", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return std::string(text);
  }

  // Every single action the search tries on `level` (the file played in its place, if
  // any), in a fixed order, read off the level as it stands loaded; sets the bomb's
  // fuse of the level.
  std::vector<SingleAction> singleActions(int level) {
    std::vector<SingleAction> out;
    const LevelData* data = currentLevelData();
    EXPECT_TRUE(data) << "level " << level << " has no level data";
    if (!data) return out;
    const ToolsSection tools = data->tools;
    fuse = data->bomb.fuse;
    std::vector<std::pair<std::string, Vec2>> glass;
    for (GameObject* g : engine.findAllWithTag("Glass")) glass.emplace_back(g->name, g->position());
    const GameObject* engineSwitch = engine.findAny("EngineSwitch");
    const bool switchShown = engineSwitch && engineSwitch->activeInHierarchy();

    // Each glass piece broken at a few moments, at its middle and a little beside it.
    if (tools.breaker > 0) {
      for (const auto& [name, where] : glass) {
        for (int wait : {0, 60, 180}) {
          for (Vec2 off :
               {Vec2{0, 0}, Vec2{-0.3f, 0}, Vec2{0.3f, 0}, Vec2{0, 0.06f}, Vec2{0, -0.06f}}) {
            const Vec2 p = where + off;
            out.push_back(
                {"glass",
                 "breaking " + name + " at " + at(p) + " after " + std::to_string(wait) + " frames",
                 wait, 0, [this, p] {
                   tap("BreakerButton");
                   tapAt(p);
                 }});
          }
        }
      }
    }
    auto bombAt = [&](const std::string& kind, Vec2 p, int wait) {
      out.push_back({kind, "a bomb at " + at(p) + " after " + std::to_string(wait) + " frames",
                     wait, 0, [this, p] {
                       tap("TimerBombButton");
                       tapAt(p);
                     }});
    };
    // A bomb at every point of a grid over the field, 0.3 apart; a second, coarser
    // grid two seconds later.
    if (tools.timerBombs > 0) {
      for (int pass = 0; pass < 2; ++pass) {
        const float step = pass == 0 ? 0.3f : 0.6f;
        const int wait = pass == 0 ? 0 : 120;
        for (float y = -2.9f; y <= 4.31f; y += step) {
          for (float x = -2.6f; x <= 2.61f; x += step) bombAt("bomb grid", {x, y}, wait);
        }
      }
    }
    // Seeded random bombs between the grid's points, at random moments in the first
    // three seconds.
    if (tools.timerBombs > 0) {
      std::mt19937 rng(static_cast<unsigned>(2000 + level));
      std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-2.9f, 4.3f);
      std::uniform_int_distribution<int> moment(0, 180);
      for (int i = 0; i < 120; ++i) {
        const Vec2 p{x(rng), y(rng)};
        bombAt("random bomb", p, moment(rng));
      }
    }
    // Seeded random straight strokes of every affordable length.
    if (tools.ink >= 1) {
      std::mt19937 rng(static_cast<unsigned>(1000 + level));
      const float reach = std::min(static_cast<float>(tools.ink) / 10.0f, 3.0f);
      std::uniform_real_distribution<float> x(-2.6f, 2.6f), y(-3.0f, 4.3f), turn(0.0f, 6.28318f),
          length(0.2f, reach);
      // A third of them start within a unit of the ball, where a short stroke tips it.
      const Vec2 ball = data->fireBall.at;
      std::uniform_real_distribution<float> near(-1.0f, 1.0f);
      for (int i = 0; i < 300; ++i) {
        Vec2 from{x(rng), y(rng)};
        if (i % 3 == 0) from = Vec2{ball.x + near(rng), ball.y + near(rng)};
        const float a = turn(rng), l = length(rng);
        const Vec2 to = from + Vec2{std::cos(a), std::sin(a)} * l;
        out.push_back(
            {"stroke", "a stroke from " + at(from) + " to " + at(to), 0, 0, [this, from, to] {
               tap("PencilButton");
               stroke(from, to);
             }});
      }
    }
    // The engine switch, where the level shows it, tapped once at a few moments; the
    // machine then runs on its own, so the candle gets as long as a level left alone.
    if (switchShown) {
      for (int wait : {0, 30, 90, 180, 300}) {
        out.push_back({"switch",
                       "tapping the engine switch after " + std::to_string(wait) + " frames", wait,
                       1200, [this] { tap("EngineSwitch"); }});
      }
    }
    return out;
  }
  float fuse = 3.0f;
};

class LessonLevelSearch : public SingleActionSearch {};

TEST_F(LessonLevelSearch, TwoActionsClearLevels21And41WhereOneNeverDoes) {
  // The search's own moves can clear a level: two of them do.
  ASSERT_TRUE(clearsWith(41, [&] {
    tap("EngineSwitch");
    frames(170);
    tap("BreakerButton");
    tapAt({1.96f, 0.9f});
  }));
  ASSERT_TRUE(clearsWith(21, [&] {
    tap("PencilButton");
    stroke({-1.35f, 0.53f}, {1.02f, -0.47f});
    tap("BreakerButton");
    tapAt({-0.05f, 3.0f});
  }));
  EXPECT_FALSE(clearsWith(41, [&] { tap("EngineSwitch"); })) << "the switch alone";
}

// Level 41 without the pane that holds the ball at the top of the shaft: the lift
// alone carries the ball over the wall onto the candle, and the search's switch
// actions say so, each by its name; a level without a shown switch gets none.
TEST_F(LessonLevelSearch, TheSwitchAloneIsASingleActionWhereTheLevelShowsIt) {
  LevelFiles files;
  const std::string without = R"({"version": 1, "level": 42,
   "fireBall": {"at": [1.56, -0.8], "mass": 15}, "candle": {"at": [2.2, -0.7]},
   "engineSwitch": {"at": [-285, 265]}, "tools": {"breaker": 1},
   "pieces": [
    {"name": "Lift", "kind": "engine", "shape": "box", "size": [0.55, 0.1], "at": [1.555, -1.14],
     "rotation": -14, "pingPong": false, "loop": false,
     "keyframes": [{"t": 0}, {"t": 2.4, "move": [0, 1.5]}]},
    {"name": "ShaftLeft", "shape": "box", "size": [0.08, 2.5], "at": [1.23, -0.05]},
    {"name": "ShaftRight", "shape": "box", "size": [0.1, 1.45], "at": [1.9, -0.575]},
    {"name": "BackWall", "shape": "box", "size": [0.12, 2.6], "at": [2.64, -0.1]},
    {"name": "CandleTable", "shape": "box", "size": [0.6, 0.12], "at": [2.25, -1.16]},
    {"name": "ShaftFloor", "shape": "box", "size": [0.75, 0.12], "at": [1.6, -1.35]}]})";
  files.play(without);
  std::vector<std::string> clearing;
  int switches = 0;
  auto actionsOf = [&](int level) {
    loadLevel(level);
    frames(1);
    return singleActions(level);
  };
  for (const SingleAction& a : actionsOf(42)) {
    if (a.kind != "switch") continue;
    ++switches;
    if (clearsWith(42, a)) clearing.push_back(a.what);
  }
  EXPECT_EQ(switches, 5);
  ASSERT_FALSE(clearing.empty());
  EXPECT_EQ(clearing.front(), "tapping the engine switch after 0 frames");

  // Hidden or absent, the switch is nobody's to tap.
  std::string hidden = without;
  hidden.replace(hidden.find(R"("at": [-285, 265])"), 17, R"("at": [-285, 265], "shown": false)");
  files.play(hidden);
  for (const SingleAction& a : actionsOf(42)) EXPECT_NE(a.kind, "switch") << a.what;
  for (const SingleAction& a : actionsOf(40)) EXPECT_NE(a.kind, "switch") << a.what;
}

// The sanitizer build's sample: the asked number, some of every kind, the same for one
// seed and another for another.
TEST(SingleActionSample, TakesSomeOfEveryKindAndTurnsWithTheSeed) {
  std::vector<SingleAction> all;
  const std::pair<const char*, int> kinds[] = {{"bomb grid", 500}, {"stroke", 300}, {"switch", 5}};
  for (const auto& [kind, n] : kinds) {
    for (int i = 0; i < n; ++i) all.push_back({kind, kind + std::to_string(i), 0, 0, [] {}});
  }
  auto names = [](const std::vector<SingleAction>& list) {
    std::vector<std::string> out;
    for (const auto& a : list) out.push_back(a.what);
    return out;
  };
  const auto first = names(sampleOf(all, 20, 7));
  ASSERT_EQ(first.size(), 20u);
  for (const auto& [kind, n] : kinds) {
    EXPECT_TRUE(
        std::any_of(first.begin(), first.end(),
                    [k = std::string(kind)](const std::string& w) { return w.rfind(k, 0) == 0; }))
        << kind;
  }
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 20u) << "no action twice";
  EXPECT_EQ(names(sampleOf(all, 20, 7)), first);
  EXPECT_NE(names(sampleOf(all, 20, 8)), first);
  EXPECT_EQ(sampleOf(all, 2000, 7).size(), all.size());
}

// ---- A level loaded again plays as a fresh one ----

// Where every body of the level ended up, and the frame after the action when the candle
// caught (-1: it did not).
struct AttemptOutcome {
  std::vector<std::tuple<std::string, float, float, float>> bodies;
  int clearedAt = -1;
  friend bool operator==(const AttemptOutcome&, const AttemptOutcome&) = default;
};

// An attempt as the search makes one: the level loaded on a save where its lesson is
// done, `wait` frames of nothing, the action, then six seconds.
struct Attempt {
  const char* what;
  int level;
  int wait;
  std::function<void(GameSetup&)> act;
};

AttemptOutcome play(GameSetup& game, const Attempt& a) {
  game.record().TutorialOnce = {true, true, true};
  game.record().GameCleared = false;
  game.record().currentLevel = a.level;
  game.engine.loadSceneNow(kLevelScene);
  game.frames(4 + a.wait);
  a.act(game);
  AttemptOutcome out;
  for (int f = 0; f < 360; ++f) {
    game.frames(1);
    if (out.clearedAt < 0 && game.record().GameCleared) out.clearedAt = f;
  }
  game.engine.forEachObject([&](const GameObject& o) {
    if (!o.activeInHierarchy() || !o.getComponent<RigidBody>()) return;
    out.bodies.emplace_back(o.name, o.position().x, o.position().y, o.rotation());
  });
  return out;
}

// The first thing in which two outcomes differ.
std::string firstDifference(const AttemptOutcome& a, const AttemptOutcome& b) {
  if (a.clearedAt != b.clearedAt)
    return "cleared at " + std::to_string(a.clearedAt) + ", not " + std::to_string(b.clearedAt);
  if (a.bodies.size() != b.bodies.size())
    return std::to_string(a.bodies.size()) + " bodies, not " + std::to_string(b.bodies.size());
  for (size_t i = 0; i < a.bodies.size(); ++i) {
    if (a.bodies[i] == b.bodies[i]) continue;
    const auto& [name, x, y, turn] = a.bodies[i];
    const auto& [name0, x0, y0, turn0] = b.bodies[i];
    char text[200];
    std::snprintf(text, sizeof text, "%s at (%.9g, %.9g) turned %.9g, not %s at (%.9g, %.9g) %.9g",
                  name.c_str(), static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(turn), name0.c_str(), static_cast<double>(x0),
                  static_cast<double>(y0), static_cast<double>(turn0));
    return text;
  }
  return "nothing";
}

// The same attempt played in a game just opened and in one that has played other levels
// and other attempts (the search's order, then the other way round) ends the same, bit
// for bit: glass breaks the same way, the fixed steps fall on the same frames, the physics
// world keeps nothing of the levels before it, and the record starts each level alike.
TEST(LevelReload, AnAttemptPlaysAfterOthersExactlyAsInAFreshGame) {
  auto breakFirstPane = [](GameSetup& g) {
    const auto panes = g.engine.findAllWithTag("Glass");
    ASSERT_FALSE(panes.empty());
    g.tap("BreakerButton");
    tapWorld(g.engine, panes.front()->position() + Vec2{-0.3f, 0.0f});
  };
  const Attempt attempts[] = {
      {"level 16: its pane broken beside the middle after 59 frames", 16, 59, breakFirstPane},
      {"level 50: a stroke under the shuttle", 50, 0,
       [](GameSetup& g) {
         g.tap("PencilButton");
         strokeWorld(g.engine, {0.09f, -1.98f}, {-1.44f, -2.03f});
       }},
      {"level 45: the engine switch", 45, 0, [](GameSetup& g) { g.tap("EngineSwitch"); }},
      {"level 11: a bomb beside the ball, then the shelf broken", 11, 0,
       [&](GameSetup& g) {
         g.tap("TimerBombButton");
         tapWorld(g.engine, {0.9f, 0.9f});
         g.frames(100);
         breakFirstPane(g);
       }},
      {"level 12: a slide drawn, then the pane broken", 12, 30,
       [&](GameSetup& g) {
         g.tap("PencilButton");
         strokeWorld(g.engine, {-1.2f, 2.2f}, {0.8f, 1.6f});
         g.frames(20);
         breakFirstPane(g);
       }},
  };
  std::vector<AttemptOutcome> fresh;
  for (const Attempt& a : attempts) {
    GameSetup game;
    fresh.push_back(play(game, a));
    ASSERT_FALSE(fresh.back().bodies.empty()) << a.what;
  }
  GameSetup game;
  const size_t n = std::size(attempts);
  for (size_t k = 0; k < 2 * n; ++k) {
    const size_t i = k < n ? k : 2 * n - 1 - k;
    const AttemptOutcome again = play(game, attempts[i]);
    EXPECT_TRUE(again == fresh[i])
        << attempts[i].what << ", attempt " << k + 1
        << " of one game: " << firstDifference(again, fresh[i]) << " as in a fresh game";
  }
}

// Levels still being built whose shortcut the search has found, with the action that
// clears them. A level leaves this list once its shortcut is closed.
const std::map<int, std::string>& openShortcuts() {
  static const std::map<int, std::string> open = {};
  return open;
}

TEST_P(SingleActionSearch, NoSingleActionClears) {
  const int level = GetParam();
  if (auto it = openShortcuts().find(level); it != openShortcuts().end())
    GTEST_SKIP() << "level " << level << " still clears with " << it->second;
  // No input at all, for twenty seconds.
  record().TutorialOnce = {true, true, true};
  record().GameCleared = false;
  loadLevel(level);
  frames(1);
  ASSERT_TRUE(currentLevelData()) << "level " << level << " does not read";
  std::vector<SingleAction> actions = singleActions(level);
  frames(1200);
  EXPECT_FALSE(record().GameCleared) << "level " << level << " lit itself";

  const size_t all = actions.size();
  std::string sample;
  if (kSampled) {
    const size_t share = std::max<size_t>(1, kSampleBudget / levelsFromEleven().size());
    const unsigned seed = sampleSeed();
    actions = sampleOf(std::move(actions), share, seed * 1000u + static_cast<unsigned>(level));
    sample = " (sample of WICK_SEARCH_SEED=" + std::to_string(seed) + ")";
  }
  for (const SingleAction& a : actions)
    EXPECT_FALSE(clearsWith(level, a)) << "level " << level << ": " << a.what << sample;
  std::cout << "level " << level << ": tried " << actions.size() << " of " << all
            << " single actions" << sample << "\n";
}

INSTANTIATE_TEST_SUITE_P(LevelsFromEleven, SingleActionSearch,
                         ::testing::ValuesIn(levelsFromEleven()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace wick::testing
