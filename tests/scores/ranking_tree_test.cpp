// The ranking tree: its single-precision thresholds, the growth towards the sum of
// best results, branch completion and the announcement of each prize once.

#include "scores/ranking_tree.h"

#include "../title/title_fixture.h"
#include "platform/engine/components.h"
#include "scores/prizes.h"

namespace wick::testing {
namespace {

// Best results that add up to `sum`, spread over the first levels.
std::vector<int32_t> bestResultsOf(int32_t sum) {
  std::vector<int32_t> best(61, 0);
  for (size_t level = 1; level <= 60 && sum > 0; ++level) {
    best[level] = std::min(sum, 3000);
    sum -= best[level];
  }
  return best;
}

class TreeGame : public TitleGame {
 public:
  // A title visit with these saved values, the board opened.
  void visit(int32_t sum) {
    store().saveIntArray("playerMaxScoreRecord", bestResultsOf(sum));
    store().saveInt("MaxLevelCleared", 1);
    loadTitle();
    frames(1);
    tap("RankingButton");
  }
  RankingTreeScore& tree() { return component<RankingTreeScore>("RankingTree"); }
  float mainBar() { return component<ProgressBar>("RankingTree").value(); }
  float branchBar(int k) {
    return component<ProgressBar>("TreeBranch" + std::to_string(k)).value();
  }
  int done() {
    const auto& d = record().treeBranchDones;
    return static_cast<int>(std::count(d.begin(), d.end(), true));
  }
  std::vector<bool> saved(const char* key) {
    return store().loadBoolArray(key).value_or(std::vector<bool>{});
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f)); }
};

class TreeTest : public ::testing::Test, public TreeGame {};

TEST(TreeThresholds, TheSmallestSumThatReachesEachBranch) {
  const int32_t smallest[9] = {401, 2117, 6085, 17425, 35797, 67185, 99604, 118888, 160001};
  for (int k = 0; k < 9; ++k) {
    const float threshold = kTreeThresholds[static_cast<size_t>(k)];
    EXPECT_GT(treeGrowthOf(smallest[k]), threshold) << "branch " << k;
    EXPECT_LE(treeGrowthOf(smallest[k] - 1), threshold) << "branch " << k;
  }
  // The two ends, exactly: 400 earns 0.05 itself, 160000 earns 1 itself.
  EXPECT_EQ(treeGrowthOf(400), kTreeThresholds[0]);
  EXPECT_EQ(treeGrowthOf(160000), 1.0f);
  EXPECT_EQ(treeGrowthOf(0), 0.0f);
  EXPECT_EQ(treeGrowthOf(-5), 0.0f);
}

TEST_F(TreeTest, NothingEarnedNothingGrows) {
  visit(0);
  seconds(3.0f);
  EXPECT_EQ(tree().playerMaxScoreSumBuffer, 0.0f);
  EXPECT_EQ(mainBar(), 0.0f);
  EXPECT_EQ(done(), 0);
  EXPECT_EQ(component<AudioSource>("RankingTree").playCount(), 0);
}

TEST_F(TreeTest, ASumOf401CompletesTheFirstBranchASecondAfterPassingIt) {
  visit(401);
  // 0.05 at 0.05 per second: one second of rising, then the branch bar fills in one.
  seconds(0.9f);
  EXPECT_EQ(branchBar(0), 0.0f);
  seconds(0.6f);
  EXPECT_GT(branchBar(0), 0.0f);
  EXPECT_FALSE(record().treeBranchDones[0]);
  seconds(1.2f);
  EXPECT_TRUE(record().treeBranchDones[0]);
  EXPECT_EQ(record().PrizeState, 1);
  EXPECT_EQ(saved("treeBranchDones")[0], true);
  frames(2);
  EXPECT_TRUE(shown("RewardedPanel"));
  EXPECT_EQ(saved("PrizePanelDones")[0], false);
  EXPECT_EQ(done(), 1);
  // The growth stops just above the target and is kept.
  const float t = treeGrowthOf(401);
  const auto buffer = store().loadFloat("playerMaxScoreSumBuffer");
  ASSERT_TRUE(buffer);
  EXPECT_GE(*buffer, t);
  EXPECT_LT(*buffer, t + 0.05f / 60.0f + 1e-6f);
  EXPECT_EQ(component<AudioSource>("RankingTree").playCount(), 1);
}

TEST_F(TreeTest, AWholeTreeInOneVisitAnnouncesEachPrizeOnce) {
  visit(160001);
  std::vector<int> order;
  int announced = 0;
  for (int f = 0; f < 60 * 30; ++f) {
    const int before = done();
    frames(1);
    if (done() > before) {
      for (int k = 0; k < 9; ++k) {
        if (record().treeBranchDones[static_cast<size_t>(k)] &&
            std::find(order.begin(), order.end(), k) == order.end()) {
          order.push_back(k);
          EXPECT_EQ(record().PrizeState, k + 1);
        }
      }
    }
    if (shown("RewardedPanel")) {
      ++announced;
      tap("RewardedOkButton");  // the player reads each announcement
    }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "in threshold order";
  EXPECT_EQ(announced, 9);
  EXPECT_EQ(saved("PrizePanelDones"), std::vector<bool>(9, false));
  EXPECT_EQ(mainBar(), 1.0f);
  EXPECT_EQ(component<AudioSource>("RankingTree").playCount(), 1) << "one rising sound a visit";
}

TEST(TreeVisits, ALaterVisitWithoutNewResultsShowsTheTreeAtOnce) {
  TreeGame g;
  g.visit(2117);
  g.seconds(6.0f);
  ASSERT_EQ(g.done(), 2);
  const auto first = g.store().loadFloat("playerMaxScoreSumBuffer");
  g.visit(2117);
  g.frames(1);
  EXPECT_EQ(g.tree().playerMaxScoreSumBuffer, *first);
  EXPECT_EQ(g.mainBar(), *first);
  EXPECT_EQ(g.branchBar(0), 1.0f);
  EXPECT_EQ(g.branchBar(1), 1.0f);
  EXPECT_EQ(g.branchBar(2), 0.0f);
  EXPECT_FALSE(g.shown("RewardedPanel")) << "already announced";
  EXPECT_EQ(g.component<AudioSource>("RankingTree").playCount(), 0);
}

TEST_F(TreeTest, SeveralUnannouncedBranchesAreAllMarkedInOneFrame) {
  // Branches 0..3 done and the growth already past them, but no announcement
  // kept (no "PrizePanelDones" key).
  std::vector<bool> d(9, false);
  for (int k = 0; k < 4; ++k) d[static_cast<size_t>(k)] = true;
  store().saveBoolArray("treeBranchDones", d);
  store().saveFloat("playerMaxScoreSumBuffer", 0.34f);
  record().PrizeState = 4;
  visit(17425);
  frames(1);
  EXPECT_TRUE(shown("RewardedPanel"));
  EXPECT_EQ(saved("PrizePanelDones"),
            (std::vector<bool>{false, false, false, false, true, true, true, true, true}));
  EXPECT_EQ(record().PrizeState, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(component<SpriteWidget>(kPrizes[static_cast<size_t>(k)].buttonName).color,
              Color::white(1.0f))
        << k;
  }
}

TEST(TreeVisits, GrowthPastTheTopCompletesOneLostBranchPerVisit) {
  TreeGame g;
  // The growth shown is past 1 but the flags were lost (say, an old save).
  g.store().saveFloat("playerMaxScoreSumBuffer", 1.2f);
  for (int visit = 1; visit <= 3; ++visit) {
    g.visit(160001);
    g.seconds(1.0f);
    EXPECT_EQ(g.done(), visit) << "visit " << visit;
  }
  EXPECT_EQ(g.record().treeBranchDones,
            (std::vector<bool>{true, true, true, false, false, false, false, false, false}));
}

}  // namespace
}  // namespace wick::testing
