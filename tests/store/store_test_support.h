/*
 * Gives the store tests a throwaway directory, a log collector and whole-file byte access. A test
 * opens a store on the directory's path, passes it the collector's sink, and afterwards inspects
 * the collected lines or the file. Directory and collector should be declared before the store, so
 * that they outlive it.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/save_store.h"

namespace wick::test {

// A fresh directory under the system temp dir, removed (whatever its permissions) at the end.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device random;
    // The counter separates directories within a process, the process id separates running
    // processes, and the random number avoids leftovers from an earlier process with the same id.
    path_ = std::filesystem::temp_directory_path() /
            ("wick-store-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overloads keep filesystem errors from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // A subdirectory gets its permissions before the increment descends into it.
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path saveFile() const { return path_ / "save.db"; }

 private:
  std::filesystem::path path_;
};

// Collects what a store logs.
struct LogLines {
  std::vector<std::string> lines;
  LogSink sink() {
    // The sink holds this object's address, so the object must neither move nor die while a store
    // can still log.
    return [this](const std::string& line) { lines.push_back(line); };
  }
  std::string joined() const {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
  }
};

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace wick::test
