// The title controller in its scene: what it loads before the rest of the title
// reads the record, the arrows, starting a level, the windows, the sign-in.

#include "title/title_screen.h"

#include "platform/engine/components.h"
#include "platform/services/cloud_store.h"
#include "platform/services/settings.h"
#include "platform/services/signin.h"
#include "support/level_files.h"
#include "title/skins.h"
#include "title_fixture.h"

namespace wick::testing {
namespace {

using Rec = _Singleton;

// Runs the title scene on a prepared save and reads back what it leaves in the record, the store,
// the log and the widgets. The usual order is to fill the store, call loadTitle, run a frame or
// more so that first-run steps are done, then tap buttons by name. The tables of stored values and
// of arrows start a new game for each row, while the table of windows walks through one game. The
// sign-in and the fire ball take game time, so their tests run many frames before they look.
TEST_F(TitleTest, LoadsTheSaveBeforeTheRestOfTheTitleReadsIt) {
  // Each reader below runs in its own creation or first-run step: the background
  // sprite, the lockable toggle, the prize picture of a done branch, the badge.
  store().saveInt("BackGroundSkin", 1);
  store().saveBoolArray("treeBranchDones",
                        {true, true, false, false, false, false, false, false, false});
  // Indexed by level number, so levels 1 and 2 hold the scores: 17000 + 425 = 17425, the sum
  // expected below.
  std::vector<int32_t> best(61, 0);
  best[1] = 17000;
  best[2] = 425;
  store().saveIntArray("playerMaxScoreRecord", best);
  loadTitle();
  frames(2);
  EXPECT_EQ(component<SpriteRenderer>("TitleBackground").sprite, "BGSkin02");
  EXPECT_EQ(record().playerMaxScoreSUMRecord, 17425);
  EXPECT_EQ(component<SpriteWidget>("Prize Papyrus1").color, Color::white(1.0f));
  EXPECT_NE(component<SpriteWidget>("Prize Slate").color, Color::white(1.0f));
  EXPECT_EQ(record().RankingAnnouncement, 4) << "the badge read the sum before the title made it";
  tap("SettingsButton");
  EXPECT_TRUE(shown("BGSkin02"));
  EXPECT_FALSE(shown("BGSkin03"));
}

TEST(TitleLoading, StoredValuesOutsideTheirRangeAndMissingBranchFlags) {
  struct Case {
    const char* key;
    int32_t stored;
    Rec::BackGroundSkin bg;
    Rec::MenuSkin menu;
    Rec::TimerBombSkin bomb;
  };
  using B = Rec::BackGroundSkin;
  using M = Rec::MenuSkin;
  using T = Rec::TimerBombSkin;
  // Each row stores one key, so the two other skins must keep what the record held. Background 3
  // is accepted, while 7 and -1 leave skin02 in place; for the timer bomb 2 is accepted and 3 is
  // not.
  const Case cases[] = {
      {"BackGroundSkin", 3, B::skin04, M::skin02, T::skin02},
      {"BackGroundSkin", 7, B::skin02, M::skin02, T::skin02},
      {"BackGroundSkin", -1, B::skin02, M::skin02, T::skin02},
      {"MenuSkin", 0, B::skin02, M::skin01, T::skin02},
      {"MenuSkin", 7, B::skin02, M::skin02, T::skin02},
      {"TimerBombSkin", 2, B::skin02, M::skin02, T::skin03},
      {"TimerBombSkin", 3, B::skin02, M::skin02, T::skin02},
  };
  for (const Case& c : cases) {
    TitleGame g;
    Rec& r = g.record();
    // The record starts on skin02 throughout, so a value that was kept can be told from one that
    // was reset to the first skin.
    r.currentSkin = B::skin02;
    r.currentMenuSkin = M::skin02;
    r.currentTimerBombSkin = T::skin02;
    r.treeBranchDones.assign(9, true);  // in memory only: the store has no such key
    g.store().saveInt(c.key, c.stored);
    g.loadTitle();
    g.frames(1);
    EXPECT_EQ(r.currentSkin, c.bg) << c.key << " = " << c.stored;
    EXPECT_EQ(r.currentMenuSkin, c.menu) << c.key << " = " << c.stored;
    EXPECT_EQ(r.currentTimerBombSkin, c.bomb) << c.key << " = " << c.stored;
    // Missing flags are treated differently from a skin number out of range: the skin keeps its
    // old value, but the nine flags set in memory are all cleared.
    EXPECT_EQ(std::count(r.treeBranchDones.begin(), r.treeBranchDones.end(), true), 0);
  }
}

TEST(TitleArrows, DimAndStepOnlyWithinTheOpenedLevels) {
  struct Case {
    const char* what;
    int level;
    int clearedUpTo;  // levels 1..n cleared
    float left, right;
    const char* press;
    int after;
    int sounds;
    // The default lies above the levels used in the rows, so the files limit the arrows only where
    // a row gives its own number.
    int files = 80;  // levels 1..files have a file
  };
  const Case cases[] = {
      {"fresh installation, left", 1, 0, 0.3f, 0.3f, "LeftArrow", 1, 0},
      {"fresh installation, right", 1, 0, 0.3f, 0.3f, "RightArrow", 1, 0},
      {"an uncleared level", 5, 4, 1.0f, 0.3f, "RightArrow", 5, 0},
      {"back from it", 5, 4, 1.0f, 0.3f, "LeftArrow", 4, 1},
      {"a cleared level", 10, 10, 1.0f, 1.0f, "RightArrow", 11, 1},
      // maximumLevel: 61 and on are reached by the next-level button only.
      {"the last level", 60, 60, 1.0f, 0.3f, "RightArrow", 60, 0},
      {"the last level with a file", 12, 12, 1.0f, 0.3f, "RightArrow", 12, 0, 12},
      // A stored level without a file gives way to the last one below it.
      {"a stored level past the files", 30, 30, 1.0f, 0.3f, "RightArrow", 12, 0, 12},
  };
  for (const Case& c : cases) {
    // Declared before the game so that it is destroyed after it; the level files stay in place as
    // long as the engine lives.
    AssetsWithLevels assets(AssetsWithLevels::range(1, c.files));
    TitleGame g;
    std::vector<bool> cleared(1000, false);
    // Starts at 0, so slot 0 is set even in the fresh rows. The left arrow at level 1 must stay
    // dim all the same.
    for (int i = 0; i <= c.clearedUpTo; ++i) cleared[static_cast<size_t>(i)] = true;
    g.store().saveBoolArray("LevelCleared", cleared);
    g.store().saveInt("currentLevel", c.level);
    g.loadTitle();
    g.frames(1);
    // Reads the arrow's opacity and also checks that the button's default and hover colours equal
    // the widget's, so that pointing at a dimmed arrow does not light it up.
    auto alpha = [&](const char* arrow) {
      GameObject* o = &g.object(arrow);
      EXPECT_EQ(o->getComponent<Button>()->defaultColor, o->getComponent<SpriteWidget>()->color);
      EXPECT_EQ(o->getComponent<Button>()->hoverColor, o->getComponent<SpriteWidget>()->color);
      return o->getComponent<SpriteWidget>()->color.a;
    };
    EXPECT_FLOAT_EQ(alpha("LeftArrow"), c.left) << c.what;
    EXPECT_FLOAT_EQ(alpha("RightArrow"), c.right) << c.what;
    auto& src = g.component<AudioSource>("GameStartSystem");
    // Counted from here, so a sound played before the tap does not enter the difference.
    const int before = src.playCount();
    g.tap(c.press);
    g.frames(1);
    EXPECT_EQ(g.record().currentLevel, c.after) << c.what;
    EXPECT_EQ(src.playCount() - before, c.sounds) << c.what;
    if (std::string(c.what) == "back from it") {
      EXPECT_FLOAT_EQ(alpha("RightArrow"), 1.0f) << "level 4 is cleared";
    }
    // Holds for the row past the files too: the record gives way from 30 to 12, but the store
    // still says 30.
    EXPECT_EQ(g.store().loadInt("currentLevel"), c.level) << "the arrows save nothing";
  }
}

TEST(TitleLevels, AMalformedLevelFileIsNamedOnceAndNotOffered) {
  AssetsWithLevels assets({1, 2, 3});
  // Replaces level 2 with a box that has no size. The temporary stream closes at the end of this
  // statement, so the text is on disk before the title looks at it.
  std::ofstream(assetDir() / "levels" / "level_02.json") << R"({"pieces": [{"shape": "box"}]})";
  TitleGame g;
  std::vector<bool> cleared(1000, false);
  // Level 1 counts as cleared, so only the unreadable file can hold the right arrow back.
  cleared[0] = cleared[1] = true;
  g.store().saveBoolArray("LevelCleared", cleared);
  g.store().saveInt("currentLevel", 1);
  g.loadTitle();
  // Frames run both before and after the tap to give the title several chances to read the bad
  // file again; the message must still be logged a single time.
  g.frames(3);
  g.tap("RightArrow");
  g.frames(3);
  EXPECT_EQ(g.record().currentLevel, 1) << "level 2 does not read: the arrow stays";
  const auto& lines = g.engine.log().recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("level_02.json: pieces[0].size: is missing") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(TitleTest, PlayStartsTheChosenLevelUnclearedAndSavesIt) {
  store().saveBoolArray("LevelCleared", std::vector<bool>(20, true));
  loadTitle();
  frames(1);
  // Set after the load and only in the record, so the 12 found in the store afterwards must have
  // been saved by the play button.
  record().currentLevel = 12;
  record().GameCleared = true;  // home from a cleared-level menu
  tap("PlayButton");
  EXPECT_EQ(engine.activeSceneName(), kLevelScene);
  EXPECT_FALSE(record().GameCleared);
  EXPECT_EQ(store().loadInt("currentLevel"), 12);
}

TEST_F(TitleTest, WindowsStartHiddenAndOpenAndCloseFromTheirButtons) {
  loadTitle();
  frames(1);
  for (const char* w : {"CloudServiceWindow", "ConfigureWindow", "RankingBoard", "ConfirmWindow",
                        "RankingBoardPrize", "RewardedPanel"}) {
    EXPECT_FALSE(shown(w)) << w;
  }
  struct Step {
    const char* press;
    const char* window;
    bool shownAfter;
  };
  // The steps form one walk, and each starts from the windows the step before left open. Yes
  // leaves the confirm window up, which is why a No follows it before the cloud window is closed.
  const Step steps[] = {
      {"SettingsButton", "ConfigureWindow", true},
      {"CloseSettingsButton", "ConfigureWindow", false},
      {"CloudButton", "CloudServiceWindow", true},
      {"BackupButton", "ConfirmWindow", true},
      {"NoButton", "ConfirmWindow", false},
      {"RestoreButton", "ConfirmWindow", true},
      {"YesButton", "ConfirmWindow", true},
      {"NoButton", "ConfirmWindow", false},
      {"CloseCloudButton", "CloudServiceWindow", false},
      {"RankingButton", "RankingBoard", true},
      {"CloseRankingButton", "RankingBoard", false},
  };
  for (const Step& s : steps) {
    tap(s.press);
    EXPECT_EQ(shown(s.window), s.shownAfter) << "after " << s.press;
  }
  // The last question asked was the restore one, and closing the windows does not wipe its
  // message.
  EXPECT_EQ(record().confirmWindowMessage, "Cloud to Device");
}

TEST_F(TitleTest, ConfirmQuestionFollowsTheDirection) {
  loadTitle();
  frames(1);
  tap("CloudButton");
  tap("BackupButton");
  // text() returns a copy, so this one survives when the same label is rewritten for the other
  // direction.
  const std::string backup = text("ConfirmQuestion");
  tap("NoButton");
  tap("RestoreButton");
  const std::string restore = text("ConfirmQuestion");
  EXPECT_NE(backup.find("to the cloud"), std::string::npos) << backup;
  EXPECT_NE(restore.find("to this device"), std::string::npos) << restore;
}

TEST_F(TitleTest, RankingBoardClearsTheBadgeAndClosingHidesThePrizePanel) {
  store().saveInt("RankingAnnouncement", 3);
  loadTitle();
  frames(1);
  EXPECT_TRUE(component<Label>("RankingAnnouncement").enabled());
  EXPECT_EQ(text("RankingAnnouncement"), "3");
  // The second visit opens the board with the count already at 0 and must behave the same.
  for (int visit = 0; visit < 2; ++visit) {
    tap("RankingButton");
    EXPECT_EQ(store().loadInt("RankingAnnouncement"), 0) << "saved at each opening";
    // Shown by hand, so that closing the board has a prize panel to hide.
    object("RankingBoardPrize").setActive(true);
    // The open prize panel covers the board's close button; the handler is what counts.
    component<GameStartSystem>("GameStartSystem").CloseRankingPanel();
    EXPECT_FALSE(shown("RankingBoard"));
    EXPECT_FALSE(shown("RankingBoardPrize"));
  }
  frames(1);
  EXPECT_FALSE(component<Label>("RankingAnnouncement").enabled());
  EXPECT_FALSE(component<SpriteWidget>("RankingBadge").enabled());
}

TEST_F(TitleTest, SocialPageAndEscape) {
  gameSettings().socialPage = "https://example.org/maker";
  loadTitle();
  frames(1);
  tap("SocialButton");
  // Stops the test here if nothing was opened, since the next line reads the first entry.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.org/maker");
  InputState esc;
  esc.keyDown[static_cast<size_t>(Key::Escape)] = true;
  // Escape is a key and not a button in the scene, so it goes in as raw input for one frame.
  engine.runFrame(1.0f / 60.0f, esc);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(TitleTest, SignInReportsThroughItsCompletionAndInitialisesTheCloudStore) {
  loadTitle();
  frames(2);
  EXPECT_FALSE(engine.log().contains("Sign-In Successfully")) << "the sign-in takes a moment";
  EXPECT_FALSE(cloudStore().isInitialized());
  // Two frames were too few for the answer, and sixty more are enough. The cloud store is
  // initialised only once the sign-in has succeeded.
  frames(60);
  EXPECT_TRUE(engine.log().contains("Sign-In Successfully"));
  EXPECT_TRUE(engine.log().contains("Local User Details : "));
  EXPECT_TRUE(cloudStore().isInitialized());
  // The next title visit finds the user signed in.
  loadTitle();
  // One frame is enough this time, because a user already signed in does not wait for an answer.
  frames(1);
  EXPECT_TRUE(engine.log().contains("Already Signed-in"));
}

TEST_F(TitleTest, SignInOffOrFailing) {
  gameSettings().signInAvailable = false;
  loadTitle();
  // Longer than the successful sign-in needs in the test above, so a missing line means that
  // nothing was asked, not that the answer is still on its way.
  frames(90);
  // The first text matches the success line as well as the failure line.
  for (const char* line : {"Sign-In", "Already Signed-in"}) {
    EXPECT_FALSE(engine.log().contains(line)) << line;
  }
  EXPECT_FALSE(cloudStore().isInitialized());

  // The failing sign-in comes second because its log line contains "Sign-In", which the first half
  // requires to be absent.
  gameSettings().signInAvailable = true;
  static_cast<LocalSignIn&>(signInService()).failWith = "no network";
  loadTitle();
  frames(90);
  EXPECT_TRUE(engine.log().contains("Sign-In Failed with error no network"));
  EXPECT_FALSE(cloudStore().isInitialized());
}

TEST_F(TitleTest, TheFireBallLightsTheTitleCandleAndNothingElse) {
  loadTitle();
  frames(1);
  EXPECT_FALSE(shown("CandleFire"));
  frames(180);
  EXPECT_TRUE(shown("CandleFire"));
  // Lighting this candle must not run what a cleared level runs: the flags and the highest level
  // stay as on a fresh save, and nothing is stored.
  EXPECT_FALSE(record().GameCleared);
  EXPECT_FALSE(record().LevelCleared[1]);
  EXPECT_EQ(record().MaxLevelCleared, 0);
  EXPECT_FALSE(store().hasKey("LevelCleared"));
  EXPECT_LT(object("TitleFireBall").position().y, -5.0f) << "it rolled off and fell away";
}

TEST_F(TitleTest, TheCloudFolderSitsBesideTheSaveByDefault) {
  loadTitle();
  // Gives the sign-in time to finish, since the cloud store is initialised through it.
  frames(60);
  cloudStore().setString("kKeySingleton", "{}");
  // The key serves as the file name inside the cloud folder.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "cloud" / "kKeySingleton"));
}

}  // namespace
}  // namespace wick::testing
