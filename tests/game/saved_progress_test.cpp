// The record's defaults and the loading of saved progress into it.

#include "game_fixture.h"
#include "level/level_catalog.h"
#include "support/level_files.h"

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

TEST_F(SavedProgressTest, StoredValuesOutsideTheRecordAreClampedCutOrPadded) {
  SaveStore& s = progressStore();
  Rec& r = record();
  // Levels and counts: clamped to the levels the game has.
  struct Level {
    const char* key;
    int32_t stored;
    int32_t loaded;
  };
  const Level levels[] = {
      {"currentLevel", 1000000, 80},     {"currentLevel", 81, 80},    {"currentLevel", 80, 80},
      {"currentLevel", -5, 1},           {"MaxLevelCleared", 86, 80}, {"MaxLevelCleared", -1, 0},
      {"MaxLevelCleared", 49999999, 80}, {"MaxLevelCleared", 12, 12},
  };
  for (const Level& c : levels) {
    s.saveInt(c.key, c.stored);
    LoadSavedProgress(r, s);
    const int32_t got = std::string(c.key) == "currentLevel" ? r.currentLevel : r.MaxLevelCleared;
    EXPECT_EQ(got, c.loaded) << c.key << " = " << c.stored;
  }
  // Arrays: the record's lengths (1000 / 61 / 3 / 9); longer is cut, shorter padded.
  struct Array {
    const char* key;
    size_t stored;
    size_t length;
  };
  const Array arrays[] = {
      {"LevelCleared", 2, 1000},       {"LevelCleared", 100000, 1000},
      {"playerMaxScoreRecord", 2, 61}, {"playerMaxScoreRecord", 5000, 61},
      {"TutorialOnce", 1, 3},          {"TutorialOnce", 50, 3},
      {"treeBranchDones", 1, 9},       {"treeBranchDones", 400, 9},
  };
  for (const Array& c : arrays) {
    const std::string key = c.key;
    if (key == "playerMaxScoreRecord") {
      s.saveIntArray(c.key, std::vector<int32_t>(c.stored, 50));
    } else {
      s.saveBoolArray(c.key, std::vector<bool>(c.stored, true));
    }
    LoadSavedProgress(r, s);
    const size_t got = key == "LevelCleared"           ? r.LevelCleared.size()
                       : key == "playerMaxScoreRecord" ? r.playerMaxScoreRecord.size()
                       : key == "TutorialOnce"         ? r.TutorialOnce.size()
                                                       : r.treeBranchDones.size();
    EXPECT_EQ(got, c.length) << c.key << " of " << c.stored;
  }
  // A huge cleared array counts only the game's levels as cleared.
  s.saveBoolArray("LevelCleared", std::vector<bool>(100000, true));
  LoadSavedProgress(r, s);
  EXPECT_TRUE(flagAt(r.LevelCleared, 80));
  EXPECT_FALSE(flagAt(r.LevelCleared, 81));
  // The title and its arrows cope with a short stored array (every level has a file).
  AssetsWithLevels assets(AssetsWithLevels::range(1, kLastLevelNumber));
  s.saveBoolArray("LevelCleared", {true, true});
  s.saveInt("currentLevel", 30);
  engine.loadSceneNow(kTitleScene);
  frames(3);
  EXPECT_EQ(r.currentLevel, 30);
  EXPECT_FALSE(flagAt(r.LevelCleared, 30));
}

TEST_F(SavedProgressTest, NoLevelPastTheLastIsReachedOrCleared) {
  SaveStore& s = progressStore();
  Rec& r = record();
  // Every level 1..80 has a file and is cleared, and the player stands on a level past
  // the title's 60.
  AssetsWithLevels assets(AssetsWithLevels::range(1, kLastLevelNumber));
  std::vector<bool> all(1000, false);
  for (int i = 0; i <= 80; ++i) all[static_cast<size_t>(i)] = true;
  s.saveBoolArray("LevelCleared", all);
  for (int32_t at : {60, 61, 80}) {
    s.saveInt("currentLevel", at);
    engine.loadSceneNow(kTitleScene);
    frames(3);
    EXPECT_EQ(r.currentLevel, at);
    for (int i = 0; i < 5; ++i) {
      tap("RightArrow");
      frames(2);
    }
    EXPECT_EQ(r.currentLevel, at) << "the right arrow stepped past level " << at;
  }
  // A cleared level past the game's levels changes nothing of the save.
  r.currentLevel = 86;
  r.LevelCleared.assign(100000, true);
  s.saveInt("MaxLevelCleared", 80);
  loadLevel(1);
  r.currentLevel = 86;
  GameObject* candle = engine.find("Candle");
  GameObject* ball = engine.find("FireBall");
  ASSERT_TRUE(candle && ball);
  ball->setPosition(candle->position());
  frames(30);
  EXPECT_LE(r.MaxLevelCleared, 80);
  EXPECT_LE(s.loadInt("MaxLevelCleared").value_or(0), 80);
}

}  // namespace
}  // namespace wick::testing
