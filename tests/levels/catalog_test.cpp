// The set of levels: which can be played, which comes next, what the allotment table
// holds, a file played in place of a level, and each shipped file read once per run.

#include <gtest/gtest.h>

#include <fstream>

#include "level/level_catalog.h"
#include "support/level_files.h"

namespace wick::testing {
namespace {

TEST(LevelCatalog, TheLevelsAreTheFilesThatRead) {
  AssetsWithLevels assets({1, 2, 3, 5});
  const auto levels = assetDir() / "levels";
  std::ofstream(levels / "level_04.json") << R"({"level": 4, "tools": {"ink": -1}, "pieces": []})";
  std::ofstream(levels / "level_05.json")
      << R"({"level": 5, "tools": {"breaker": 1, "timerBombs": 2, "ink": 30}, "pieces": []})";
  std::vector<std::string> said;
  LevelCatalog c([&](const std::string& line) { said.push_back(line); });

  EXPECT_EQ(c.playableLevels(), (std::vector<int>{1, 2, 3, 5}));
  ASSERT_EQ(said.size(), 1u) << "only the file that is there but does not read is named";
  EXPECT_NE(said[0].find("level_04.json: tools.ink: must be a whole number"), std::string::npos);
  c.playableLevels();
  EXPECT_EQ(said.size(), 1u) << "and only once";

  struct Case {
    int level;
    bool playable;
    int after, atOrBelow;
  };
  for (const Case& k :
       {Case{1, true, 2, 1}, Case{3, true, 0, 3}, Case{4, false, 5, 3}, Case{5, true, 0, 5},
        Case{6, false, 0, 5}, Case{0, false, 1, 1}, Case{81, false, 0, 5}}) {
    EXPECT_EQ(c.playable(k.level), k.playable) << k.level;
    EXPECT_EQ(c.levelAfter(k.level), k.after) << k.level;
    EXPECT_EQ(c.playableAtOrBelow(k.level), k.atOrBelow) << k.level;
  }

  const MenuItems table = c.menuItems();
  ASSERT_EQ(table.dataArray.size(), static_cast<size_t>(kLastLevelNumber) + 1);
  EXPECT_EQ(table.row(5)->breaker, 1);
  EXPECT_EQ(table.row(5)->timerbomb, 2);
  EXPECT_EQ(table.row(5)->pencil, 30);
  EXPECT_EQ(table.row(4)->breaker + table.row(4)->timerbomb + table.row(4)->pencil, 0);
  EXPECT_EQ(table.row(4)->currentlevel, 4);

  // Each file is read once per run: what is kept serves this catalog and the next
  // engine's, so that no scene (and no frame) asks the disk again. Files changed,
  // added or removed during the run are seen by the next run.
  std::ofstream(levels / "level_04.json") << R"({"level": 4, "tools": {"ink": 120}, "pieces": []})";
  std::ofstream(levels / "level_06.json") << R"({"level": 6, "pieces": []})";
  std::filesystem::remove(levels / "level_05.json");
  std::vector<std::string> saidLater;
  LevelCatalog later([&](const std::string& line) { saidLater.push_back(line); });
  for (LevelCatalog* k : {&c, &later}) {
    EXPECT_EQ(k->playableLevels(), (std::vector<int>{1, 2, 3, 5}));
    ASSERT_NE(k->level(5), nullptr);
    EXPECT_EQ(k->level(5)->tools.ink, 30);
    EXPECT_EQ(k->levelAfter(3), 0);
  }
  EXPECT_EQ(said.size(), 1u);
  ASSERT_EQ(saidLater.size(), 1u) << "a new catalog still names the file that does not read";
  EXPECT_EQ(saidLater[0], said[0]);
}

TEST(LevelCatalog, APlayedFileStandsInForItsLevelAndHasNoNext) {
  AssetsWithLevels assets({1, 2, 3});
  LevelFiles files;
  LevelCatalog c;
  std::string error;
  ASSERT_TRUE(
      c.playFile(files.write(R"({"level": 2, "tools": {"breaker": 9}, "pieces": []})"), &error))
      << error;
  EXPECT_EQ(c.playedFileLevel(), 2);
  EXPECT_EQ(c.level(2)->tools.breaker, 9);
  EXPECT_EQ(c.levelAfter(1), 2);
  EXPECT_EQ(c.levelAfter(2), 0);
  EXPECT_EQ(c.menuItems().row(2)->breaker, 9);
  // Without a level number it plays as the loose level.
  ASSERT_TRUE(c.playFile(files.write(R"({"pieces": []})"), &error)) << error;
  EXPECT_EQ(c.playedFileLevel(), kLooseLevelNumber);
  EXPECT_EQ(c.level(2)->tools.breaker, 2) << "level 2 is its shipped file again";
  // A file that does not read is refused with its line and changes nothing.
  EXPECT_FALSE(c.playFile(files.write(R"({"pieces": 1})"), &error));
  EXPECT_NE(error.find("pieces: must be a list"), std::string::npos) << error;
  EXPECT_EQ(c.playedFileLevel(), kLooseLevelNumber);
}

}  // namespace
}  // namespace wick::testing
