#pragma once
// The engine log: warnings go to stderr (unless quiet), other lines only when verbose;
// every line goes to the log file when one is set, with a timestamp, and the last lines
// are kept in memory so that tests can read them. The log file of each run starts with
// a run marker; the files of the last few runs are kept (wick.log, wick.log.1, ...),
// each cut at a bounded size.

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
  // Writes every line to this file from now on: the files of earlier runs move one
  // number up (path.1, path.2, ...; the oldest beyond kKeptRuns goes), and the new file
  // starts with a run marker, which names `version` when one is given.
  void setFile(const std::filesystem::path& path, const std::string& version = {});
  // Stops echoing to stderr (tests).
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // Echoes every line to stderr, not only warnings.
  void setVerbose(bool verbose) { verbose_ = verbose; }
  // The last lines written (at most kKeep).
  const std::deque<std::string>& recent() const { return recent_; }
  // Whether some recent line contains text.
  bool contains(const std::string& text) const;

  static constexpr size_t kKeep = 256;
  // Log files kept: this run's and the runs before it.
  static constexpr int kKeptRuns = 4;
  // A run's log file stops growing here (one last line says so).
  static constexpr long kMaxFileBytes = 1 << 20;

 private:
  void write(const std::string& line, bool warning);
  bool quiet_ = false;
  bool verbose_ = false;
  long fileBytes_ = 0;
  std::FILE* file_ = nullptr;
  std::deque<std::string> recent_;
};

}  // namespace wick
