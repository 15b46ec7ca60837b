// The record's defaults and the loading of saved progress into it.

#include "game_fixture.h"
#include "level/level_catalog.h"

namespace wick::testing {
namespace {

using Rec = _Singleton;

class SavedProgressTest : public GameTest {};

TEST_F(SavedProgressTest, FreshRecordAndFreshInstallation) {
  Rec& r = record();
  EXPECT_EQ(&r, &_Singleton::Instance());
  EXPECT_EQ(r.currentMenu, Rec::MenuSelect::Breaker);
  EXPECT_TRUE(r.canPencil);
  EXPECT_EQ(r.LevelCleared.size(), 1000u);
  EXPECT_EQ(r.playerMaxScoreRecord.size(), 61u);
  LoadSavedProgress(r, progressStore());
  EXPECT_TRUE(r.LevelCleared[0]);
  EXPECT_EQ(std::count(r.LevelCleared.begin(), r.LevelCleared.end(), true), 1);
  EXPECT_EQ(r.currentLevel, 1);
  EXPECT_EQ(r.currentSkin, Rec::BackGroundSkin::skin01);
  EXPECT_EQ(r.currentMenuSkin, Rec::MenuSkin::skin01);
  EXPECT_EQ(r.currentTimerBombSkin, Rec::TimerBombSkin::skin01);
}

TEST_F(SavedProgressTest, OneRecordObjectAcrossSceneLoads) {
  for (const char* scene : {kTitleScene, kLevelScene, kTitleScene, kLevelScene}) {
    engine.loadSceneNow(scene);
    frames(2);
  }
  int singletons = 0;
  engine.forEachObject([&](GameObject& o) { singletons += o.name == "Singleton"; });
  EXPECT_EQ(singletons, 1);
  EXPECT_EQ(_Singleton::container, engine.find("Singleton"));
}

struct SkinCase {
  const char* key;
  int32_t stored;
  int expected;  // the enum value after loading, starting from 1
};

TEST_F(SavedProgressTest, SkinsOutsideTheirRangeLeaveTheChoice) {
  const SkinCase cases[] = {
      {"BackGroundSkin", 3, 3}, {"BackGroundSkin", 7, 1}, {"BackGroundSkin", -1, 1},
      {"MenuSkin", 0, 0},       {"MenuSkin", 7, 1},       {"TimerBombSkin", 2, 2},
      {"TimerBombSkin", 3, 1},
  };
  for (const auto& c : cases) {
    Rec& r = record();
    r.currentSkin = Rec::BackGroundSkin::skin02;
    r.currentMenuSkin = Rec::MenuSkin::skin02;
    r.currentTimerBombSkin = Rec::TimerBombSkin::skin02;
    progressStore().saveInt(c.key, c.stored);
    LoadSavedProgress(r, progressStore());
    const std::string key = c.key;
    const int got = key == "BackGroundSkin" ? static_cast<int>(r.currentSkin)
                    : key == "MenuSkin"     ? static_cast<int>(r.currentMenuSkin)
                                            : static_cast<int>(r.currentTimerBombSkin);
    EXPECT_EQ(got, c.expected) << c.key << " = " << c.stored;
    progressStore().saveInt(c.key, 1);
  }
}

TEST_F(SavedProgressTest, LoadingOrderCases) {
  Rec& r = record();
  SaveStore& s = progressStore();
  // Branch flags are cleared first, so a store without the key shows none.
  r.treeBranchDones.assign(9, true);
  LoadSavedProgress(r, s);
  EXPECT_EQ(std::count(r.treeBranchDones.begin(), r.treeBranchDones.end(), true), 0);
  // A stored best-score sum is never read back; the title sums again.
  r.playerMaxScoreSUMRecord = 999;
  s.saveInt("playerMaxScoreSUMRecord", 5000);
  LoadSavedProgress(r, s);
  EXPECT_EQ(r.playerMaxScoreSUMRecord, 0);
  // A level stored below 1 comes back as 1.
  s.saveInt("currentLevel", 0);
  LoadSavedProgress(r, s);
  EXPECT_EQ(r.currentLevel, 1);
  s.saveInt("currentLevel", 12);
  LoadSavedProgress(r, s);
  EXPECT_EQ(r.currentLevel, 12);
  // Missing keys leave what memory holds.
  r.MaxLevelCleared = 7;
  LoadSavedProgress(r, s);
  EXPECT_EQ(r.MaxLevelCleared, 7);
}

TEST_F(SavedProgressTest, ArraysOfAnotherLengthAreTakenAsStoredAndReadSafely) {
  SaveStore& s = progressStore();
  s.saveBoolArray("LevelCleared", {true, true});
  s.saveIntArray("playerMaxScoreRecord", {0, 50});
  s.saveBoolArray("treeBranchDones", {true});
  Rec& r = record();
  LoadSavedProgress(r, s);
  EXPECT_EQ(r.LevelCleared.size(), 2u);
  EXPECT_EQ(r.playerMaxScoreRecord.size(), 2u);
  // Reads past the end count as false / 0; writes are skipped.
  EXPECT_FALSE(flagAt(r.LevelCleared, 30));
  EXPECT_EQ(intAt(r.playerMaxScoreRecord, 30), 0);
  setFlagAt(r.LevelCleared, 30, true);
  EXPECT_EQ(r.LevelCleared.size(), 2u);
  // The title and its arrows cope with such a record; a level without a file gives
  // way to one below it that has one.
  r.currentLevel = 30;
  engine.loadSceneNow(kTitleScene);
  frames(3);
  EXPECT_LE(r.currentLevel, 30);
  EXPECT_TRUE(levelCatalog().playable(r.currentLevel)) << r.currentLevel;
}

}  // namespace
}  // namespace wick::testing
