#pragma once
// Level files written by a test and played in place of the level their "level" field
// names, the way `wick --level-file` plays them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "level/level_catalog.h"
#include "support/temp_dir.h"

namespace wick::testing {

class LevelFiles {
 public:
  // Writes `text` to a new file and returns its path.
  std::filesystem::path write(const std::string& text) {
    const auto file = dir_.path() / ("level_" + std::to_string(n_++) + ".json");
    std::ofstream(file) << text;
    return file;
  }
  // Writes `text` and plays it in place of its level (the running engine's catalog).
  void play(const std::string& text) {
    std::string error;
    EXPECT_TRUE(levelCatalog().playFile(write(text), &error)) << error;
  }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_{"wick-level-files"};
  int n_ = 0;
};

// The game's data folder copied for one test with a chosen set of levels: the
// shipped file of each where there is one, else a file with no pieces. The copy is
// the data folder (WICK_ASSETS) while the object lives.
class AssetsWithLevels {
 public:
  explicit AssetsWithLevels(const std::vector<int>& levels) {
    namespace fs = std::filesystem;
    const fs::path from = assetDir();
    for (const auto& entry : fs::directory_iterator(from)) {
      if (entry.path().filename() == "levels") continue;
      fs::copy(entry.path(), dir_.path() / entry.path().filename(), fs::copy_options::recursive);
    }
    fs::create_directories(dir_.path() / "levels");
    for (int n : levels) {
      const fs::path shipped = levelFilePath(n);
      const fs::path to = dir_.path() / "levels" / shipped.filename();
      if (fs::exists(shipped)) {
        fs::copy_file(shipped, to);
      } else {
        std::ofstream(to) << R"({"level": )" << n << R"(, "pieces": []})";
      }
    }
    if (const char* old = std::getenv("WICK_ASSETS")) before_ = old;
    ::setenv("WICK_ASSETS", dir_.path().c_str(), 1);
  }
  ~AssetsWithLevels() {
    if (before_) {
      ::setenv("WICK_ASSETS", before_->c_str(), 1);
    } else {
      ::unsetenv("WICK_ASSETS");
    }
  }
  AssetsWithLevels(const AssetsWithLevels&) = delete;
  AssetsWithLevels& operator=(const AssetsWithLevels&) = delete;

  // Levels first .. last.
  static std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
  }

 private:
  TempDir dir_{"wick-assets"};
  std::optional<std::string> before_;
};

}  // namespace wick::testing
