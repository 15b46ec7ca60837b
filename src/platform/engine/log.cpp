#include "platform/engine/log.h"

namespace wick {

Log::~Log() {
  if (file_) std::fclose(file_);
}

void Log::info(const std::string& line) {
  write(line);
}

void Log::warn(const std::string& line) {
  write("warning: " + line);
}

void Log::setFile(const std::filesystem::path& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "a");
  if (!file_) write("cannot open the log file " + path.string());
}

bool Log::contains(const std::string& text) const {
  for (const auto& l : recent_) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

void Log::write(const std::string& line) {
  if (!quiet_) std::fprintf(stderr, "wick: %s\n", line.c_str());
  if (file_) {
    std::fprintf(file_, "%s\n", line.c_str());
    std::fflush(file_);
  }
  recent_.push_back(line);
  if (recent_.size() > kKeep) recent_.pop_front();
}

}  // namespace wick
