#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace wick {

// Sample rate of every synthesized clip, in frames per second.
inline constexpr int kAudioSampleRate = 44100;
// Channels of every synthesized clip: interleaved left, right.
inline constexpr int kAudioChannels = 2;
// Sounds the device backend plays at once; a new one-shot sound cuts the oldest one-shot short.
inline constexpr int kAudioVoices = 16;

// One sound the game can play, with its exact length.
struct Clip {
  std::string name;
  float seconds;
};

// Receives one line of text for the game's log.
using AudioLog = std::function<void(const std::string&)>;

// Plays named clips on voices; a voice is a handle that goes stale when its sound ends.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Length of a clip in seconds, 0 if the clip is unknown.
  virtual float clipLength(const std::string& clip) const = 0;
  // Starts a clip at volume 0..1; returns a voice id > 0, or 0 if nothing plays (an unknown
  // clip is logged once per name).
  virtual int play(const std::string& clip, float volume, bool loop) = 0;
  // Stops a voice; stale or unknown ids are ignored.
  virtual void stop(int voice) = 0;
  // True while the voice's sound is still playing.
  virtual bool isPlaying(int voice) const = 0;
  // Changes a playing voice's volume, 0..1.
  virtual void setVolume(int voice, float volume) = 0;
  // Volume 0..1 applied on top of every voice's own volume.
  virtual void setMasterVolume(float volume) = 0;
  // The master volume, 0..1.
  virtual float masterVolume() const = 0;
  // Silences everything without stopping it; voices keep their play clocks.
  virtual void setMuted(bool muted) = 0;
  // True while muted.
  virtual bool muted() const = 0;
  // Called once per frame with the frame's time in seconds.
  virtual void update(float dt) = 0;
  // True when sound reaches a real (or SDL dummy) device; false for the silent backend.
  virtual bool hasDevice() const = 0;
};

// Headless backend: no device; voices "play" for their clip's length in game time, advanced
// by update(dt), so waiting for a track to end works deterministically.
std::unique_ptr<AudioBackend> makeSilentAudio(AudioLog log = {});

// SDL_mixer on the sound device. Builds the sound effects before it returns (~30 ms) and the
// music on worker threads (~250 ms, a track's first play waits for it). When SDL audio or the
// mixer cannot open, logs one line and returns the silent backend instead. Never throws. Only
// one mixer backend may be open at a time (a second one falls back to silent). With
// quietDriver, what the sound driver libraries print to stderr while the device opens is
// dropped.
std::unique_ptr<AudioBackend> makeMixerAudio(AudioLog log, bool quietDriver = true);

// How one clip is made: its name, exact length and the function that synthesizes it
// (interleaved 16-bit stereo at kAudioSampleRate, exactly `seconds` long, deterministic).
// Long clips (music) are built on worker threads by the device backend.
struct ClipRecipe {
  const char* name;
  double seconds;
  std::vector<int16_t> (*render)();
  bool longClip = false;
};

// Adds clips to the catalogue both backends play from. Recipes must outlive the process (a
// static table); a name registered again replaces the earlier recipe. Register before a
// backend is made: the device backend builds every clip when it opens.
void registerClips(std::span<const ClipRecipe> recipes);

// Every registered clip, with its length.
const std::vector<Clip>& clipCatalogue();

// True when the clip is registered as a long one (built in the background).
bool isLongClip(const std::string& clip);

// Names of every clip, in catalogue order.
std::vector<std::string> clipNames();

// Length of a clip in seconds, 0 if unknown.
float clipSeconds(const std::string& clip);

// Builds a clip's sound: interleaved 16-bit stereo at kAudioSampleRate, exactly
// clipSeconds(clip) long; deterministic; empty for an unknown clip. Needs no SDL.
std::vector<int16_t> synthesize(const std::string& clip);

}  // namespace wick
