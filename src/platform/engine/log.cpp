#include "platform/engine/log.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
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

}  // namespace

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::info(const std::string& line) {
  write(line, false);
}

void Log::warn(const std::string& line) {
  write("warning: " + line, true);
}

void Log::setFile(const std::filesystem::path& path, const std::string& version) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // The runs before this one move up a number; the oldest kept one goes.
  std::error_code ec;
  std::filesystem::remove(numbered(path, kKeptRuns - 1), ec);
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
  const std::string release = version.empty() ? "" : "version " + version + ", ";
  write("---- wick run started (" + release + "pid " + std::to_string(::getpid()) + ") ----",
        false);
}

bool Log::contains(const std::string& text) const {
  for (const auto& l : recent_) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::write(const std::string& line, bool warning) {
  if (!quiet_ && (warning || verbose_)) std::fprintf(stderr, "wick: %s\n", line.c_str());
  if (file_ && fileBytes_ < kMaxFileBytes) {
    const std::string stamped = timestamp() + " " + line + "\n";
    if (fileBytes_ + static_cast<long>(stamped.size()) > kMaxFileBytes) {
      std::fprintf(file_, "%s the log of this run is full; later lines are not kept\n",
                   timestamp().c_str());
      fileBytes_ = kMaxFileBytes;
    } else {
      std::fputs(stamped.c_str(), file_);
      fileBytes_ += static_cast<long>(stamped.size());
    }
    std::fflush(file_);
  }
  recent_.push_back(line);
  if (recent_.size() > kKeep) recent_.pop_front();
}

}  // namespace wick
