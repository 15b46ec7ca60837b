#pragma once
// The engine log: every line goes to stderr (unless quiet) and to a log file when
// one is set; the last lines are kept in memory so that tests can read them.

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

namespace wick {

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Writes one line.
  void info(const std::string& line);
  // Writes one line marked as a warning.
  void warn(const std::string& line);
  // Also appends every line to this file (created when missing).
  void setFile(const std::filesystem::path& path);
  // Stops echoing to stderr (tests).
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // The last lines written (at most kKeep).
  const std::deque<std::string>& recent() const { return recent_; }
  // Whether some recent line contains text.
  bool contains(const std::string& text) const;

  static constexpr size_t kKeep = 256;

 private:
  void write(const std::string& line);
  bool quiet_ = false;
  std::FILE* file_ = nullptr;
  std::deque<std::string> recent_;
};

}  // namespace wick
