/*
 * Stamps log lines and hands them to a writer thread that puts them in the run's file. A line
 * passes through write(), which may echo it, queues it under mutex_ and keeps it in recent_;
 * writerLoop() takes the whole queue at a time and flushes it. stopWriter() drains the queue and
 * closes the file. setFile(), the destructor and the exit handler all go through it, so it has to
 * bear being called more than once.
 */
#include "platform/engine/log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>
#include <system_error>

namespace wick {

namespace {

// "2026-12-24T17:40:01.123Z"
std::string timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

std::filesystem::path numbered(const std::filesystem::path& path, int n) {
  return path.string() + "." + std::to_string(n);
}

// The logs alive, so that exit() drains them. Never destroyed: a log that is a static
// object may go after the exit handlers have run.
struct LiveLogs {
  std::mutex mutex;
  std::set<Log*> logs;
};

LiveLogs& liveLogs() {
  static LiveLogs* live = [] {
    auto* l = new LiveLogs;
    std::atexit([] { Log::drainAll(); });
    return l;
  }();
  return *live;
}

}  // namespace

Log::Log() {
  LiveLogs& live = liveLogs();
  std::lock_guard lock(live.mutex);
  live.logs.insert(this);
}

Log::~Log() {
  {
    // Taken off the list before the writer stops: drainAll() holds the same mutex while it walks
    // the logs, so it either finishes with this one first or no longer sees it.
    LiveLogs& live = liveLogs();
    std::lock_guard lock(live.mutex);
    live.logs.erase(this);
  }
  stopWriter();
}

void Log::drainAll() {
  LiveLogs& live = liveLogs();
  std::lock_guard lock(live.mutex);
  for (Log* log : live.logs) log->stopWriter();
}

void Log::info(const std::string& line) {
  write(line, false);
}

void Log::warn(const std::string& line) {
  write("warning: " + line, true);
}

void Log::setFile(const std::filesystem::path& path, const std::string& version) {
  // Drains and closes the file of an earlier call; the writer must be gone before file_ and
  // fileBytes_ change here.
  stopWriter();
  // The runs before this one move up a number; the oldest kept one goes.
  std::error_code ec;
  std::filesystem::remove(numbered(path, kKeptRuns - 1), ec);
  // Highest number first, so that no rename lands on a file still to be moved: with kKeptRuns at
  // 4, .3 is removed, .2 becomes .3 and .1 becomes .2. A missing file only sets ec, which is
  // ignored.
  for (int n = kKeptRuns - 2; n >= 1; --n) {
    std::filesystem::rename(numbered(path, n), numbered(path, n + 1), ec);
  }
  std::filesystem::rename(path, numbered(path, 1), ec);
  file_ = std::fopen(path.c_str(), "w");
  fileBytes_ = 0;
  if (!file_) {
    write("cannot open the log file " + path.string(), true);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    running_ = true;
    stopping_ = false;
  }
#if !defined(__EMSCRIPTEN__)
  writer_ = std::thread([this] { writerLoop(); });
#endif
  const std::string release = version.empty() ? "" : "version " + version + ", ";
  write("---- wick run started (" + release + "pid " + std::to_string(::getpid()) + ") ----",
        false);
}

void Log::flush() {
  std::unique_lock lock(mutex_);
  // Only lines queued before this call count: with queued_ at 10 and done_ at 7 it waits for three
  // more, whatever is logged meanwhile.
  const uint64_t target = queued_;
  written_.wait(lock, [&] { return done_ >= target || !running_; });
}

bool Log::contains(const std::string& text) const {
  for (const auto& l : recent_) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::write(const std::string& line, bool warning) {
  if (!quiet_ && (warning || verbose_)) std::fprintf(stderr, "wick: %s\n", line.c_str());
  {
    std::unique_lock lock(mutex_);
    if (running_ && !stopping_ && !writer_.joinable()) {
      // No writer thread (the browser runs without threads): written here and now.
      if (file_) {
        writeToFile(timestamp() + " " + line + "\n");
        std::fflush(file_);
      }
    } else if (running_ && !stopping_) {
      std::string stamped = timestamp() + " " + line + "\n";
      // Waiting releases mutex_, so the writer can take the queue. A stop also ends the wait, and
      // the line then misses the file.
      room_.wait(lock, [&] { return queue_.size() < kMaxQueuedLines || stopping_; });
      if (!stopping_) {
        queue_.push_back(std::move(stamped));
        ++queued_;
        wake_.notify_one();
      }
    }
  }
  recent_.push_back(line);
  if (recent_.size() > kKeep) recent_.pop_front();
}

void Log::writeToFile(const std::string& stamped) {
  if (fileBytes_ >= kMaxFileBytes) return;
  // The first line that does not fit is replaced by the notice, and the count jumps to the limit
  // so that shorter lines after it are dropped too.
  if (fileBytes_ + static_cast<long>(stamped.size()) > kMaxFileBytes) {
    std::fprintf(file_, "%s the log of this run is full; later lines are not kept\n",
                 timestamp().c_str());
    fileBytes_ = kMaxFileBytes;
  } else {
    std::fputs(stamped.c_str(), file_);
    fileBytes_ += static_cast<long>(stamped.size());
  }
}

void Log::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping, and everything is written
    std::deque<std::string> batch;
    batch.swap(queue_);
    room_.notify_all();
    lock.unlock();
    for (const std::string& line : batch) writeToFile(line);
    // Every batch is flushed: a warning is on disk as soon as the writer has seen it.
    std::fflush(file_);
    lock.lock();
    // Counted only after the flush, because flush() takes done_ as proof that the lines have
    // reached the file.
    done_ += batch.size();
    written_.notify_all();
  }
}

void Log::stopWriter() {
  std::lock_guard stop(stopMutex_);
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    room_.notify_all();
    // mutex_ is not held here: the writer needs it to empty the queue and leave its loop.
    writer_.join();
    std::lock_guard lock(mutex_);
    running_ = false;
    written_.notify_all();
  } else {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace wick
