#pragma once

// Rules both backends share. Private to the audio area.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "platform/audio/audio.h"

namespace wick {

// A volume forced into 0..1; NaN counts as silence.
inline float clampVolume(float volume) {
  return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// Logs each unknown clip name once, so a typo in a loop does not flood the log.
class UnknownClipLog {
 public:
  explicit UnknownClipLog(AudioLog log) : log_(std::move(log)) {}
  void report(const std::string& clip) {
    if (log_ && reported_.insert(clip).second) log_("audio: unknown clip \"" + clip + "\"");
  }
  const AudioLog& log() const { return log_; }

 private:
  AudioLog log_;
  std::set<std::string> reported_;
};

}  // namespace wick
