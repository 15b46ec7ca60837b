// The log file: each run starts a new file with a run marker, every line carries its
// time, the files of the last few runs are kept and each is bounded in size. The file
// is written by a thread of its own: lines keep their order, a warning reaches the disk
// while the run goes on, and an exit drains what is still queued.

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace wick {
namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LogFile, RunsAreMarkedStampedRotatedAndBounded) {
  testing::TempDir d;
  const auto file = d.path() / "wick.log";
  for (int run = 0; run < Log::kKeptRuns + 2; ++run) {
    Log log;
    log.setQuiet(true);
    log.setFile(file);
    log.info("run " + std::to_string(run));
    log.warn("careful");
  }
  // The newest run is wick.log, the ones before it wick.log.1 .. .3; older are gone.
  const std::regex stamped(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z .+$)");
  for (int n = 0; n < Log::kKeptRuns; ++n) {
    const auto p = n == 0 ? file : std::filesystem::path(file.string() + "." + std::to_string(n));
    ASSERT_TRUE(std::filesystem::exists(p)) << p;
    std::istringstream lines(readAll(p));
    std::string line;
    std::getline(lines, line);
    EXPECT_NE(line.find("---- wick run started"), std::string::npos) << line;
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    std::getline(lines, line);
    EXPECT_NE(line.find("run " + std::to_string(Log::kKeptRuns + 1 - n)), std::string::npos);
    std::getline(lines, line);
    EXPECT_NE(line.find("warning: careful"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(file.string() + "." + std::to_string(Log::kKeptRuns)));

  // A chatty run stops growing its file at the bound.
  {
    Log log;
    log.setQuiet(true);
    log.setFile(file);
    const std::string line(1000, 'x');
    for (int i = 0; i < 3000; ++i) log.info(line);
  }
  const auto size = std::filesystem::file_size(file);
  EXPECT_LE(size, static_cast<uintmax_t>(Log::kMaxFileBytes) + 200);
  EXPECT_NE(readAll(file).find("the log of this run is full"), std::string::npos);
}

// The numbered lines "line N" of a log file, in the order they are there.
std::vector<int> numberedLines(const std::string& text) {
  std::vector<int> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto at = line.find(" line ");
    if (at != std::string::npos) out.push_back(std::stoi(line.substr(at + 6)));
  }
  return out;
}

TEST(LogFile, LinesKeepTheirOrderAndAWarningReachesTheDiskWhileTheRunGoesOn) {
  testing::TempDir d;
  const auto file = d.path() / "wick.log";
  Log log;
  log.setQuiet(true);
  log.setFile(file);
  // More lines than the writer's queue holds at once.
  const int n = static_cast<int>(Log::kMaxQueuedLines) * 2 + 17;
  for (int i = 0; i < n; ++i) log.info("line " + std::to_string(i));
  log.warn("the store is locked");
  // Nobody asks for a flush: the writer puts the warning on disk by itself.
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((text = readAll(file)).find("warning: the store is locked") == std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(text.find("warning: the store is locked\n"), std::string::npos)
      << "the warning is not on disk while the log is alive";
  const std::vector<int> got = numberedLines(text);
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], i) << "out of order";
  EXPECT_LT(text.find("line " + std::to_string(n - 1)), text.find("warning: the store"));
  EXPECT_TRUE(log.contains("warning: the store is locked"));
}

TEST(LogFile, ExitDrainsTheLinesStillQueued) {
  testing::TempDir d;
  const auto file = d.path() / "wick.log";
  constexpr int kLines = 20000;
  // The log is alive when the process exits (as when exit() is called from deep in a
  // run): every line logged before is still in the file.
  EXPECT_EXIT(
      {
        static Log* log = new Log;  // reachable, so not a leak
        log->setQuiet(true);
        log->setFile(file);
        for (int i = 0; i < kLines; ++i) log->info("line " + std::to_string(i));
        log->warn("last words");
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  const std::string text = readAll(file);
  EXPECT_EQ(numberedLines(text).size(), static_cast<size_t>(kLines));
  EXPECT_NE(text.find("warning: last words"), std::string::npos);
}

}  // namespace
}  // namespace wick
