// The wick binary's command line: headless runs, summaries, scripts, the save dump
// and the errors for bad input.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game_fixture.h"
#include "support/wick_process.h"

namespace wick::testing {
namespace {

// Runs the wick binary through runWick and judges it from outside, by exit code, stdout and
// stderr. What one run leaves for the next passes through files in a TempDir: the save directory
// named on the command line, and scripts or recordings. Results come back as JSON on stdout, so
// the exit code is checked before a summary is parsed. Tests that compare two runs choose between
// a shared and a separate save directory, since saved progress is part of a run's input.
TEST(Runner, HeadlessLevelRunIsDeterministicAndTheBallFalls) {
  TempDir save;
  // Both runs share one save directory, so equal summaries also show that the first run saved
  // nothing that changes the second.
  const std::string args =
      "--headless --level 1 --frames 120 --summary --save-dir " + save.path().string();
  const WickRun a = runWick(args);
  const WickRun b = runWick(args);
  // Stops here on failure, because the parse below throws on text that is not JSON.
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  const auto j = nlohmann::json::parse(a.out);
  EXPECT_EQ(j["scene"], "Level");
  EXPECT_EQ(j["GameCleared"], false);
  EXPECT_EQ(j["frames"], 120);
  EXPECT_EQ(j["currentLevel"], 1);
  EXPECT_LT(j["fireBall"][1].get<double>(), 1.15);
  // These are checked for presence alone. The json object is const, where operator[] needs the key
  // to exist, so contains does the asking.
  for (const char* key :
       {"currentMenu", "BreakerRemnants", "TimerBombRemnants", "PencilRemnants", "resetCount"}) {
    EXPECT_TRUE(j.contains(key)) << key;
  }
}

TEST(Runner, BadInputGivesOneLineAndExitCodeTwo) {
  // The same directory holds the bad scripts and the save, so the dump at the end sees what any of
  // the cases stored.
  TempDir d;
  const std::string save = " --save-dir " + d.path().string();
  struct Case {
    std::string args;
    std::string says;
    bool beforeRun = true;  // refused before the game starts: the only line on stderr
  };
  // Rows with two values keep beforeRun at true. The last row is a well-formed script whose button
  // is missed only once the game runs: --frames 30 lets it reach frame 2, and stderr may then hold
  // other lines too.
  const std::vector<Case> cases = {
      {"--headless --level 0", "unknown level"},
      {"--headless --level 81", "unknown level"},
      {"--headless --level x", "--level"},
      {"--headless --frames -3", "--frames"},
      {"--headless --bogus", "unknown option"},
      {"--headless --screen 10x10", "--screen"},
      {"--headless --script /nonexistent/s.json", "cannot be read"},
      {"--headless --script " +
           writeFile(d, "bad.json", "{\"version\": 1, \"events\": [ {\"frame\": 1,"),
       "bad.json: not valid JSON at byte"},
      {"--headless --script " +
           writeFile(
               d, "ev.json",
               R"({"version": 1, "events": [{"frame": 2, "touch": "sideways", "world": [0, 0]}]})"),
       "events[0]: unknown touch"},
      {"--headless --frames 30 --script " +
           writeFile(d, "tap.json",
                     R"({"version": 1, "events": [{"frame": 2, "tap": "NoSuchButton"}]})"),
       "NoSuchButton", false},
  };
  for (const auto& c : cases) {
    const WickRun r = runWick(c.args + save);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " said: " << r.err;
    if (c.beforeRun) {
      // Counting newlines also requires the message to end in one; text without it would count 0
      // and fail.
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // Nothing of these runs was saved.
  const WickRun dump = runWick("--print-save" + save);
  // The comparison is exact, so a single key stored by one of the cases would fail it.
  EXPECT_EQ(dump.out, "{}\n");
}

TEST(Runner, ScriptedTapsAndThePrintedSave) {
  TempDir d;
  // No --level is given, so the PlayButton tap has to lead to the Level scene. The pencil tap
  // comes 17 frames later because its button must exist by then; a tap on an unknown button ends
  // the run with code 2.
  const std::string script = writeFile(d, "play.json", R"({"version": 1, "events": [
      {"frame": 3, "tap": "PlayButton"},
      {"frame": 20, "tap": "PencilButton"}]})");
  const std::string save = " --save-dir " + d.path().string();
  const WickRun r = runWick("--headless --frames 40 --summary --script " + script + save);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["scene"], "Level");
  EXPECT_EQ(j["currentMenu"], "Pencil");
  // A second process reads the same directory, which shows that the level reached the disk and not
  // just the first run's memory.
  const WickRun dump = runWick("--print-save" + save);
  const auto s = nlohmann::json::parse(dump.out);
  EXPECT_EQ(s["currentLevel"]["kind"], "int");
  EXPECT_EQ(s["currentLevel"]["value"], 1);
}

TEST(Runner, RecordedInputReplaysToTheSameEnd) {
  TempDir d;
  // Level 9 gives ink: select the pencil and draw a stroke across the field.
  const std::string script = writeFile(d, "draw.json", R"({"version": 1, "events": [
      {"frame": 5, "tap": "PencilButton"},
      {"frame": 20, "touch": "down", "world": [-1.0, 2.6]},
      {"frame": 24, "touch": "move", "world": [-0.6, 2.5]},
      {"frame": 28, "touch": "move", "world": [-0.2, 2.4]},
      {"frame": 32, "touch": "move", "world": [0.2, 2.4]},
      {"frame": 36, "touch": "up", "world": [0.3, 2.4]}]})");
  const std::string recorded = (d.path() / "recorded.json").string();
  // Ends in the option and a space because each run appends its own directory, a or b. The replay
  // thus starts without the progress of the recorded run.
  const std::string common = "--headless --level 9 --frames 120 --summary --save-dir ";
  const WickRun first =
      runWick(common + (d.path() / "a").string() + " --script " + script + " --record " + recorded);
  ASSERT_EQ(first.code, 0) << first.err;
  const WickRun again = runWick(common + (d.path() / "b").string() + " --script " + recorded);
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(first.out, again.out);
  // Two runs that drew nothing could also match, so this shows that the stroke really used ink.
  EXPECT_LT(nlohmann::json::parse(first.out)["PencilRemnants"].get<double>(), 30.0);
}

TEST(Runner, WithoutADisplayTheWindowAsksForHeadless) {
  TempDir d;
  // The prefix unsets both display variables and empties SDL's driver choice, so the outcome
  // doesn't depend on the desktop the tests run on.
  const WickRun r = runWick("--frames 1 --save-dir " + d.path().string() + " </dev/null",
                            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= ");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(Runner, HelpListsTheFlags) {
  const WickRun r = runWick("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* flag :
       {"--headless", "--level", "--frames", "--script", "--record", "--save-dir", "--seed",
        "--summary", "--print-save", "--screenshot", "--screen"}) {
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
  }
}

}  // namespace
}  // namespace wick::testing
