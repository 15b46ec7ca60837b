#pragma once
// A fresh, unique temporary directory for one test, removed when it goes.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace wick::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "wick-test") {
    static std::atomic<int> n{0};
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace wick::testing
