// The level controller: tool gate, fall-out watch, cleared sequence and the
// replay / next level / home handlers with their video counting.

#include "game_fixture.h"
#include "platform/engine/physics_components.h"
#include "platform/services/ads.h"
#include "platform/ui/widgets.h"
#include "support/level_files.h"

namespace wick::testing {
namespace {

using Rec = _Singleton;

class ControllerTest : public GameTest {
 protected:
  void SetUp() override {
    loadLevel(1);
    frames(2);
    gs = engine.find("GameSystems")->getComponent<GameSystems>();
    ads = dynamic_cast<LocalAdService*>(engine.service<AdService>());
  }
  GameSystems* gs = nullptr;
  LocalAdService* ads = nullptr;
};

TEST_F(ControllerTest, VideoCountingOfReplayNextAndHome) {
  struct Case {
    int before;
    const char* action;
    int after;
    bool video;
  };
  const Case cases[] = {
      {0, "replay", 1, false}, {9, "replay", 10, false}, {15, "replay", 16, false},
      {9, "next", 0, true},    {8, "next", 9, false},    {9, "home", 9, false},
      {10, "home", 0, true},
  };
  for (const auto& c : cases) {
    loadLevel(3);
    frames(1);
    gs = engine.find("GameSystems")->getComponent<GameSystems>();
    record().resetCount = c.before;
    const size_t shownBefore = ads->shown.size();
    const std::string a = c.action;
    if (a == "replay") gs->replay();
    if (a == "next") gs->NextLevel();
    if (a == "home") gs->HomeButton();
    EXPECT_EQ(record().resetCount, c.after) << c.action << " from " << c.before;
    EXPECT_EQ(ads->shown.size() - shownBefore, c.video ? 1u : 0u)
        << c.action << " from " << c.before;
    frames(1);
  }
}

TEST_F(ControllerTest, ReplayAndNextResetTheAttemptAndLoadTheLevel) {
  Rec& r = record();
  r.GameCleared = true;
  r.currentMenu = Rec::MenuSelect::Pencil;
  r.BombsInScreen = 2;
  r.PencilRemnants = 12.0f;
  r.canPencil = false;
  r.FromLevel = true;
  gs->NextLevel();
  EXPECT_FALSE(r.GameCleared);
  EXPECT_EQ(r.currentMenu, Rec::MenuSelect::Breaker);
  EXPECT_EQ(r.BombsInScreen, 0);
  EXPECT_TRUE(r.canPencil);
  EXPECT_FALSE(r.FromLevel);
  EXPECT_EQ(r.currentLevel, 2);
  EXPECT_EQ(progressStore().loadInt("currentLevel"), 2);
  // The load waits for the end of the frame.
  EXPECT_TRUE(engine.sceneLoadPending());
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), kLevelScene);
  // From level 60 the next level is 61 once 61 has a file; nothing compares with
  // maximumLevel.
  LevelFiles files;
  files.play(R"({"level": 61, "pieces": []})");
  r.currentLevel = 60;
  engine.find("GameSystems")->getComponent<GameSystems>()->NextLevel();
  EXPECT_EQ(r.currentLevel, 61);
}

TEST_F(ControllerTest, PastTheLastLevelWithAFileNextLevelGoesHome) {
  // A level file played on its own has no next level, and a level whose next has no
  // file is the last one: its cleared menu offers home where next would be.
  LevelFiles files;
  const std::string played = R"({"level": 5, "pieces": []})";
  struct Case {
    bool playFile;
    int level;
  };
  for (const Case& c : {Case{true, 5}, Case{false, kLastLevelNumber}}) {
    if (c.playFile) files.play(played);
    loadLevel(c.level);
    frames(1);
    record().GameCleared = true;
    frames(100);
    GameObject* next = engine.findAny("NextLevelButton");
    GameObject* home = engine.findAny("MenuHomeButton");
    ASSERT_TRUE(engine.find("GameClearedMenu")) << c.level;
    EXPECT_FALSE(next->activeSelf()) << c.level;
    EXPECT_TRUE(home->activeInHierarchy()) << c.level;
    EXPECT_EQ(home->localPosition().x, 0.0f) << c.level;
    // Pressed all the same (a handler bound elsewhere), it goes home, not on.
    engine.find("GameSystems")->getComponent<GameSystems>()->NextLevel();
    EXPECT_EQ(record().currentLevel, c.level);
    EXPECT_NE(progressStore().loadInt("currentLevel"), c.level + 1) << c.level;
    frames(1);
    EXPECT_EQ(engine.activeSceneName(), kTitleScene) << c.level;
  }
  // A level with a next one offers it, beside home.
  loadLevel(1);
  frames(1);
  record().GameCleared = true;
  frames(100);
  EXPECT_TRUE(engine.find("NextLevelButton"));
  EXPECT_LT(engine.findAny("MenuHomeButton")->localPosition().x, 0.0f);
}

TEST_F(ControllerTest, HomeLoadsTheTitleAndKeepsTheAttempt) {
  Rec& r = record();
  r.GameCleared = true;
  r.PencilRemnants = 42.0f;
  gs->HomeButton();
  frames(1);
  EXPECT_EQ(engine.activeSceneName(), kTitleScene);
  EXPECT_TRUE(r.GameCleared);
}

TEST_F(ControllerTest, ToolButtonsSelectAndAdvanceTheLessonStage) {
  Rec& r = record();
  GameObject* bar = engine.findAny("PencilProgressBar");
  r.TutorialOn = true;
  r.TutorialStage = 0;
  gs->ClickedPencil();
  EXPECT_EQ(r.currentMenu, Rec::MenuSelect::Pencil);
  EXPECT_TRUE(bar->activeSelf());
  gs->ClickedPencil();  // the same tool again still advances
  gs->ClickedTimerBomb();
  EXPECT_EQ(r.TutorialStage, 3);
  EXPECT_FALSE(bar->activeSelf());
  r.TutorialOn = false;
  gs->ClickedBreaker();
  EXPECT_EQ(r.TutorialStage, 3);
}

TEST_F(ControllerTest, InkGateFollowsThePencilSelection) {
  Rec& r = record();
  GameObject* dm = engine.findAny("DrawingManager");
  struct Case {
    Rec::MenuSelect menu;
    float ink;
    bool toolOn;
    bool canPencil;
  };
  const Case cases[] = {
      {Rec::MenuSelect::Pencil, 1.0f, true, true},
      {Rec::MenuSelect::Pencil, 0.99f, true, false},
      {Rec::MenuSelect::Breaker, 50.0f, false, false},  // gate untouched off the pencil
      {Rec::MenuSelect::TimerBomb, 50.0f, false, false},
  };
  for (const auto& c : cases) {
    r.currentMenu = c.menu;
    r.PencilRemnants = c.ink;
    frames(1);
    EXPECT_EQ(dm->activeSelf(), c.toolOn);
    EXPECT_EQ(r.canPencil, c.canPencil) << static_cast<int>(c.menu) << " " << c.ink;
  }
  // With no tool selected the tool object stays as it was.
  r.currentMenu = Rec::MenuSelect::Pencil;
  frames(1);
  r.currentMenu = Rec::MenuSelect::none;
  frames(1);
  EXPECT_TRUE(dm->activeSelf());
}

TEST_F(ControllerTest, FallOutWatchPulsesBeyondThirtyOnly) {
  auto* tween = engine.findAny("ReplayButton")->getComponent<ScaleTween>();
  ASSERT_NE(tween, nullptr);
  auto* ball = engine.find("FireBall")->getComponent<RigidBody>();
  ball->setBodyType(BodyType::Kinematic);  // hold it where it is put
  ball->setVelocity({0.0f, 0.0f});
  for (float y : {30.0f, -30.0f}) {
    engine.find("FireBall")->setPosition({0.0f, y});
    frames(1);
    EXPECT_FALSE(tween->enabled()) << y;
  }
  engine.find("FireBall")->setPosition({0.0f, -30.5f});
  frames(1);
  EXPECT_TRUE(tween->enabled());
  engine.find("FireBall")->setPosition({0.0f, 0.0f});
  frames(1);
  EXPECT_TRUE(tween->enabled());  // nothing switches it off during the attempt
}

TEST_F(ControllerTest, ClearedSequenceShowsTheMenuAfterMoreThanOneAndAHalfSeconds) {
  Rec& r = record();
  GameObject* menu = engine.findAny("GameClearedMenu");
  r.currentMenu = Rec::MenuSelect::TimerBomb;
  r.TutorialStage = 3;
  r.GameCleared = true;
  // 1.5 s is 90 frames of 1/60 s: not yet "greater than".
  int shownAt = -1;
  for (int f = 1; f <= 100 && shownAt < 0; ++f) {
    engine.runFrame(1.0f / 60.0f, InputState{});
    // The Lit state keeps the tool until the menu appears.
    if (!menu->activeSelf()) {
      EXPECT_EQ(r.currentMenu, Rec::MenuSelect::TimerBomb);
    }
    if (menu->activeSelf()) shownAt = f;
  }
  EXPECT_GE(shownAt, 90);
  EXPECT_LE(shownAt, 91);
  EXPECT_EQ(r.currentMenu, Rec::MenuSelect::none);
  EXPECT_EQ(r.TutorialStage, 0);
  EXPECT_FALSE(engine.findAny("TutorialsPanel")->activeSelf());
  // The ignition sound played once.
  EXPECT_EQ(gs->audiosource->clip, "ignition");
  const int plays = gs->audiosource->playCount();
  frames(30);
  EXPECT_EQ(gs->audiosource->playCount(), plays);
}

TEST_F(ControllerTest, BackKeyAsksToQuit) {
  InputState esc;
  esc.keyDown[static_cast<size_t>(Key::Escape)] = true;
  engine.runFrame(1.0f / 60.0f, esc);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ControllerTest, EngineSwitchFlipsTheRecord) {
  Rec& r = record();
  const bool was = r.EngineSwitch;
  gs->EngineSwitch();
  EXPECT_NE(r.EngineSwitch, was);
  gs->EngineSwitch();
  EXPECT_EQ(r.EngineSwitch, was);
}

TEST_F(ControllerTest, SocialPageOpensOnlyWebAddresses) {
  gs->GotoFacebook();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "https://x\n;rm -rf /", ""}) {
    EXPECT_FALSE(engine.openUrl(bad)) << bad;
  }
  EXPECT_EQ(opened.size(), 1u);
}

// Home with a bomb still counting down tears the bomb down uncounted; the next level
// scene, entered from the title, must start with no bomb on screen. A lesson left
// mid-stage must not hold the next level's tools back either.
TEST_F(ControllerTest, HomeWithABombAliveLeavesNoStaleCountForTheNextLevel) {
  Rec& r = record();
  struct Case {
    const char* leaveBy;
    bool lessonHeld;
  };
  const Case cases[] = {{"home", false}, {"home", true}, {"replay", false}};
  for (const auto& c : cases) {
    loadLevel(5);
    frames(2);
    tap("TimerBombButton");
    tapAt(engine, engine.camera().worldToScreen({-1.6f, 2.4f}));
    frames(2);
    ASSERT_EQ(r.BombsInScreen, 1) << c.leaveBy;
    r.TutorialOn = c.lessonHeld;
    if (std::string(c.leaveBy) == "home") {
      tap("HomeButton");
      frames(2);
      ASSERT_EQ(engine.activeSceneName(), kTitleScene);
      tap("PlayButton");
    } else {
      tap("ReplayButton");
    }
    frames(2);
    ASSERT_EQ(engine.activeSceneName(), kLevelScene) << c.leaveBy;
    EXPECT_EQ(r.BombsInScreen, 0) << c.leaveBy;
    EXPECT_FALSE(r.TutorialOn) << c.leaveBy;
    // The count still follows the bombs of the new level.
    r.currentMenu = Rec::MenuSelect::TimerBomb;
    r.TimerBombRemnants = 1;
    tapAt(engine, engine.camera().worldToScreen({-1.6f, 2.4f}));
    EXPECT_EQ(r.BombsInScreen, 1) << c.leaveBy;
    frames(240);
    EXPECT_EQ(r.BombsInScreen, 0) << c.leaveBy;
  }
}

}  // namespace
}  // namespace wick::testing
