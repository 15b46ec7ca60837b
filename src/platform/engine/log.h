#pragma once
// The engine log: warnings go to stderr (unless quiet), other lines only when verbose;
// every line goes to the log file when one is set, with a timestamp, and the last lines
// are kept in memory so that tests can read them. The log file of each run starts with
// a run marker; the files of the last few runs are kept (wick.log, wick.log.1, ...),
// each cut at a bounded size.
//
// The file is written on a thread of its own: a frame only stamps the line and queues
// it, in order. The writer flushes after every batch it writes, so a warning is on disk
// moments after it is logged; the queue is drained when the log goes, when another file
// is set, and when the process exits through exit() with the log still alive. A crash
// loses at most the lines still queued.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace wick {

class Log {
 public:
  Log();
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
  // Waits until every line logged so far is in the file and flushed.
  void flush();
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
  // Lines waiting for the writer; a line logged beyond this waits for room (only a
  // writer stuck on its disk gets this far behind).
  static constexpr size_t kMaxQueuedLines = 4096;

  // Drains the file of every log still alive (the process is exiting).
  static void drainAll();

 private:
  void write(const std::string& line, bool warning);
  void stopWriter();
  void writerLoop();
  void writeToFile(const std::string& stamped);

  bool quiet_ = false;
  bool verbose_ = false;
  std::deque<std::string> recent_;

  // Shared with the writer thread (under mutex_).
  std::mutex mutex_;
  std::condition_variable wake_;     // lines queued, or stop
  std::condition_variable room_;     // the queue has room
  std::condition_variable written_;  // a batch is on disk
  std::deque<std::string> queue_;
  uint64_t queued_ = 0;
  uint64_t done_ = 0;
  bool running_ = false;
  bool stopping_ = false;

  // Owned by the writer thread while it runs.
  std::FILE* file_ = nullptr;
  long fileBytes_ = 0;

  std::mutex stopMutex_;  // one stop at a time (the exit path and the destructor)
  std::thread writer_;
};

}  // namespace wick
