// The cleared-level menu's score labels: the formula, the ten-frame wait, the best
// result and its save, the levels past the best-result table (the rewarded result
// is raised through its button in the advertising tests).

#include "scores/result_score.h"

#include <algorithm>

#include "../title/title_fixture.h"

namespace wick::testing {
namespace {

// A level scene whose candle has just been lit with the given leftovers.
class LevelGame : public TitleGame {
 public:
  // The level loaded, with the given leftovers in the record.
  void play(int level, int breakers, int bombs, float ink) {
    record().currentLevel = level;
    engine.loadSceneNow(kLevelScene);
    frames(2);
    record().BreakerRemnants = breakers;
    record().TimerBombRemnants = bombs;
    record().PencilRemnants = ink;
  }
  void clear(int level, int breakers, int bombs, float ink) {
    play(level, breakers, bombs, ink);
    record().GameCleared = true;
  }
  // The level as its candle lights: the fire ball is put into the candle with the given
  // leftovers, and the frames run until the candle has taken it.
  void lightCandle(int level, int breakers, int bombs, float ink) {
    play(level, breakers, bombs, ink);
    object("FireBall").setPosition(object("Candle").position());
    for (int i = 0; i < 10 && !record().GameCleared; ++i) frames(1);
  }
  // Frames until the menu shows, then `settled` more.
  // The text of a label of the menu (the HUD has labels of the same names).
  std::string menuText(const std::string& name) {
    GameObject* o = object("GameClearedMenu").findInChildren(name);
    if (!o) throw std::runtime_error("no " + name + " in the menu");
    return o->getComponent<Label>()->text;
  }
  void showMenu(int settled) {
    for (int i = 0; i < 300 && !shown("GameClearedMenu"); ++i) frames(1);
    ASSERT_TRUE(shown("GameClearedMenu"));
    frames(settled);
  }
};

class ResultTest : public ::testing::Test, public LevelGame {};

TEST(ResultScore, ScoreOfTheLeftovers) {
  struct Case {
    int level, breakers, bombs;
    float ink;
    const char* perItem;
    const char* sums[4];  // breaker, bomb, pencil, total
    const char* result;
  };
  const Case cases[] = {
      {5, 2, 1, 37.8f, "50", {"100", "50", "1850", "2000"}, "2,000"},
      {3, 0, 0, 0.9f, "30", {"0", "0", "0", "0"}, ""},
      {7, 1, 0, -4.0f, "70", {"70", "0", "0", "70"}, "70"},
      {60, 3, 2, 100.0f, "600", {"1800", "1200", "60000", "63000"}, "63,000"},
  };
  for (const Case& c : cases) {
    LevelGame g;
    g.clear(c.level, c.breakers, c.bombs, c.ink);
    g.showMenu(12);
    const std::string what = "level " + std::to_string(c.level);
    EXPECT_EQ(g.menuText("CurrentLevelLabel"), c.perItem) << what;
    EXPECT_EQ(g.menuText("BreakerSumLabel"), c.sums[0]) << what;
    EXPECT_EQ(g.menuText("TimerBombSumLabel"), c.sums[1]) << what;
    EXPECT_EQ(g.menuText("PencilSumLabel"), c.sums[2]) << what;
    EXPECT_EQ(g.menuText("TotalScore"), c.sums[3]) << what;
    EXPECT_EQ(g.menuText("ResultScore"), c.result) << what;
    EXPECT_EQ(g.menuText("MaxScore Label"), c.result) << what << ": a first result is the best";
  }
}

TEST_F(ResultTest, TheResultWaitsForTheTotalToSettle) {
  clear(5, 2, 1, 37.8f);
  for (int i = 0; i < 300 && !shown("GameClearedMenu"); ++i) frames(1);
  ASSERT_TRUE(shown("GameClearedMenu"));
  record().ResultScoreSum = 777;  // left from an earlier level
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(menuText("ResultScore"), "") << "frame " << record().lateCount;
    EXPECT_EQ(menuText("MaxScore Label"), "");
    EXPECT_EQ(menuText("MaxScoreSUM Label"), "");
    frames(1);
  }
  // The leftovers may still change while the total settles.
  record().BreakerRemnants = 3;
  frames(2);
  EXPECT_EQ(menuText("ResultScore"), "2,050");
  EXPECT_EQ(record().playerMaxScoreRecord[5], 2050) << "compared with this level's result";
  EXPECT_EQ(menuText("MaxScoreSUM Label"), "2,050");
}

TEST(ResultScore, TheResultCountsUpAndANewBestIsMarked) {
  struct Case {
    int32_t best;
    bool marked;
  };
  for (const Case c : {Case{0, true}, Case{1999, true}, Case{2000, false}, Case{5000, false}}) {
    SCOPED_TRACE(::testing::Message() << "best " << c.best);
    LevelGame g;
    std::vector<int32_t> stored(61, 0);
    stored[5] = c.best;
    g.store().saveIntArray("playerMaxScoreRecord", stored);
    g.record().playerMaxScoreRecord = stored;
    g.clear(5, 2, 1, 37.8f);  // a result of 2,000
    g.showMenu(0);
    GameObject* count = g.object("GameClearedMenu").findInChildren("ResultCountLabel");
    GameObject* mark = g.object("GameClearedMenu").findInChildren("NewBestMark");
    ASSERT_TRUE(count && mark);
    std::vector<int64_t> seen;
    for (int i = 0; i < 120; ++i) {
      g.frames(1);
      std::string t = count->getComponent<Label>()->text;
      t.erase(std::remove(t.begin(), t.end(), ','), t.end());
      const int64_t v = t.empty() ? 0 : std::stoll(t);
      if (seen.empty() || seen.back() != v) seen.push_back(v);
      if (v < 2000) {
        EXPECT_FALSE(mark->activeSelf()) << "marked before the count arrived";
      }
    }
    EXPECT_EQ(count->getComponent<Label>()->text, "2,000");
    EXPECT_GE(seen.size(), 10u) << "it jumped instead of counting";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(mark->activeSelf(), c.marked);
    EXPECT_EQ(g.menuText("ResultScore"), "2,000") << "the settled result label is untouched";
  }
}

// The result is counted and kept as the candle lights, so a run that ends before the menu
// shows (a quit, the end of a headless run) loses nothing; the menu then shows that result
// and marks a new best against the best that stood before.
TEST(ResultScore, TheResultIsCountedAndKeptWhenTheCandleLights) {
  struct Case {
    int level;
    int32_t best;  // stored before the attempt (levels past the table have none)
    int32_t result;
    int32_t kept;  // the level's best on disk at the clear
    bool marked;
  };
  const Case cases[] = {
      {5, 0, 2000, 2000, true},     {5, 1999, 2000, 2000, true},   {5, 2000, 2000, 2000, false},
      {5, 5000, 2000, 5000, false}, {60, 100, 24000, 24000, true}, {65, 0, 26000, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", best " << c.best);
    LevelGame g;
    std::vector<int32_t> stored(61, 0);
    if (c.level <= 60) stored[static_cast<size_t>(c.level)] = c.best;
    stored[9] = 4444;  // another level's best, which the sum takes in
    g.store().saveIntArray("playerMaxScoreRecord", stored);
    g.record().playerMaxScoreRecord = stored;
    g.lightCandle(c.level, 2, 1, 37.8f);
    ASSERT_TRUE(g.record().GameCleared);
    ASSERT_FALSE(g.shown("GameClearedMenu")) << "the menu shows only later";
    EXPECT_EQ(g.record().ResultScoreSum, c.result);
    EXPECT_EQ(g.record().TotalSum, c.result);
    ASSERT_TRUE(g.store().flush(5000));
    SaveStore onDisk = SaveStore::openForReading(g.dir.path(), [](const std::string&) {});
    const auto kept = onDisk.loadIntArray("playerMaxScoreRecord");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 61u);
    if (c.kept >= 0) {
      EXPECT_EQ((*kept)[static_cast<size_t>(c.level)], c.kept);
      EXPECT_EQ(g.record().playerMaxScoreSUMRecord, c.kept + 4444);
    } else {
      EXPECT_EQ(*kept, stored) << "a level past the table keeps no best";
    }

    g.showMenu(0);
    g.frames(120);  // the count has arrived
    GameObject* mark = g.object("GameClearedMenu").findInChildren("NewBestMark");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->activeSelf(), c.marked);
    EXPECT_EQ(g.menuText("ResultScore"), groupedScore(c.result));
    EXPECT_EQ(g.menuText("MaxScore Label"), groupedScore(c.kept >= 0 ? c.kept : c.result));
  }
}

TEST(ResultScore, EqualOrLowerResultsSaveNothing) {
  struct Case {
    int32_t best;
    const char* shown;
    bool saved;
  };
  for (const Case c :
       {Case{3000, "3,000", false}, Case{2000, "2,000", false}, Case{1999, "2,000", true}}) {
    LevelGame g;
    std::vector<int32_t> stored(61, 0);
    stored[5] = c.best;
    g.store().saveIntArray("playerMaxScoreRecord", stored);
    // The record differs from the store elsewhere, so any save shows up there.
    g.record().playerMaxScoreRecord = stored;
    g.record().playerMaxScoreRecord[9] = 4444;
    g.clear(5, 2, 1, 37.8f);
    g.showMenu(15);
    EXPECT_EQ(g.menuText("MaxScore Label"), c.shown) << "best " << c.best;
    const auto onDisk = g.store().loadIntArray("playerMaxScoreRecord");
    ASSERT_TRUE(onDisk);
    EXPECT_EQ((*onDisk)[9] == 4444, c.saved) << "best " << c.best;
    EXPECT_EQ((*onDisk)[5], c.saved ? 2000 : c.best);
  }
}

TEST_F(ResultTest, LevelsPastTheTableShowTheirResultAndStoreNoBest) {
  std::vector<int32_t> best(61, 100);
  best[0] = 0;
  store().saveIntArray("playerMaxScoreRecord", best);
  record().playerMaxScoreRecord = best;
  clear(65, 1, 0, 2.0f);
  showMenu(15);
  EXPECT_EQ(menuText("ResultScore"), "1,950");
  EXPECT_EQ(menuText("MaxScore Label"), "1,950");
  EXPECT_EQ(record().playerMaxScoreRecord.size(), 61u);
  EXPECT_EQ(*store().loadIntArray("playerMaxScoreRecord"), best);
  EXPECT_EQ(menuText("MaxScoreSUM Label"), "6,000");
}

TEST_F(ResultTest, TheSumLabelGroupsLargeSums) {
  std::vector<int32_t> best(61, 0);
  best[1] = 1000000;
  best[2] = 234567;
  record().playerMaxScoreRecord = best;
  clear(3, 0, 0, 0.0f);
  showMenu(15);
  EXPECT_EQ(menuText("MaxScoreSUM Label"), "1,234,567");
  EXPECT_EQ(record().playerMaxScoreSUMRecord, 1234567);
}

TEST(ClearedMenu, ItsButtonsLeadOn) {
  struct Case {
    const char* press;
    const char* scene;
    int level;
  };
  for (const Case c :
       {Case{"NextLevelButton", kLevelScene, 8}, Case{"MenuReplayButton", kLevelScene, 7},
        Case{"MenuHomeButton", kTitleScene, 7}}) {
    LevelGame g;
    g.clear(7, 1, 0, 0.0f);
    g.showMenu(15);
    EXPECT_TRUE(g.shown("RewardedVideoButton"));
    g.tap(c.press);
    g.frames(1);
    EXPECT_EQ(g.engine.activeSceneName(), c.scene) << c.press;
    EXPECT_EQ(g.record().currentLevel, c.level) << c.press;
    if (std::string(c.press) == "NextLevelButton") {
      EXPECT_EQ(g.store().loadInt("currentLevel"), 8);
    }
  }
}

}  // namespace
}  // namespace wick::testing
