// Level files on the command line: --check-level, --level-file (played from anywhere,
// nothing saved, reloaded when it changes), and --level for a level without a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game_fixture.h"
#include "level/level_catalog.h"
#include "support/level_files.h"
#include "support/wick_process.h"

namespace wick::testing {
namespace {

// Checks level files from both sides: most tests start the program through runWick and read its
// exit code, output and JSON summary, while the reload test drives an engine inside the test
// process. Level files come from the shipped assets or are written by LevelFiles. Problems found
// by --check-level go to standard output, one line each, while refused options and unplayable
// levels go to standard error. Tests that compare saves run the program several times on one save
// directory, so their steps must stay in order.
std::string shipped(int level) {
  return levelFilePath(level).string();
}

// Counts line ends, so a last line without one is not counted.
size_t lines(const std::string& s) {
  return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

TEST(LevelFileRun, CheckLevelPassesTheShippedLevelsAndGivesOneLinePerProblem) {
  std::string all;
  LevelCatalog catalog;
  for (int level : catalog.playableLevels()) all += " " + shipped(level);
  // With no levels the command would be a bare --check-level, which is refused for lack of files
  // instead of checking anything.
  ASSERT_FALSE(all.empty());
  const WickRun good = runWick("--check-level" + all);
  EXPECT_EQ(good.code, 0) << good.out << good.err;
  EXPECT_EQ(good.out, "");

  LevelFiles files;
  const std::string broken = files.write(R"({"tools": {"ink": "lots"}, "pieces": []})").string();
  const std::string awkward = files
                                  .write(R"({"fireBall": {"at": [0, 1]}, "pieces": [
      {"name": "Shelf", "shape": "box", "size": [2, 0.2], "at": [0, 1]},
      {"name": "Pane", "kind": "glass", "shape": "box", "size": [1, 0.2], "at": [0, -3.05]}]})")
                                  .string();
  // Three files but two with faults: the shipped one adds no line, the broken one adds one and the
  // awkward one two. The lines follow the order of the arguments.
  const WickRun bad = runWick("--check-level " + shipped(1) + " " + broken + " " + awkward);
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(lines(bad.out), 3u) << bad.out;
  std::istringstream in(bad.out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, broken + ": tools.ink: must be a whole number from 0 to 1000");
  std::getline(in, line);
  // The ball and the shelf share the centre [0, 1], so they overlap at the start.
  EXPECT_EQ(line, awkward + ": fireBall.at: the fire ball starts inside pieces[0] (Shelf)");
  std::getline(in, line);
  // The pane is 0.2 high around y -3.05, so its lower edge is -3.05 - 0.1 = -3.15. Only the start
  // of the line is compared.
  EXPECT_EQ(line.rfind(awkward + ": pieces[1]: glass the player must break reaches y -3.15", 0), 0u)
      << line;

  const WickRun none = runWick("--check-level --headless");
  EXPECT_EQ(none.code, 2);
  EXPECT_NE(none.err.find("--check-level needs one or more level files"), std::string::npos);
}

TEST(LevelFileRun, ALevelCopiedOutOfTheTreeClearsAndNothingIsSaved) {
  TempDir d;
  const auto where = d.path() / "some" / "where";
  std::filesystem::create_directories(where);
  std::filesystem::copy_file(shipped(5), where / "my_level.json");
  const std::string save = " --save-dir " + (d.path() / "save").string();
  const std::string solution = (assetDir() / "solutions" / "level_05.json").string();

  // A save with level 1 cleared, to see that it is left as it was.
  const WickRun first = runWick("--headless --level 1 --frames 600 --script " +
                                (assetDir() / "solutions" / "level_01.json").string() + save);
  ASSERT_EQ(first.code, 0) << first.err;
  // Taken after level 1 is cleared, so the comparison below is against a save with real content
  // rather than an empty one.
  const WickRun before = runWick("--print-save" + save);

  const WickRun r = runWick("--headless --level-file " + (where / "my_level.json").string() +
                            " --script " + solution + " --frames 900 --summary" + save);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["scene"], "Level");
  EXPECT_EQ(j["currentLevel"], 5);
  EXPECT_EQ(j["GameCleared"], true);
  EXPECT_GT(j["ResultScoreSum"].get<int>(), 0);

  const WickRun after = runWick("--print-save" + save);
  // The whole dump is compared as text, so a change to any printed key shows, not just to the ones
  // checked next.
  EXPECT_EQ(after.out, before.out);
  const auto s = nlohmann::json::parse(after.out);
  // The saved lists are indexed by level number: entry 5 is the level just cleared from the file,
  // entry 1 the one cleared in the first run.
  EXPECT_FALSE(s["LevelCleared"]["value"][5].get<bool>());
  EXPECT_TRUE(s["LevelCleared"]["value"][1].get<bool>());
  EXPECT_EQ(s["playerMaxScoreRecord"]["value"][5], 0);
}

TEST(LevelFileRun, AFileWithoutALevelNumberPlaysWithItsOwnPlacesAndTools) {
  LevelFiles files;
  const auto file = files.write(R"({"fireBall": {"at": [1, 2]}, "candle": {"at": [1, -1]},
      "tools": {"breaker": 4, "timerBombs": 2, "ink": 40}, "pieces": []})");
  TempDir save;
  const WickRun r = runWick("--headless --frames 2 --summary --level-file " + file.string() +
                            " --save-dir " + save.path().string());
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  // Without a "level" key in the file, the run reports this number as its current level.
  EXPECT_EQ(j["currentLevel"], kLooseLevelNumber);
  EXPECT_EQ(j["BreakerRemnants"], 4);
  EXPECT_EQ(j["TimerBombRemnants"], 2);
  EXPECT_EQ(j["PencilRemnants"], 40.0);
  EXPECT_NEAR(j["fireBall"][0].get<double>(), 1.0, 1e-3);
  // The ball starts at y 2 but may already be falling after two frames, so only a lower bound is
  // checked, while x must stay at 1.
  EXPECT_GT(j["fireBall"][1].get<double>(), 1.9);
}

TEST(LevelFileRun, ALevelThatCannotBePlayedIsOneLineAndExitTwo) {
  // A data folder with levels 1..3 only.
  AssetsWithLevels assets({1, 2, 3});
  // The program is a process of its own, so the data folder is passed to it in its environment.
  const std::string env = "env WICK_ASSETS=" + assetDir().string() + " ";
  LevelFiles files;
  const std::string broken = files.write(R"({"bomb": {"fuse": -1}, "pieces": []})").string();
  TempDir d;
  const std::string save = " --save-dir " + d.path().string();
  struct Case {
    std::string args;
    std::string says;
  };
  // Level 4 is listed twice to check two parts of the same line: the level number and the file
  // that could not be read.
  const Case cases[] = {
      {"--headless --level 4", "wick: level 4 cannot be played: "},
      {"--headless --level 4", "levels/level_04.json: cannot be read"},
      {"--headless --level-file /nonexistent/my.json",
       "wick: /nonexistent/my.json: cannot be read"},
      {"--headless --level-file " + broken, broken + ": bomb.fuse: must be from 0.1 to 3600"},
      {"--headless --level 2 --level-file " + broken,
       "--level and --level-file cannot be used together"},
      {"--headless --level-file", "--level-file needs a file"},
  };
  for (const Case& c : cases) {
    const WickRun r = runWick(c.args + save, env);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " said: " << r.err;
    EXPECT_EQ(lines(r.err), 1u) << r.err;
  }
  // The same environment plays level 3, which shows that level 4 was refused for its missing file
  // and not for the folder.
  EXPECT_EQ(runWick("--headless --level 3 --frames 1" + save, env).code, 0);
  EXPECT_EQ(runWick("--print-save" + save).out, "{}\n");
}

class LevelFileReload : public GameTest {};

TEST_F(LevelFileReload, AChangedFileStartsTheLevelAgainAndABrokenOneKeepsIt) {
  LevelFiles files;
  const auto file = files.write(R"({"level": 7, "fireBall": {"at": [-1, 2]}, "pieces": []})");
  std::string error;
  ASSERT_TRUE(levelCatalog().playFile(file, &error)) << error;
  loadLevel(7);
  frames(2);
  std::ostringstream err;
  EXPECT_FALSE(reloadPlayedLevel(engine, err)) << "nothing changed yet";

  // The temporary stream closes at the end of the statement, so the full text is on disk before
  // the reload looks at it.
  std::ofstream(file) << R"({"level": 7, "fireBall": {"at": [1.5, 2.5]},
      "tools": {"breaker": 3}, "pieces": [{"shape": "box", "size": [1, 0.2], "at": [0, 0]}]})";
  EXPECT_TRUE(reloadPlayedLevel(engine, err)) << err.str();
  frames(2);  // the replay loads the level at the end of a frame; it starts in the next
  EXPECT_NEAR(engine.find("FireBall")->position().x, 1.5f, 1e-3f);
  EXPECT_EQ(record().BreakerRemnants, 3);
  // The piece has no name in the file and is found under one made from its position in the list.
  EXPECT_TRUE(engine.find("Piece01"));
  EXPECT_EQ(err.str(), "");

  // An edit of the same size at once after it is seen too.
  std::ofstream(file) << R"({"level": 7, "fireBall": {"at": [1.2, 2.5]},
      "tools": {"breaker": 3}, "pieces": [{"shape": "box", "size": [1, 0.2], "at": [0, 0]}]})";
  // Only 1.5 became 1.2, so the file size cannot reveal the edit.
  EXPECT_TRUE(reloadPlayedLevel(engine, err)) << err.str();
  frames(2);
  EXPECT_NEAR(engine.find("FireBall")->position().x, 1.2f, 1e-3f);

  // A save that breaks the file: one line, and the level plays on as it was.
  std::ofstream(file) << R"({"level": 7, "fireBall": {"at": [1.5]}, "pieces": []})";
  EXPECT_FALSE(reloadPlayedLevel(engine, err));
  // The stream was empty until now, so the exact text also proves that the earlier reloads wrote
  // nothing.
  EXPECT_EQ(err.str(), "wick: " + file.string() + ": fireBall.at: must be two numbers [x, y]\n");
  EXPECT_FALSE(engine.sceneLoadPending());
  // The broken text has an empty piece list, so finding the piece shows that none of that text was
  // applied.
  EXPECT_TRUE(engine.find("Piece01"));
  // The same broken file is not reported again.
  EXPECT_FALSE(reloadPlayedLevel(engine, err));
  EXPECT_EQ(lines(err.str()), 1u);
}

}  // namespace
}  // namespace wick::testing
