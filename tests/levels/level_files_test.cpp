// Every level file that exists holds the places, the fire ball, the bomb and the
// pencil tuning its level must have. One table for all eighty levels; a level whose
// file is not written yet is skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level/level_loader.h"

namespace wick::testing {
namespace {

// None stands for a level without a switch. Hidden is a switch that exists and has a place but is
// not shown, which a file asks for with "shown": false.
constexpr SwitchShow kNone = SwitchShow::None;
constexpr SwitchShow kShown = SwitchShow::Shown;
constexpr SwitchShow kHidden = SwitchShow::Hidden;

// The rows fill this struct by position, so the order of the fields is the order of the columns. A
// field put in the middle shifts the values after it in all rows, and where the types still
// convert the compiler may not object.
struct Expected {
  int level;
  Vec2 fireBall, candle;
  SwitchShow engineSwitch;
  Vec2 switchAt;  // UI units under the switch's parent
  bool engineOn;
  // Kept as float, so a decimal such as 0.1 in a row is rounded to float before it is compared
  // with the loaded value.
  float ballMass, ballTorque;
  // 3 and 30 are also what the loader fills in when a file has no bomb section, so a row with
  // these values passes whether the file spells them out or leaves them out.
  float fuse, bombMass;
  // Empty is what a file without a countdown loads as. It is a separate value and does not follow
  // from the fuse: level 56 has a fuse of 88 with "8Sec", and level 2 has a fuse of 3 with none.
  const char* countdown;
  // 10 is both the loader's default and the largest value it accepts, so rows with 10 also match a
  // file without a pencil section.
  float massFactor;
};

// Levels 61..80 repeat 41..60 but for the places of 61, the candles of 62 and 71, and
// their tuning (plain fire ball and bomb, mass factor 1).
const Expected kLevels[] = {
    {1, {0, 1.15}, {0, -0.5}, kNone, {0, 0}, false, 15, 0, 3, 30, "3Sec", 10},
    {2, {0, 3}, {0, -0.5}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {3, {1.1, 1.3}, {1.8, -1}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {4, {0, 0.8}, {0, -0.5}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {5, {0, 0.8}, {0, -0.47}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {6, {-1.9, 3.5}, {0, -1.6}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {7, {-0.74, -0.86}, {0, -0.45}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {8, {0, 1.7}, {0, -1.58}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {9, {0, 2.5}, {0, -1.58}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {10, {-1.65, 0.25}, {0, -1.37}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {11, {0, 0.5}, {0, -2.7}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {12, {0, 3}, {-0.7, -2.8}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {13, {0, 3}, {0, -3}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {14, {0, 3}, {0, -3}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {15, {-0.8, 3.1}, {2, -0.96}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {16, {0, 1.5}, {2.2, -1.56}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {17, {1.4, 0.9}, {2.2, 0}, kNone, {0, 0}, false, 0.1, 0, 3, 30, "", 10},
    {18, {2, 1.25}, {-2, -2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {19, {2.42, 0.74}, {-2.5, -2.5}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {20, {-1.9, 4}, {-2, -3.16}, kNone, {0, 0}, false, 15, 0, 8, 30, "8Sec", 10},
    {21, {-0.5, 3.35}, {1.7, -0.7}, kNone, {0, 0}, false, 15, 0, 3, 30, "3Sec", 10},
    {22, {-2, 1.7}, {2.3, -1.3}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {23, {0.38, 2.4}, {0.38, -1.7}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {24, {-2.25, 2}, {2, -0.2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {25, {-2, 2}, {2, 0}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {26, {-2, 2}, {1.2, 0}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {27, {-1.2, 0.4}, {1.2, -0.8}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {28, {-2, 1.5}, {2, -0.8}, kNone, {0, 0}, false, 0.1, 0, 3, 30, "", 10},
    {29, {2.3, 1.5}, {-1.9, -0.8}, kNone, {0, 0}, false, 0.1, 0, 3, 30, "", 10},
    {30, {-0.5, 2.3}, {2, 0}, kNone, {0, 0}, false, 0.1, 0, 3, 30, "", 10},
    {31, {-1.8, 1.85}, {0.5, 1.6}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {32, {2, 0.4}, {1.35, 1}, kNone, {0, 0}, false, 15, 0, 8, 30, "8Sec", 10},
    {33, {0, 3.8}, {0, -2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {34, {-2.3, 0.9}, {1, 0}, kNone, {0, 0}, false, 15, 0, 8, 30, "8Sec", 10},
    {35, {2, 2.5}, {-2, -2.15}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {36, {-0.3, 0.2}, {2.4, 0}, kNone, {0, 0}, false, 0.1, 0, 3, 30, "", 10},
    {37, {-1.5, 2}, {2.4, -1.37}, kNone, {0, 0}, false, 1, 0, 3, 30, "", 10},
    {38, {-2.2, 3}, {2.4, -1.37}, kNone, {0, 0}, false, 1, 0, 3, 30, "", 10},
    {39, {-2.2, 3}, {2.4, -1.2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {40, {-2.2, 3}, {2.5, -1.8}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    // Level 41's ball starts 0.14 left of (1.7, -0.8): there it would already reach
    // into the candle's trigger and light it in the first step.
    {41, {1.56, -0.8}, {2.2, -0.7}, kShown, {-285, 265}, false, 15, 0, 3, 30, "", 10},
    {42, {0, -0.1}, {1, -0.15}, kShown, {-380, 510}, false, 15, 0, 3, 30, "", 10},
    {43, {-1.5, 1.5}, {0, -0.6}, kShown, {0, 500}, false, 15, 0, 3, 30, "", 10},
    {44, {-0.23, 2.3}, {0.677, 2.2}, kNone, {0, 0}, false, 15, 0, 8, 30, "8Sec", 10},
    {45, {0.45, -0.15}, {1, 0.25}, kShown, {-340, 500}, false, 0.1, 0, 3, 30, "", 10},
    {46, {-1.5, 1.55}, {1.4, -2}, kShown, {480, 0}, false, 15, 0, 3, 30, "", 10},
    {47, {0.5, -0.15}, {2, -2.5}, kHidden, {0, 500}, false, 15, 0, 3, 30, "", 10},
    {48, {1.25, -0.45}, {-1.26, -1.75}, kShown, {0, 500}, true, 15, 0, 3, 30, "", 10},
    {49, {-2.2, 0.5}, {0, 1.1}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {50, {0, -1.7}, {1.24, -2.6}, kShown, {400, 200}, false, 15, 0, 3, 30, "", 10},
    {51, {1, -2}, {-0.3, 3.3}, kNone, {0, 0}, false, 0.1, 0, 3, 30, "", 1},
    {52, {-2.2, 0.3}, {2.2, 0.3}, kNone, {0, 0}, false, 1, 0, 3, 30, "", 1},
    {53, {0, 0}, {1.15, 2}, kNone, {0, 0}, false, 1, 0, 3, 30, "", 1},
    {54, {-1.5, 3.3}, {1.5, -3}, kNone, {0, 0}, false, 50, -10, 3, 30, "", 1},
    {55, {-1, 1.75}, {-2.5, 1.4}, kHidden, {400, 200}, false, 15, 0, 8, 30, "8Sec", 1},
    {56, {-1, 3.88}, {2.5, 2.3}, kHidden, {400, 200}, false, 50, -10, 88, 10, "8Sec", 2},
    {57, {2.2, 0}, {1.5, 1}, kNone, {0, 0}, false, 1, 0, 3, 30, "", 1},
    {58, {1.75, 1}, {-2.6, -0.45}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {59, {-1.5, -0.8}, {1.3, -1.2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 10},
    {60, {1.8, 3.7}, {-2.5, -2}, kNone, {0, 0}, false, 15, 0, 8, 10, "8Sec", 1},
    {61, {2, 0}, {-2, 0}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {62, {0, -0.1}, {1.5, -0.15}, kShown, {-380, 510}, false, 15, 0, 3, 30, "", 1},
    {63, {-1.5, 1.5}, {0, -0.6}, kShown, {0, 500}, false, 15, 0, 3, 30, "", 1},
    {64, {-0.23, 2.3}, {0.677, 2.2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {65, {0.45, -0.15}, {1, 0.25}, kShown, {-340, 500}, false, 15, 0, 3, 30, "", 1},
    {66, {-1.5, 1.55}, {1.4, -2}, kShown, {480, 0}, false, 15, 0, 3, 30, "", 1},
    {67, {0.5, -0.15}, {2, -2.5}, kHidden, {0, 500}, false, 15, 0, 3, 30, "", 1},
    {68, {1.25, -0.45}, {-1.26, -1.75}, kShown, {0, 500}, true, 15, 0, 3, 30, "", 1},
    {69, {-2.2, 0.5}, {0, 1.1}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {70, {0, -1.7}, {1.24, -2.6}, kShown, {400, 200}, false, 15, 0, 3, 30, "", 1},
    {71, {1, -2}, {0, 3.3}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {72, {-2.2, 0.3}, {2.2, 0.3}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {73, {0, 0}, {1.15, 2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {74, {-1.5, 3.3}, {1.5, -3}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {75, {-1, 1.75}, {-2.5, 1.4}, kHidden, {400, 200}, false, 15, 0, 3, 30, "", 1},
    {76, {-1, 3.88}, {2.5, 2.3}, kHidden, {400, 200}, false, 15, 0, 3, 30, "", 1},
    {77, {2.2, 0}, {1.5, 1}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {78, {1.75, 1}, {-2.6, -0.45}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {79, {-1.5, -0.8}, {1.3, -1.2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
    {80, {1.8, 3.7}, {-2.5, -2}, kNone, {0, 0}, false, 15, 0, 3, 30, "", 1},
};

// The table drives the loop, not the folder: a level file is only looked at if its number has a
// row here, so a new level needs a row to be covered.
TEST(LevelFiles, EveryFileHoldsItsLevelsPlacesAndTuning) {
  int files = 0;
  for (const Expected& e : kLevels) {
    const std::filesystem::path path = levelFilePath(e.level);
    if (!std::filesystem::exists(path)) continue;
    ++files;
    std::string error;
    // Passing the row's number makes the loader refuse a file whose own "level" field says another
    // one, before any place is compared.
    const auto d = loadLevelFile(path, e.level, &error);
    // The checks below read through d, so a file that does not load has to end the test here. They
    // use EXPECT instead, so one run shows all the mismatches of the files that do load.
    ASSERT_TRUE(d) << error;
    // All rows go through the same lines below, so the file name in the message is what tells
    // which level failed.
    const std::string at = path.filename().string();
    EXPECT_EQ(d->level, e.level) << at;
    // Places are compared with EXPECT_EQ and not within a tolerance, so moving a ball or a candle
    // in a level file means changing its row as well. Putting level 41's ball back at x 1.7, for
    // example, fails against the 1.56 in the table.
    EXPECT_EQ(d->fireBall.at, e.fireBall) << at;
    EXPECT_EQ(d->candle.at, e.candle) << at;
    EXPECT_EQ(d->engineSwitch.show, e.engineSwitch) << at;
    // Rows without a switch hold {0, 0} only to fill the column, so their place is not compared. A
    // hidden switch is still compared: level 47 must have it at (0, 500).
    if (e.engineSwitch != SwitchShow::None) {
      EXPECT_EQ(d->engineSwitch.at, e.switchAt) << at;
    }
    // Checked for levels without a switch too, where the row expects false. Only levels 48 and 68
    // start with the engine on.
    EXPECT_EQ(d->engineSwitch.engineOn, e.engineOn) << at;
    EXPECT_EQ(d->fireBall.mass, e.ballMass) << at;
    // The sign counts: levels 54 and 56 expect -10, and the other rows expect 0, which is also the
    // value when the file gives no torque.
    EXPECT_EQ(d->fireBall.torque, e.ballTorque) << at;
    // The fuse, the mass and the countdown are checked one by one because they vary on their own:
    // level 60 has a fuse of 8 with a mass of 10, level 20 the same fuse with a mass of 30.
    EXPECT_EQ(d->bomb.fuse, e.fuse) << at;
    EXPECT_EQ(d->bomb.mass, e.bombMass) << at;
    EXPECT_EQ(d->bomb.countdown, e.countdown) << at;
    EXPECT_EQ(d->pencil.massFactor, e.massFactor) << at;
  }
  // With every missing file skipped, a wrong path would otherwise compare nothing and pass.
  EXPECT_GE(files, 20);
}

}  // namespace
}  // namespace wick::testing
