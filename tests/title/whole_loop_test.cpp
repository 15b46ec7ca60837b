// The whole loop on a fresh save: the title, levels 1 to 10 played with their
// recorded solutions through the cleared-level menu, home, and the ranking board
// growing the first two branches.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/input_script.h"
#include "scores/ranking_tree.h"
#include "scores/result_score.h"
#include "title_fixture.h"

namespace wick::testing {
namespace {

// Plays a fresh save through to the ranking board with recorded input and button taps. The level
// number picks the solution file, ScriptPlayer turns it into input frame by frame, and the cleared
// menu's button leads on to the next level or home. One running sum ties the parts together: it
// gathers the ten results and is compared with the menu's total, the number of announcements and
// the growth saved for the tree.
std::filesystem::path solutionOf(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  return std::filesystem::path(WICK_SOURCE_DIR) / "assets" / "solutions" / name;
}

// Searches only below the cleared menu. A missing label comes back as a marker text, so the failed
// comparison names it; a missing menu throws.
std::string menuText(TitleGame& g, const std::string& name) {
  GameObject* o = g.object("GameClearedMenu").findInChildren(name);
  return o ? o->getComponent<Label>()->text : "<no " + name + ">";
}

TEST(WholeLoop, TitleThroughTenLevelsToTheRankingBoard) {
  if (!std::filesystem::exists(solutionOf(1))) {
    GTEST_SKIP() << "the level solutions are not written yet (" << solutionOf(1).string() << ")";
  }
  TitleGame g;
  g.loadTitle();
  g.frames(2);
  g.tap("PlayButton");
  ASSERT_EQ(g.engine.activeSceneName(), kLevelScene);

  int64_t sum = 0;
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(g.record().currentLevel, level);
    std::string error;
    auto script = InputScript::load(solutionOf(level), &error);
    ASSERT_TRUE(script) << error;
    // The level scene started with the frame after the tap: the script's frame 0.
    ScriptPlayer player(*script);
    // Allows fifteen seconds beyond the script's last frame: a script ending at frame 300 may run
    // to frame 1200.
    const int limit = script->lastFrame() + 60 * 15;
    // Until the menu has shown its settled result for a few frames.
    int menuFrames = 0;
    for (int f = 0; f < limit && menuFrames < 20; ++f) {
      // Asked for before the frame runs, with the engine at hand, so the input is made from the
      // scene as the last frame left it.
      const InputState in = player.inputFor(f, g.engine, &error);
      ASSERT_TRUE(error.empty()) << error;
      g.engine.runFrame(1.0f / 60.0f, in);
      if (g.shown("GameClearedMenu")) ++menuFrames;
    }
    ASSERT_TRUE(g.record().GameCleared) << "the solution did not light the candle";
    ASSERT_TRUE(g.shown("GameClearedMenu"));
    const int32_t result = g.record().ResultScoreSum;
    EXPECT_GT(result, 0);
    sum += result;
    // The save is fresh and each level is played once, so its first result is also its best.
    EXPECT_EQ(g.record().playerMaxScoreRecord[static_cast<size_t>(level)], result);
    EXPECT_EQ(menuText(g, "ResultScore"), groupedScore(result));
    EXPECT_EQ(menuText(g, "MaxScore Label"), groupedScore(result));
    EXPECT_EQ(menuText(g, "MaxScoreSUM Label"), groupedScore(sum));
    EXPECT_EQ(menuText(g, "TotalScore"), std::to_string(result));
    g.tap(level < 10 ? "NextLevelButton" : "MenuHomeButton");
  }
  EXPECT_GE(sum, 2117) << "levels 1-10 should reach the second prize";

  ASSERT_EQ(g.engine.activeSceneName(), kTitleScene);
  g.frames(1);
  EXPECT_EQ(g.text("LevelNumber"), "10");
  // The right arrow is lit because level 10 is cleared, which opens level 11.
  EXPECT_FLOAT_EQ(g.component<SpriteWidget>("RightArrow").color.a, 1.0f);

  g.tap("RankingButton");
  int announcements = 0;
  for (int f = 0; f < 60 * 10; ++f) {
    g.frames(1);
    if (g.shown("RewardedPanel")) {
      ++announcements;
      // Must hide the panel before the next pass, or the same announcement would be counted twice.
      g.tap("RewardedOkButton");
    }
  }
  EXPECT_TRUE(g.record().treeBranchDones[0]);
  EXPECT_TRUE(g.record().treeBranchDones[1]);
  // The third prize depends on the scores played: a sum of 6084 gives two announcements, 6085
  // gives three.
  EXPECT_EQ(announcements, sum >= 6085 ? 3 : 2);

  ASSERT_TRUE(g.store().flush(5000));  // the writer thread has committed every save
  const auto dump = nlohmann::json::parse(saveDumpJson(g.dir.path()));
  EXPECT_EQ(dump["currentLevel"]["value"], 10);
  for (int level = 1; level <= 10; ++level) {
    EXPECT_EQ(dump["LevelCleared"]["value"][static_cast<size_t>(level)], true) << level;
    EXPECT_EQ(dump["playerMaxScoreRecord"]["value"][static_cast<size_t>(level)],
              g.record().playerMaxScoreRecord[static_cast<size_t>(level)]);
  }
  EXPECT_EQ(dump["treeBranchDones"]["value"][0], true);
  EXPECT_EQ(dump["treeBranchDones"]["value"][1], true);
  EXPECT_EQ(dump["PrizePanelDones"]["value"][0], false);
  EXPECT_EQ(dump["PrizePanelDones"]["value"][1], false);
  const float target = treeGrowthOf(static_cast<int32_t>(sum));
  const float buffer = dump["playerMaxScoreSumBuffer"]["value"].get<float>();
  EXPECT_GE(buffer, target);
  // The growth may pass its target by less than one frame's step, 0.05 / 60; the last term allows
  // for float rounding.
  EXPECT_LT(buffer, target + 0.05f / 60.0f + 1e-6f);
  EXPECT_EQ(dump["RankingAnnouncement"]["value"], 0);
}

}  // namespace
}  // namespace wick::testing
