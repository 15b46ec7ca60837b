// The log file: each run starts a new file with a run marker, every line carries its
// time, the files of the last few runs are kept and each is bounded in size.

#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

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

}  // namespace
}  // namespace wick
