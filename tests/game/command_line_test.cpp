// The command line refuses what it cannot do before anything is played or saved,
// and a script that can only fail mid-run says where it stopped and what it saved.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/save_store.h"
#include "support/temp_dir.h"
#include "support/wick_process.h"

namespace wick::testing {
namespace {

// Drives the built program as a separate process through runWick and judges it by exit code,
// standard output and standard error. Code 2 stands for a command line refused up front, 3 for a
// run that stopped partway, and 0 for success. Tests that share a save directory between runs read
// it back with --print-save or look into the log files there, so the order of runs within a test
// matters. Each test has its own TempDir, which keeps the tests independent of one another.
TEST(CommandLine, EachMistakeGetsItsOwnLineAndNothingIsSavedOrWritten) {
  TempDir d;
  const std::string save = " --save-dir " + (d.path() / "save").string();
  const std::string out = (d.path() / "out").string();
  std::filesystem::create_directories(out);
  // Wraps bare events in a valid version 1 script, so the event is the only thing such a case can
  // be refused for.
  auto script = [&](const std::string& name, const std::string& events) {
    return writeFile(d, name, R"({"version": 1, "events": [)" + events + "]}");
  };
  // Opening a pipe that has no writer blocks a reader, so the program has to look at the file's
  // type before opening it, or this case would hang.
  ASSERT_EQ(::mkfifo((d.path() / "fifo.json").c_str(), 0600), 0);
  struct Case {
    std::string args;
    std::string says;
  };
  // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, the version the other scripts use,
  // so the message must show the full number.
  const std::vector<Case> cases = {
      // A flag never swallows the next flag as its value.
      {"--headless --screenshot --summary", "--screenshot needs a file, not the option --summary"},
      {"--headless --record --summary", "--record needs a file, not the option --summary"},
      {"--headless --script --headless", "--script needs a file, not the option --headless"},
      {"--headless --level --frames 3", "--level needs a level number, not the option --frames"},
      {"--headless --save-dir --summary", "--save-dir needs a directory, not the option --summary"},
      // Scripts that cannot be played.
      {"--headless --script " + d.path().string(), "is a directory, not a file"},
      {"--headless --script " + (d.path() / "fifo.json").string(), "is a pipe, not a file"},
      {"--headless --script /dev/zero", "is a device, not a file"},
      {"--headless --script " + writeFile(d, "v99.json", R"({"version": 99, "events": []})"),
       "unsupported version 99"},
      {"--headless --script " +
           writeFile(d, "vwrap.json", R"({"version": 4294967297, "events": []})"),
       "unsupported version 4294967297"},
      {"--headless --script " + script("big.json", R"({"frame": 1e999, "key": "escape"})"),
       "the number 1e999 is too large"},
      {"--headless --script " + script("fs.json", R"({"frame": "3", "key": "escape"})"),
       "\"frame\" must be a whole number"},
      {"--headless --script " + script("ff.json", R"({"frame": 2.5, "key": "escape"})"),
       "\"frame\" must be a whole number"},
      {"--headless --script " +
           script("both.json",
                  R"({"frame": 2, "tap": "PlayButton", "touch": "down", "world": [0, 0]})"),
       "holds more than one of"},
      {"--headless --script " + script("dup.json", R"({"frame": 2, "frame": 3, "key": "escape"})"),
       "the key \"frame\" appears twice"},
      // A tap on a name no scene has is found before the run, however late it comes.
      {"--headless --frames 500 --script " +
           script("tap.json",
                  R"({"frame": 3, "tap": "PlayButton"}, {"frame": 400, "tap": "NoSuchButton"})"),
       "frame 400: no scene of the game has \"NoSuchButton\" to tap"},
  };
  for (const Case& c : cases) {
    // The screenshot and record paths are added to each case so that a program which starts
    // writing before it has checked everything leaves a file in the out folder.
    const WickRun r =
        runWick(c.args + save + " --screenshot " + out + "/shot.png --record " + out + "/rec.json");
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n said: " << r.err;
    // Exactly one newline means one complete line: a second message or a missing line end both
    // fail.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out)) << c.args << " wrote a file";
  }
  // No file named after a flag, and nothing saved.
  EXPECT_FALSE(std::filesystem::exists("--summary"));
  // The cases share one save directory, so this single dump after the loop covers them all.
  const WickRun dump = runWick("--print-save" + save);
  EXPECT_EQ(dump.out, "{}\n");
}

TEST(CommandLine, AScriptThatFailsMidRunSaysWhereItStoppedAndWhatItSaved) {
  TempDir d;
  const std::string save = " --save-dir " + (d.path() / "save").string();
  // The next-level button exists, but only on the cleared menu: on the title it fails.
  const std::string script = writeFile(d, "mid.json", R"({"version": 1, "events": [
      {"frame": 3, "tap": "PlayButton"}, {"frame": 30, "tap": "NextLevelButton"}]})");
  const std::string shot = (d.path() / "shot.png").string();
  const WickRun r = runWick("--headless --frames 100 --summary --script " + script + save +
                            " --screenshot " + shot);
  // 3 rather than 2, because the game had already been running when the tap failed.
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("frame 30: nothing to tap on \"NextLevelButton\""), std::string::npos)
      << r.err;
  // Progress saved before the stop is kept, and the message names the key that was written.
  EXPECT_NE(r.err.find("the run stopped at frame 30, after saving currentLevel"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("no screenshot, record or summary written"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(shot));
  // The summary would go to standard output, so nothing may appear there although --summary was
  // given.
  EXPECT_EQ(r.out, "");
}

TEST(CommandLine, StderrCarriesOnlyWarningsUnlessVerbose) {
  TempDir d;
  const std::string args = "--headless --frames 30 --save-dir " + d.path().string();
  // Title and level, where the stand-ins for sign-in, cloud and ads used to chatter.
  for (const std::string& start : {std::string(), std::string(" --level 1")}) {
    const WickRun quiet = runWick(args + start);
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "") << start;
    const WickRun verbose = runWick(args + start + " --verbose");
    EXPECT_EQ(verbose.code, 0);
    EXPECT_NE(verbose.err.find("wick: ---- wick run started"), std::string::npos) << verbose.err;
  }
  // Every line still reaches the log files (the first, quiet title run is the oldest).
  std::ifstream log(d.path() / "wick.log.3");
  // The loop made four runs in one directory: the newest log is wick.log and the older ones are
  // .1, .2 and .3, so .3 belongs to the first run. The empty braces are the end iterator.
  const std::string text(std::istreambuf_iterator<char>(log), {});
  EXPECT_NE(text.find("---- wick run started"), std::string::npos);
  EXPECT_NE(text.find("Sign-In Successfully"), std::string::npos);
}

TEST(CommandLine, PrintSaveShowsKeysThatAreNotUtf8Escaped) {
  TempDir d;
  {
    // The inner block closes the store before the program opens the same directory.
    SaveStore store = SaveStore::open(d.path(), [](const std::string&) {});
    store.saveInt("currentLevel", 4);
    // The bytes ff and fe never occur in UTF-8, so this key cannot go into JSON as it is.
    store.saveInt("bad\xff\xfekey", 9);
  }
  const WickRun r = runWick("--print-save --save-dir " + d.path().string());
  EXPECT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["currentLevel"]["value"], 4);
  // The doubled backslashes make this key hold a plain backslash, x and two hex digits for each
  // bad byte, which is how it reads after JSON parsing.
  EXPECT_EQ(j["bad\\xff\\xfekey"]["value"], 9) << r.out;
}

TEST(CommandLine, TheVersionIsPrintedAndMarksEveryRunInTheLog) {
  const WickRun version = runWick("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "wick " WICK_VERSION "\n");
  EXPECT_EQ(version.err, "");
  TempDir d;
  // The log read below comes from this run, so a failure here ends the test.
  ASSERT_EQ(runWick("--headless --frames 1 --save-dir " + d.path().string()).code, 0);
  std::ifstream log(d.path() / "wick.log");
  std::string first;
  std::getline(log, first);
  // The match stops before the process number, which differs from run to run.
  EXPECT_NE(first.find("---- wick run started (version " WICK_VERSION ", pid "), std::string::npos)
      << first;
}

}  // namespace
}  // namespace wick::testing
