// The headless backend: no device, only play clocks advanced by the game's frames.

#include <climits>
#include <map>

#include "platform/audio/audio.h"
#include "platform/audio/voice_rules.h"

namespace wick {
namespace {

// Holds one map entry per sounding voice: play adds it, update ages it and removes a finished
// one-shot, and stop removes it early, so isPlaying is a plain lookup. Volumes and mute are only
// stored and do not affect the clocks.
class SilentAudio final : public AudioBackend {
 public:
  explicit SilentAudio(AudioLog log) : unknown_(std::move(log)) {}

  float clipLength(const std::string& clip) const override { return clipSeconds(clip); }

  int play(const std::string& clip, float volume, bool loop) override {
    const float length = clipSeconds(clip);
    // clipSeconds gives 0 for an unregistered name, so that case is reported here and no zero
    // length reaches the fmod in update.
    if (length <= 0.0f) {
      unknown_.report(clip);
      return 0;
    }
    const int id = nextVoice_;
    // Wraps to 1 instead of overflowing, which keeps ids positive; 0 means that nothing plays.
    nextVoice_ = nextVoice_ == INT_MAX ? 1 : nextVoice_ + 1;
    voices_[id] = Voice{length, 0.0, loop, clampVolume(volume)};
    return id;
  }

  void stop(int voice) override { voices_.erase(voice); }

  bool isPlaying(int voice) const override { return voices_.count(voice) != 0; }

  void setVolume(int voice, float volume) override {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = clampVolume(volume);
  }

  void setMasterVolume(float volume) override { master_ = clampVolume(volume); }
  float masterVolume() const override { return master_; }
  void setMuted(bool muted) override { muted_ = muted; }
  bool muted() const override { return muted_; }

  void update(float dt) override {
    if (!(dt > 0.0f)) return;  // also refuses NaN
    for (auto it = voices_.begin(); it != voices_.end();) {
      Voice& v = it->second;
      v.elapsed += dt;
      if (v.elapsed >= v.length) {
        if (!v.loop) {
          // erase returns the next entry, so the ++it below must be skipped.
          it = voices_.erase(it);
          continue;
        }
        // Keeps the overshoot so that a loop stays in phase: a 2 s loop at 1.75 s given a 0.5 s
        // step reaches 2.25 and goes on from 0.25.
        v.elapsed = std::fmod(v.elapsed, v.length);
      }
      ++it;
    }
  }

  bool hasDevice() const override { return false; }

 private:
  struct Voice {
    double length;
    double elapsed;  // double: a long track summed from frame times ends on the right frame
    bool loop;
    float volume;
  };
  UnknownClipLog unknown_;
  std::map<int, Voice> voices_;
  int nextVoice_ = 1;
  float master_ = 1.0f;
  bool muted_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio(AudioLog log) {
  return std::make_unique<SilentAudio>(std::move(log));
}

}  // namespace wick
