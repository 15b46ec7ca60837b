#pragma once
// Level files written by a test and played in place of the level their "level" field
// names, the way `wick --level-file` plays them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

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

}  // namespace wick::testing
