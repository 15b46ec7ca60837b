// The designer's check: every shipped level passes, and each problem a level can have
// gives one line naming the file and the field.

#include "level/level_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace wick::testing {
namespace {

// Walks the level numbers from 1 to kLastLevelNumber and runs the whole-file check on each file
// found, so a newly added level is covered without touching this test.
TEST(LevelCheck, EveryShippedLevelPasses) {
  int files = 0;
  for (int level = 1; level <= kLastLevelNumber; ++level) {
    const auto path = levelFilePath(level);
    // Gaps in the numbering are allowed. A missing file is skipped before it is counted.
    if (!std::filesystem::exists(path)) continue;
    ++files;
    // ADD_FAILURE does not end the test, so one run lists the problems of all the files.
    for (const std::string& line : checkLevelFile(path)) ADD_FAILURE() << line;
  }
  // Without this floor the test would pass with nothing checked if levelFilePath led to the wrong
  // folder.
  EXPECT_GE(files, 20);
}

TEST(LevelCheck, EachProblemIsOneLineNamingTheField) {
  // Covers x -1 to 1 and y 0.9 to 1.1, so a ball centred at y 1.1 sits on its top edge and a
  // candle at (0.9, 1.05) is within it.
  const std::string shelf = R"({"name": "Shelf", "shape": "box", "size": [2, 0.2], "at": [0, 1]})";
  struct Case {
    std::string text;
    std::string line;  // "" : no problem
  };
  // Reach is measured on the turned shape: the hinged piece, 1 long and turned by 90, goes from y
  // -2.8 down to -3.3. The limit itself is allowed: a box 0.1 wide at x 2.65 ends at 2.7 and
  // passes, while at 2.7 it ends at 2.75 and is named. Switch places are in screen units, 192 to a
  // world unit, so -700 becomes -3.64583.
  const Case cases[] = {
      {R"({"fireBall": {"at": [0, 1.4]}, "pieces": [)" + shelf + "]}", ""},  // resting on it
      {R"({"fireBall": {"at": [0, 1.1]}, "pieces": [)" + shelf + "]}",
       "my.json: fireBall.at: the fire ball starts inside pieces[0] (Shelf)"},
      {R"({"fireBall": {"at": [0.5, 1.0]}, "pieces": [)" + shelf + "]}",
       "my.json: fireBall.at: the fire ball starts inside pieces[0] (Shelf)"},
      {R"({"candle": {"at": [0.9, 1.05]}, "pieces": [)" + shelf + "]}",
       "my.json: candle.at: the candle stands inside pieces[0] (Shelf)"},
      {R"({"fireBall": {"at": [3.5, 0]}, "pieces": []})",
       "my.json: fireBall.at: the fire ball starts off the field (x -2.8 .. 2.8, y -5 .. 5)"},
      {R"({"candle": {"at": [0, -6]}, "pieces": []})",
       "my.json: candle.at: the candle stands off the field (x -2.8 .. 2.8, y -5 .. 5)"},
      {R"({"pieces": [{"kind": "glass", "shape": "box", "size": [1, 0.4], "at": [1, 4.3]}]})",
       "my.json: pieces[0]: glass the player must break reaches y 4.5, into the HUD band above "
       "y 4.4"},
      {R"({"pieces": [{"kind": "hinged", "shape": "box", "size": [1, 0.2], "at": [1, -2.8],
                       "rotation": 90}]})",
       "my.json: pieces[0]: glass the player must break reaches y -3.3, into the tool bar band "
       "below y -3"},
      // Solid pieces may reach into the bands: nobody taps them.
      {R"({"pieces": [{"shape": "box", "size": [5.4, 0.4], "at": [0, -3.4]}]})", ""},
      // A piece cut off by the screen's edge, also once turned, and a wall at the edge.
      {R"({"pieces": [{"shape": "box", "size": [0.1, 2], "at": [2.7, 0]}]})",
       "my.json: pieces[0]: reaches x 2.75, past the screen's edge (keep it within x -2.7 .. "
       "2.7)"},
      {R"({"pieces": [{"shape": "box", "size": [2, 0.2], "at": [-2.65, 0], "rotation": 90}]})",
       "my.json: pieces[0]: reaches x -2.75, past the screen's edge (keep it within x -2.7 .. "
       "2.7)"},
      {R"({"pieces": [{"shape": "circle", "radius": 0.3, "at": [-2.45, 1]}]})",
       "my.json: pieces[0]: reaches x -2.75, past the screen's edge (keep it within x -2.7 .. "
       "2.7)"},
      {R"({"pieces": [{"shape": "box", "size": [0.1, 2], "at": [2.65, 0]}]})", ""},
      {R"({"engineSwitch": {"at": [0, -700]}, "pieces": []})",
       "my.json: engineSwitch.at: the switch the player must press sits in a HUD band (y "
       "-3.64583 in world units; keep it from -3 to 4.4)"},
      {R"({"engineSwitch": {"at": [0, -700], "shown": false}, "pieces": []})", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    // The name given here and to checkLevelData is the prefix of the expected lines.
    const auto d = parseLevel(c.text, "my.json", 0, &error);
    ASSERT_TRUE(d) << error;
    const auto lines = checkLevelData(*d, "my.json");
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty()) << c.text << "\n" << (lines.empty() ? "" : lines[0]);
    } else {
      // Must stop before lines[0] is read from an empty list. A second line fails too, so each
      // text may hold only one problem.
      ASSERT_EQ(lines.size(), 1u) << c.text;
      EXPECT_EQ(lines[0], c.line);
    }
  }
}

TEST(LevelCheck, AFileNamedForALevelMustSayThatLevel) {
  TempDir dir;
  const auto file = dir.path() / "level_07.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // check reads it.
  std::ofstream(file) << R"({"level": 8, "pieces": []})";
  const auto lines = checkLevelFile(file);
  ASSERT_EQ(lines.size(), 1u);
  // Here the prefix is the full path, as checkLevelFile was given it.
  EXPECT_EQ(lines[0], file.string() + ": level: says 8 in the file of level 7");
  // Under any other name the file may stand for any level.
  const auto other = dir.path() / "my_level.json";
  // Same text as before, so only the file name can make the difference.
  std::ofstream(other) << R"({"level": 8, "pieces": []})";
  EXPECT_TRUE(checkLevelFile(other).empty());
}

}  // namespace
}  // namespace wick::testing
