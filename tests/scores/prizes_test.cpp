// The prizes on the ranking board: the prize buttons and panels, the medal row, the
// new-prize badge and the thanks panel.

#include "scores/prizes.h"

#include "../title/title_fixture.h"
#include "platform/services/localization.h"
#include "title/localized_text.h"

namespace wick::testing {
namespace {

// Saves finished tree branches or best scores, loads the title scene, opens the ranking board and
// checks which medals, prizes and badge it shows. The saves come before loadTitle(), and a frame
// runs after it before the board is tapped. branches() makes the nine flags with the given
// indexes, 0 to 8, set. MedalRow builds its own TitleGame for each case, while PrizeTest goes
// through open() or, for the badge, writes the scores itself. Some results appear a frame after
// their cause, so the number of frames between steps matters.
std::vector<bool> branches(std::initializer_list<int> done) {
  std::vector<bool> d(9, false);
  for (int k : done) d[static_cast<size_t>(k)] = true;
  return d;
}

TEST(MedalRow, WonMedalsStandCentredAndOnlyWithTheOnesBelowThem) {
  struct Medal {
    float alpha, x;
  };
  struct Case {
    std::vector<bool> done;
    Medal bronze, silver, trophy;
  };
  // Flag 0 stands for bronze, 4 for silver and 8 for the trophy. Neighbours are 128 apart around
  // the centre: two medals stand at -64 and 64, three at -128, 0 and 128 with the trophy in the
  // middle. A gap hides what comes above it, so {0, 8} shows nothing at all.
  const Case cases[] = {
      {branches({}), {0, 0}, {0, 0}, {0, 0}},
      {branches({0}), {1, 0}, {0, 0}, {0, 0}},
      {branches({0, 4}), {1, -64}, {1, 64}, {0, 0}},
      {branches({0, 4, 8}), {1, -128}, {1, 128}, {1, 0}},
      {branches({4}), {0, 0}, {0, 0}, {0, 0}},     // silver without bronze
      {branches({0, 8}), {0, 0}, {0, 0}, {0, 0}},  // trophy without silver
      {branches({4, 8}), {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    TitleGame g;
    g.store().saveBoolArray("treeBranchDones", c.done);
    g.loadTitle();
    g.frames(1);
    g.tap("RankingButton");
    const std::pair<const char*, Medal> want[] = {
        {"BronzeMedal", c.bronze}, {"SilverMedal", c.silver}, {"GoldenTrophy", c.trophy}};
    // Spells the flags out for failure messages: branches 0 and 4 read as 100010000.
    std::string what;
    for (bool b : c.done) what += b ? '1' : '0';
    for (const auto& [name, m] : want) {
      GameObject& o = g.object(name);
      EXPECT_FLOAT_EQ(o.getComponent<SpriteWidget>()->color.a, m.alpha) << name << " " << what;
      // Hidden medals are checked too: they have to rest at x 0.
      EXPECT_FLOAT_EQ(o.localPosition().x, m.x) << name << " " << what;
      EXPECT_FLOAT_EQ(o.localPosition().y, 0.0f);
    }
  }
}

class PrizeTest : public TitleTest {
 protected:
  // Brings the board up with the given branches done. Both arrays have to be saved before the
  // title is loaded.
  void open(const std::vector<bool>& done) {
    store().saveBoolArray("treeBranchDones", done);
    // Keep the tree from announcing anything while the test looks at the buttons.
    store().saveBoolArray("PrizePanelDones", std::vector<bool>(9, false));
    loadTitle();
    frames(1);
    tap("RankingButton");
    frames(1);
  }
  // Returns the key of the text, not its translation, so the check does not depend on the
  // language.
  std::string detailText() {
    return component<LocalizedText>("RankingBoardPrize Explanation").term;
  }
};

TEST_F(PrizeTest, AWonPrizeLightsItsButtonAndOpensItsPanel) {
  open(branches({0}));
  auto& bronze = object("Prize BronzeMedal");
  EXPECT_TRUE(bronze.getComponent<Button>()->enabled());
  EXPECT_EQ(bronze.getComponent<SpriteWidget>()->color, Color::white(1.0f));
  // Its branch, number 1, is not done, so the button stays disabled next to the lit bronze one.
  EXPECT_FALSE(object("Prize Papyrus1").getComponent<Button>()->enabled());
  tap("Prize BronzeMedal");
  // The state is the branch index plus one: branch 0 gives 1, and Papyrus1 with branch 1 gives 2
  // further down.
  EXPECT_EQ(record().PrizeState, 1);
  EXPECT_TRUE(shown("RankingBoardPrize"));
  // The panel is already open, but its picture and text are read only after another frame.
  frames(1);
  const auto& pic = component<SpriteWidget>("RankingBoardPrize Picture");
  EXPECT_EQ(pic.sprite, "BronzeMedal");
  EXPECT_FLOAT_EQ(pic.width(), 420.0f);
  EXPECT_FLOAT_EQ(pic.height(), 747.0f);
  EXPECT_EQ(detailText(), "Reward01");
  // Checks the words on screen as well as the key, so a key that was set but never translated
  // would fail.
  EXPECT_EQ(text("RankingBoardPrize Explanation"), localization().translate("Reward01"));
}

TEST_F(PrizeTest, TheTreasureBoxOpensWhenTheTreeIsComplete) {
  open(std::vector<bool>(9, true));
  EXPECT_EQ(component<SpriteWidget>("Prize TreasureBox").sprite, "TreasureBoxOpen UI");
  tap("Prize TreasureBox");
  frames(1);
  const auto& pic = component<SpriteWidget>("RankingBoardPrize Picture");
  EXPECT_EQ(pic.sprite, "Trophy 1");
  EXPECT_FLOAT_EQ(pic.width(), 700.0f);
  EXPECT_FLOAT_EQ(pic.height(), 700.0f);
  // The box belongs to the last of the nine branches, and its text has the ninth key.
  EXPECT_EQ(detailText(), "Reward09");
}

TEST_F(PrizeTest, APrizeNotWonOpensThePanelWithWhatItShowedLast) {
  open(branches({0, 1}));
  tap("Prize Papyrus1");
  EXPECT_EQ(record().PrizeState, 2);
  tap("ClosePrizeButton");
  // Calls the handler directly, because the prize is not won. The state stays at 2, so the panel
  // opens with the picture of Papyrus1.
  component<PrizeButton>("Prize Slate").PrizePanel();
  EXPECT_EQ(record().PrizeState, 2);
  EXPECT_TRUE(shown("RankingBoardPrize"));
  frames(1);
  EXPECT_EQ(component<SpriteWidget>("RankingBoardPrize Picture").sprite, "Papyrus_BackGround02");
}

TEST_F(PrizeTest, TheBadgeCountsEveryPrizeTheBestResultsReachOnce) {
  std::vector<int32_t> best(61, 0);
  // This single result is enough for the first four branches and not for the fifth.
  best[1] = 17425;
  store().saveIntArray("playerMaxScoreRecord", best);
  loadTitle();
  frames(1);
  EXPECT_EQ(record().RankingAnnouncement, 4) << "branches 0..3 in one frame";
  EXPECT_EQ(store().loadInt("RankingAnnouncement"), 4);
  // A flag turns false once its branch has been counted. The first four are used up, the other
  // five can still be announced.
  EXPECT_EQ(store().loadBoolArray("RankingAnnounceBool"),
            (std::vector<bool>{false, false, false, false, true, true, true, true, true}));
  EXPECT_FALSE(component<Label>("RankingAnnouncement").enabled())
      << "the count shows a frame later";
  frames(1);
  EXPECT_TRUE(component<Label>("RankingAnnouncement").enabled());
  EXPECT_EQ(text("RankingAnnouncement"), "4");
  EXPECT_TRUE(component<SpriteWidget>("RankingBadge").enabled());

  // Opening the board and closing it again takes the count away.
  tap("RankingButton");
  tap("CloseRankingButton");
  EXPECT_FALSE(component<Label>("RankingAnnouncement").enabled());
  // The next visit counts nothing twice.
  loadTitle();
  // Two frames, because the badge appears one frame after the count and a single frame would not
  // show a wrong one. The saved flags keep the same four branches from being counted again.
  frames(2);
  EXPECT_EQ(record().RankingAnnouncement, 0);
  EXPECT_FALSE(component<SpriteWidget>("RankingBadge").enabled());
}

TEST_F(PrizeTest, TheThanksAreShownWithTheAnnouncement) {
  open(branches({}));
  EXPECT_FALSE(shown("ThanksForPlaying"));
  // Activating the panel is enough; the thanks are visible at once, with no tap or frame in
  // between.
  object("RewardedPanel").setActive(true);
  EXPECT_TRUE(shown("ThanksForPlaying"));
}

}  // namespace
}  // namespace wick::testing
