// The level HUD on the real level scene: counts, ink, the selected tool, the ink bar
// and the next-level pulse follow the record; a tap on a HUD button never reaches
// the world; and the HUD shows in a screenshot.

#include "level/hud.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "platform/engine/engine.h"
#include "platform/engine/input_script.h"
#include "platform/engine/physics_components.h"
#include "platform/render/front_end.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "state/game_state.h"
#include "support/game_setup.h"
#include "support/taps.h"
#include "support/temp_dir.h"

namespace wick {
namespace {

namespace fs = std::filesystem;
using Menu = _Singleton::MenuSelect;

using testing::TempDir;

// Writes tool counts, ink and flags into the shared record, runs frames on the real level scene,
// and reads back what the HUD's labels, pictures, tints and tweens made of them. The scene has to
// be loaded first, because the widgets are looked up by name among its objects, and at least one
// frame must run between a change to the record and the check. Taps go the other way: a button's
// name becomes a screen point, the touch runs through the engine, and the record shows what it
// did. Several tests end with a control case that proves the earlier checks could fail.
class HudTest : public ::testing::Test, public testing::GameSetup {
 protected:
  // The level number goes into the record before the scene loads, so the load finds it. Clearing
  // GameCleared keeps a win set earlier from carrying over, and two frames let the new objects
  // settle before a test reads them.
  void loadLevel(int level) {
    record().currentLevel = level;
    record().GameCleared = false;
    engine.loadSceneNow(kLevelScene);
    frames(2);
  }
  void tapScreen(Vec2 screen) {
    testing::tapAt(engine, screen);
    frames(2);
  }
  // The ASSERT leaves only this helper, not the test that called it. A missing button is reported
  // as a failure, but the caller's next lines still run.
  void tap(const std::string& name) {
    auto p = tapPointOf(engine, name);
    ASSERT_TRUE(p) << "nothing to tap on " << name;
    tapScreen(*p);
  }
  // Goes from UI units to screen pixels to world units, which gives the spot in the level that
  // lies behind the widget. An unknown name records a failure and yields the world origin.
  Vec2 worldUnder(const std::string& widgetName) {
    GameObject* o = engine.find(widgetName);
    EXPECT_NE(o, nullptr) << widgetName;
    const Camera& cam = engine.camera();
    return o ? cam.screenToWorld(cam.uiToScreen(o->position())) : Vec2{};
  }
  // A label of the HUD (a bomb's countdown label shares a name with a count).
  Label& label(const std::string& name) {
    GameObject* o = engine.findAny("HUD")->findInChildren(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<Label>();
  }
  const std::string& spriteOf(const std::string& name) {
    return engine.findAny(name)->getComponent<SpriteWidget>()->sprite;
  }
  // Counts pencil lines by their tag, so a test can show that a touch drew nothing.
  int strokes() const { return static_cast<int>(engine.findAllWithTag("DrawnObject").size()); }
};

// ---- What the HUD shows ----

TEST_F(HudTest, InkLabelShowsWholeUnitsNeverBelowZero) {
  loadLevel(3);
  struct Case {
    float ink;
    const char* text;
    float shown;
  };
  // Ink is cut, not rounded: 99.99 must read 99, and 0.999 must read 0. Negative ink and NaN both
  // read 0, so neither a minus sign nor "nan" reaches the player.
  const Case cases[] = {{37.9f, "37", 37.0f},      {-0.4f, "0", 0.0f},  {99.99f, "99", 99.0f},
                        {100.0f, "100", 100.0f},   {0.999f, "0", 0.0f}, {-12.0f, "0", 0.0f},
                        {std::nanf(""), "0", 0.0f}};
  // The counter sits on the same object as the label and keeps the number it shows as a float.
  // Whole numbers of this size are exact in a float, so the loop can compare with plain equality.
  auto* counter = label("PencilLabel").gameObject().getComponent<ItemNumbersLabel>();
  ASSERT_NE(counter, nullptr);
  for (const Case& c : cases) {
    record().PencilRemnants = c.ink;
    frames(1);
    EXPECT_EQ(label("PencilLabel").text, c.text) << c.ink;
    EXPECT_EQ(counter->pencilInkTemp, c.shown) << c.ink;
  }
}

TEST_F(HudTest, CountLabelsAndTheLevelNumberFollowTheRecordWithinAFrame) {
  loadLevel(7);
  EXPECT_EQ(label("CurrentLevelLabel").text, "7");
  record().BreakerRemnants = 4;
  record().TimerBombRemnants = 12;
  frames(1);
  EXPECT_EQ(label("BreakerLabel").text, "4");
  EXPECT_EQ(label("TimerBombLabel").text, "12");
  record().BreakerRemnants = 0;
  // Only the record changes here and no scene is loaded, so the label has to read the level number
  // while the level runs, not just at its start.
  record().currentLevel = 8;
  frames(1);
  EXPECT_EQ(label("BreakerLabel").text, "0");
  EXPECT_EQ(label("CurrentLevelLabel").text, "8");
}

TEST(ToolBadgeLookTest, WholeUnitsASliverOfInkReadsLessThanOneAndNothingLeftHidesTheBadge) {
  struct Case {
    float left;
    bool shown;
    const char* text;
  };
  const Case cases[] = {{0.0f, false, ""},      {-0.4f, false, ""},   {std::nanf(""), false, ""},
                        {0.83f, true, "<1"},    {0.001f, true, "<1"}, {1.0f, true, "1"},
                        {37.9f, true, "37"},    {99.99f, true, "99"}, {100.0f, true, "100"},
                        {1000.0f, true, "1000"}};
  for (const Case& c : cases) {
    const ToolBadgeLook look = toolBadgeLook(c.left);
    EXPECT_EQ(look.shown, c.shown) << c.left;
    EXPECT_EQ(look.text, c.text) << c.left;
  }
}

TEST_F(HudTest, AToolWithNothingLeftIsDimmedWithoutABadgeWhileItsLabelKeepsTheCount) {
  loadLevel(6);  // bombs only: no breaker, no ink
  record().BreakerRemnants = 0;
  record().TimerBombRemnants = 3;
  record().PencilRemnants = 0.83f;
  frames(1);
  // The parts are named after their button: "PencilButton" has "PencilButtonBadge" and
  // "PencilButtonBadgeCaption" among its children. The lookup must also find a hidden badge, since
  // the breaker's is checked while inactive.
  auto badge = [&](const std::string& button) {
    return engine.findAny(button)->findInChildren(button + "Badge");
  };
  auto caption = [&](const std::string& button) -> Label& {
    return *engine.findAny(button)->findInChildren(button + "BadgeCaption")->getComponent<Label>();
  };
  auto tint = [&](const std::string& button) {
    return engine.findAny(button)->getComponent<Button>()->stateColor();
  };
  EXPECT_FALSE(badge("BreakerButton")->activeInHierarchy());
  EXPECT_FALSE(caption("BreakerButton").gameObject().activeInHierarchy());
  // Only "less than full" is required, so the exact dimming can be tuned without touching this
  // test.
  EXPECT_LT(tint("BreakerButton").a, 1.0f);
  EXPECT_EQ(label("BreakerLabel").text, "0");
  EXPECT_TRUE(badge("TimerBombButton")->activeInHierarchy());
  EXPECT_EQ(caption("TimerBombButton").text, "3");
  EXPECT_EQ(tint("TimerBombButton").a, 1.0f);
  // A sliver of ink: the label truncates, the badge says there is some.
  EXPECT_EQ(label("PencilLabel").text, "0");
  EXPECT_EQ(caption("PencilButton").text, "<1");
  EXPECT_EQ(tint("PencilButton").a, 1.0f);

  // Three digits widen the badge instead of spilling over it; its right end stays put.
  const SpriteWidget& pic = *badge("PencilButton")->getComponent<SpriteWidget>();
  // The badge's position is its centre, so the right end is the centre plus half the width. A
  // badge that grows by 20 units must therefore move its centre 10 units to the left to keep that
  // end in place.
  const float rightEnd = badge("PencilButton")->localPosition().x + pic.size.x * 0.5f;
  record().PencilRemnants = 100.0f;
  frames(1);
  EXPECT_EQ(caption("PencilButton").text, "100");
  // Wider than tall shows that the badge really grew for "100"; without this, an unchanged badge
  // would pass the check on its right end.
  EXPECT_GT(pic.size.x, pic.size.y);
  EXPECT_FLOAT_EQ(badge("PencilButton")->localPosition().x + pic.size.x * 0.5f, rightEnd);
  // A tool given again shows its badge and full colour.
  record().BreakerRemnants = 2;
  frames(1);
  EXPECT_TRUE(badge("BreakerButton")->activeInHierarchy());
  EXPECT_EQ(caption("BreakerButton").text, "2");
  EXPECT_EQ(tint("BreakerButton").a, 1.0f);
}

TEST_F(HudTest, ToolButtonsTuckAwayWhileTheClearedMenuShowsAndComeBackAfter) {
  loadLevel(3);
  GameObject& tools = *engine.findAny("ToolButtons");
  GameObject& menu = *engine.findAny("GameClearedMenu");
  // The distance the bar travels is read from the component, so the checks below hold for whatever
  // drop it is given.
  const float below = tools.getComponent<ToolBarTuck>()->drop;
  ASSERT_FALSE(menu.activeInHierarchy());
  EXPECT_EQ(tools.localPosition().y, 0.0f);
  record().GameCleared = true;
  // The menu does not have to appear in the frame that sets the flag. The loop waits for it, and
  // the limit of 200 frames turns a menu that never comes into a failure instead of a hang.
  for (int i = 0; i < 200 && !menu.activeInHierarchy(); ++i) frames(1);
  ASSERT_TRUE(menu.activeInHierarchy());
  frames(3);
  // After three frames the bar must lie strictly between its two ends, which proves that it slides
  // and does not jump.
  EXPECT_LT(tools.localPosition().y, 0.0f);  // on its way
  EXPECT_GT(tools.localPosition().y, -below);
  frames(30);
  // Exact equality: the slide has to land on its end value, not merely come close to it. The way
  // back is held to the same rule with 0.
  EXPECT_EQ(tools.localPosition().y, -below);
  // Out of sight: the top of the pencil button lies below the bottom of the screen.
  const float bottom = -engine.camera().uiHeight() * 0.5f;
  const GameObject& pencil = *engine.findAny("PencilButton");
  EXPECT_LT(pencil.position().y + 100.0f, bottom);
  record().GameCleared = false;  // the menu goes, as on a replay
  frames(30);
  EXPECT_FALSE(menu.activeInHierarchy());
  EXPECT_EQ(tools.localPosition().y, 0.0f);
}

TEST_F(HudTest, ALabelOfAnyOtherNameKeepsItsText) {
  loadLevel(3);
  GameObject& other = engine.createObject("ScoreLabel", engine.find("HUD"));
  other.setLayer(engine.layerIndex("UI"));
  other.addComponent<Label>().text = "keep me";
  // The component picks what to show by the name of its object. "ScoreLabel" is none of the names
  // it knows, so the text stays and pencilInkTemp keeps its 0 although the record holds 55 ink.
  auto& counter = other.addComponent<ItemNumbersLabel>();
  record().PencilRemnants = 55.0f;
  record().BreakerRemnants = 9;
  frames(3);
  EXPECT_EQ(other.getComponent<Label>()->text, "keep me");
  EXPECT_EQ(counter.pencilInkTemp, 0.0f);
}

TEST_F(HudTest, ToolPicturesShowTheSelectedToolOnly) {
  loadLevel(3);
  struct Case {
    Menu menu;
    const char* breaker;
    const char* bomb;
    const char* pencil;
  };
  // A selected tool has the plain picture and the others end in "_deselected". The last row covers
  // no tool at all, where all three must be deselected.
  const Case cases[] = {
      {Menu::Breaker, "Breaker_UI", "TimerBomb_UI_deselected", "Pencil_UI_deselected"},
      {Menu::TimerBomb, "Breaker_UI_deselected", "TimerBomb_UI", "Pencil_UI_deselected"},
      {Menu::Pencil, "Breaker_UI_deselected", "TimerBomb_UI_deselected", "Pencil_UI"},
      {Menu::none, "Breaker_UI_deselected", "TimerBomb_UI_deselected", "Pencil_UI_deselected"},
  };
  for (const Case& c : cases) {
    record().currentMenu = c.menu;
    frames(1);
    EXPECT_EQ(spriteOf("BreakerButton"), c.breaker) << menuSelectName(c.menu);
    EXPECT_EQ(spriteOf("TimerBombButton"), c.bomb) << menuSelectName(c.menu);
    EXPECT_EQ(spriteOf("PencilButton"), c.pencil) << menuSelectName(c.menu);
  }
}

TEST_F(HudTest, InkBarShowsWithThePencilAndFillsByAHundredInk) {
  loadLevel(3);
  GameObject* bar = engine.findAny("PencilProgressBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->activeInHierarchy()) << "hidden when the level starts";
  tap("PencilButton");
  ASSERT_TRUE(bar->activeInHierarchy());
  // The fill is ink divided by 100 and held between 0 and 1: 50 gives 0.5, while 250 stops at 1
  // and -0.4 at 0.
  const std::pair<float, float> cases[] = {
      {99.99f, 0.9999f}, {50.0f, 0.5f}, {100.0f, 1.0f}, {250.0f, 1.0f}, {-0.4f, 0.0f}};
  for (auto [ink, value] : cases) {
    record().PencilRemnants = ink;
    frames(1);
    EXPECT_NEAR(bar->getComponent<ProgressBar>()->value(), value, 1e-6f) << ink;
  }
  EXPECT_LT(bar->getComponent<ProgressBar>()->value(), 1.01f);
  tap("BreakerButton");
  EXPECT_FALSE(bar->activeInHierarchy());
}

TEST_F(HudTest, NextLevelButtonPulsesOnlyWhileARewardedVideoCounts) {
  loadLevel(3);
  // The pulse is tried on an object made here, so the level need not be won first to bring up the
  // menu.
  GameObject& button = engine.createObject("PulseProbe", engine.find("HUD"));
  button.setLayer(engine.layerIndex("UI"));
  button.addComponent<Button>();
  ScaleTween& tween = button.addComponent<ScaleTween>();
  button.addComponent<NextLevel>();
  record().ADWatchedOn = true;
  // The scale swings during a pulse, so a single sample could fall near 1. Keeping the largest of
  // 40 frames catches the swing wherever it stands.
  float biggest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    frames(1);
    biggest = std::max(biggest, button.localScale().x);
  }
  EXPECT_TRUE(tween.enabled());
  EXPECT_GT(biggest, 1.02f);
  record().ADWatchedOn = false;
  frames(1);
  EXPECT_FALSE(tween.enabled());
  // Stopping the tween is not enough: a button halted in mid-pulse would stay too large, so the
  // scale must be back at exactly 1.
  EXPECT_EQ(button.localScale(), (Vec2{1.0f, 1.0f}));
}

TEST_F(HudTest, ReplayButtonStartsWithoutItsPulse) {
  loadLevel(3);
  GameObject* replay = engine.find("ReplayButton");
  ASSERT_NE(replay, nullptr);
  // The tween has to exist from the start and merely be switched off, because a stuck attempt
  // turns it on later.
  ASSERT_NE(replay->getComponent<ScaleTween>(), nullptr);
  EXPECT_FALSE(replay->getComponent<ScaleTween>()->enabled());
}

TEST_F(HudTest, AStuckAttemptPulsesReplayAndSuggestsAnotherTry) {
  struct Case {
    int breakers, bombs;
    float ink;
    int bombsAlive;
    bool hint;
  };
  // An attempt is stuck when no breaker, no bomb and too little ink are left and no bomb is still
  // alive. An ink of 0.83 counts as too little, 5 does not; each of the last four rows has just
  // one thing left that could still help.
  const Case cases[] = {
      {0, 0, 0.0f, 0, true},  {0, 0, 0.83f, 0, true}, {1, 0, 0.0f, 0, false},
      {0, 1, 0.0f, 0, false}, {0, 0, 5.0f, 0, false}, {0, 0, 0.0f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.breakers << " breakers, " << c.bombs << " bombs, "
                                      << c.ink << " ink, " << c.bombsAlive << " bombs alive");
    // A fresh load for each case keeps a hint or a waiting time from the case before out of this
    // one.
    loadLevel(3);
    record().BreakerRemnants = c.breakers;
    record().TimerBombRemnants = c.bombs;
    record().PencilRemnants = c.ink;
    // Only the counter is set, with no bomb object behind it; the hint goes by this number.
    record().BombsInScreen = c.bombsAlive;
    Label& hint = label("RetryHint");
    GameObject* replay = engine.find("ReplayButton");
    // The hint comes after a wait. It must still be fully transparent after 60 frames and be there
    // by frame 360.
    frames(60);
    EXPECT_EQ(hint.color.a, 0.0f) << "a second is too soon";
    frames(300);
    EXPECT_EQ(hint.color.a > 0.9f, c.hint);
    EXPECT_EQ(replay->getComponent<ScaleTween>()->enabled(), c.hint);
    EXPECT_FALSE(record().GameCleared);
    // loadLevel does not reset this counter itself, so the pretended bomb is taken back here.
    record().BombsInScreen = 0;
  }
  // A ball fallen out of the level gets the hint at once, tools left or not.
  loadLevel(3);
  // With one breaker left the stuck rule cannot apply, as the third case shows, so the hint can
  // come only from the ball's fall. It must also come within 30 frames, sooner than the wait above
  // allows.
  record().BreakerRemnants = 1;
  engine.find("FireBall")->setPosition({0.0f, -40.0f});
  frames(30);
  EXPECT_GT(label("RetryHint").color.a, 0.9f);
  EXPECT_TRUE(engine.find("ReplayButton")->getComponent<ScaleTween>()->enabled());
}

// ---- A candle low in the field ----

TEST_F(HudTest, AToolButtonFadesOnlyWhileTheCandleOrTheBallIsBehindIt) {
  loadLevel(3);
  const char* const buttons[] = {"BreakerButton", "TimerBombButton", "PencilButton"};
  auto alphaOf = [&](const std::string& name) {
    return engine.find(name)->getComponent<SpriteWidget>()->color.a;
  };
  GameObject& candle = *engine.findAny("Candle");
  const Vec2 home = candle.position();
  for (const char* behind : buttons) {
    candle.setPosition(worldUnder(behind));
    frames(30);
    for (const char* name : buttons) {
      // One side is made a std::string so that the texts are compared, not the pointers. The other
      // two buttons must stay fully opaque, so a fade of the whole tool bar fails.
      const float expected = name == std::string(behind) ? ToolButtonFade::kFadedAlpha : 1.0f;
      EXPECT_FLOAT_EQ(alphaOf(name), expected) << "candle behind " << behind << ": " << name;
    }
    // The count on the faded button fades with it.
    const std::string label = std::string(behind).substr(0, std::string(behind).size() - 6);
    // Cutting the six letters of "Button" gives the count's name: "TimerBombButton" becomes
    // "TimerBomb" and then "TimerBombLabel".
    EXPECT_FLOAT_EQ(engine.find(label + "Label")->getComponent<Label>()->color.a,
                    ToolButtonFade::kFadedAlpha)
        << behind;
  }
  // A faded button still takes its tap.
  record().TutorialOn = false;
  // No tool is selected before the tap, so Pencil in the record can only come from the tap itself.
  record().currentMenu = Menu::none;
  tap("PencilButton");
  EXPECT_EQ(record().currentMenu, Menu::Pencil);

  // Back in the field, every button comes back; just beside a button is not behind it.
  candle.setPosition(home);
  frames(30);
  for (const char* name : buttons) EXPECT_FLOAT_EQ(alphaOf(name), 1.0f) << name;
  // The midpoint of two neighbouring buttons is the closest the candle gets without standing
  // behind either, which catches a fade area that is too wide.
  const Vec2 between = (worldUnder("BreakerButton") + worldUnder("TimerBombButton")) * 0.5f;
  candle.setPosition(between);
  frames(30);
  for (const char* name : buttons) EXPECT_FLOAT_EQ(alphaOf(name), 1.0f) << "between: " << name;

  // The fire ball passing behind a button fades it as well.
  engine.findAny("FireBall")->setPosition(worldUnder("TimerBombButton"));
  // After a single frame the fade has only begun, so the check asks for less than full and not for
  // the final alpha.
  frames(1);
  EXPECT_LT(alphaOf("TimerBombButton"), 1.0f);
}

// ---- The HUD guard ----

TEST_F(HudTest, UnderEveryHudButtonTheWorldAnswersWithAShield) {
  loadLevel(1);
  for (const char* name : {"BreakerButton", "TimerBombButton", "PencilButton", "ReplayButton",
                           "HomeButton", "SocialButton"}) {
    // The topmost answer at that point must be the button's own collider on the UI layer. Its
    // priority of 100 is what puts it ahead of level pieces lying at the same spot.
    Collider* c = engine.physicsBridge().colliderAt(worldUnder(name));
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->gameObject().layer(), engine.layerIndex("UI")) << name;
    EXPECT_EQ(c->queryPriority(), 100) << name;
    EXPECT_TRUE(c->isTrigger()) << name;
  }
}

TEST_F(HudTest, ATapOnAHudButtonDropsNoBombAndDrawsNothing) {
  loadLevel(3);
  _Singleton& s = record();
  s.TutorialOn = false;
  s.TimerBombRemnants = 3;
  s.PencilRemnants = 100.0f;
  tap("TimerBombButton");
  ASSERT_EQ(s.currentMenu, Menu::TimerBomb);
  for (const char* name : {"TimerBombButton", "BreakerButton", "SocialButton"}) {
    // A tap on a tool button can change the selected tool. The bomb is chosen again before each
    // tap, or the later rounds would pass simply because no bomb was in hand.
    s.currentMenu = Menu::TimerBomb;
    tap(name);
    EXPECT_EQ(s.TimerBombRemnants, 3) << "a bomb fell from " << name;
    EXPECT_EQ(s.BombsInScreen, 0) << name;
  }
  // The shield must stop the touch from reaching the world, not from reaching the button. Of the
  // three buttons tapped, one opens a page, so exactly one opening is expected.
  EXPECT_EQ(opened.size(), 1u) << "the social button still opens its page";

  tap("PencilButton");
  ASSERT_EQ(s.currentMenu, Menu::Pencil);
  const Vec2 pencil = *tapPointOf(engine, "PencilButton");
  // A drag across the tool bar, from the pencil to the breaker.
  const Vec2 breaker = *tapPointOf(engine, "BreakerButton");
  InputState in;
  // The fields are began, held, ended and the screen point. A drag needs began only in its first
  // frame, held throughout and ended in its last.
  in.touch = {true, true, false, pencil};
  engine.runFrame(1.0f / 60.0f, in);
  // Twenty equal steps, each a twentieth of the way, so the finger also crosses the gaps between
  // the buttons, where a stroke could start.
  for (int i = 1; i <= 20; ++i) {
    in.touch = {false, true, false, pencil + (breaker - pencil) * (static_cast<float>(i) / 20.0f)};
    engine.runFrame(1.0f / 60.0f, in);
  }
  in.touch = {false, true, true, breaker};
  engine.runFrame(1.0f / 60.0f, in);
  frames(3);
  EXPECT_EQ(strokes(), 0);
  // Ink is checked besides the strokes, so a line that was begun, paid for and then dropped would
  // still be noticed.
  EXPECT_FLOAT_EQ(s.PencilRemnants, 100.0f);

  // The same bomb tap out in the open does drop one: the checks above can fail.
  s.currentMenu = Menu::TimerBomb;
  tapScreen(engine.camera().worldToScreen({-2.2f, 4.0f}));
  // One bomb of the three is gone, so dropping works in this very setup.
  EXPECT_EQ(s.TimerBombRemnants, 2);
}

TEST_F(HudTest, ATapOnTheBreakerButtonBreaksNoGlassBehindIt) {
  record().TutorialOnce = {true, false, false};  // level 1's lesson would hold the breaker
  loadLevel(1);
  _Singleton& s = record();
  std::vector<GameObject*> glass = engine.findAllWithTag("Glass");
  // Without a pane there is nothing to hide behind the button, so the test is skipped and does not
  // count as a pass.
  if (glass.empty()) GTEST_SKIP() << "level 1 has no glass yet";
  GameObject& pane = *glass.front();
  const Vec2 home = pane.position();
  // Slide the pane right under the breaker button.
  pane.setPosition(worldUnder("BreakerButton"));
  // Frames run after the move so that the pane is in its new place for the engine before the tap
  // comes.
  frames(2);
  s.TutorialOn = false;
  s.currentMenu = Menu::Breaker;
  // The breaker is in hand with one use left, so a tap that got through to the pane would break it
  // and bring the count to 0.
  s.BreakerRemnants = 1;
  tap("BreakerButton");
  ASSERT_EQ(s.BreakerRemnants, 1) << "the pane behind the button broke";
  ASSERT_EQ(engine.findAllWithTag("Glass").size(), glass.size());

  // Back in the field the same tap breaks it.
  pane.setPosition(home);
  frames(2);
  s.currentMenu = Menu::Breaker;
  tapScreen(engine.camera().worldToScreen(home));
  // The same pane breaks in the open and uses up the one breaker, which shows that it was
  // breakable all along.
  EXPECT_EQ(s.BreakerRemnants, 0);
}

// ---- Pictures ----

TEST_F(HudTest, AHeadlessScreenshotOfALevelShowsTheToolBarAndTheLevelNumber) {
  loadLevel(1);
  const fs::path file = dir.path() / "level.png";
  std::string error;
  ASSERT_TRUE(renderScreenshot(engine, file, &error)) << error;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(file.string().c_str()),
                                                           SDL_FreeSurface);
  ASSERT_TRUE(raw);
  // The file is converted to one byte each of red, green, blue and alpha, so that index 0 is red
  // and 1 is green whatever format the loader returned.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> img(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  ASSERT_EQ(img->w, 1080);
  ASSERT_EQ(img->h, 1920);
  // Takes a point in UI units, with zero in the middle of the screen and y pointing up. Rows are
  // pitch bytes apart, which may be more than width times 4, and a pixel is 4 bytes.
  auto px = [&](Vec2 ui) {
    const Vec2 s = engine.camera().uiToScreen(ui);
    return static_cast<const uint8_t*>(img->pixels) + static_cast<int>(s.y) * img->pitch +
           static_cast<int>(s.x) * 4;
  };
  // The tray left of the tools, the red badge of the breaker, dark digits at the top.
  EXPECT_NEAR(px({-450, -860})[0], 232, 16);
  // The point works out to (-93, -600). Red must exceed green by more than 70, which tells the
  // badge from a grey or white area without fixing its exact shade.
  EXPECT_GT(px({-157 + 64, -650 + 68 - 18})[0] - px({-157 + 64, -650 + 68 - 18})[1], 70);
  int dark = 0;
  // Samples every second unit of the area, 41 by 36 points or 1476 in all, and counts those with
  // little red. More than 20 are asked for, so the digit's exact shape and place do not matter.
  for (float x = -40; x <= 40; x += 2) {
    for (float y = 830; y <= 900; y += 2) dark += px({x, y})[0] < 90 ? 1 : 0;
  }
  EXPECT_GT(dark, 20) << "no level number drawn";
}

}  // namespace
}  // namespace wick
