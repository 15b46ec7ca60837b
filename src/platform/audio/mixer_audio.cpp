// The device backend: every clip becomes an SDL_mixer chunk played on its own channel.

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <future>
#include <map>
#include <system_error>

#include "platform/audio/audio.h"
#include "platform/audio/voice_rules.h"

namespace wick {
namespace {

constexpr int kMixChannels = kAudioVoices;
constexpr int kDeviceBufferFrames = 1024;

// While it lives, stderr goes nowhere: the sound driver libraries print their own
// complaints (eight lines when there is no sound card) straight to it.
class QuietStderr {
 public:
  explicit QuietStderr(bool quiet) {
    if (!quiet) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      if (null >= 0) ::close(null);
      restore();
      return;
    }
    ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

// ---- SDL resources ----

// One reference on SDL's audio subsystem (SDL counts them).
class AudioSubsystem {
 public:
  AudioSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
  ~AudioSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// The mixer's device, opened in exactly our clip format: SDL converts for the hardware, so
// our buffers can be handed to the mixer as they are.
class MixerDevice {
 public:
  MixerDevice()
      : ok_(Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, kAudioChannels, kDeviceBufferFrames,
                                nullptr, 0) == 0) {}
  ~MixerDevice() {
    if (ok_) Mix_CloseAudio();
  }
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// A clip's samples and the chunk that plays them in place. A long clip is still being synthesized
// on a worker thread while `pending` is valid.
struct Sound {
  std::vector<int16_t> pcm;
  ChunkPtr chunk;  // declared after pcm: freed before the samples it points into
  std::future<std::vector<int16_t>> pending;
};

// ---- Backend ----

class MixerAudio final : public AudioBackend {
 public:
  MixerAudio(AudioLog log, bool quietDriver) : unknown_(std::move(log)) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
      failure_ = "the mixer is already open elsewhere";
      return;
    }
    {
      const QuietStderr hush(quietDriver);
      subsystem_ = std::make_unique<AudioSubsystem>();
      if (subsystem_->ok()) device_ = std::make_unique<MixerDevice>();
    }
    if (!subsystem_->ok()) {
      failure_ = std::string("SDL audio: ") + SDL_GetError();
      return;
    }
    if (!device_->ok()) {
      failure_ = std::string("Mix_OpenAudioDevice: ") + Mix_GetError();
      return;
    }
    Mix_AllocateChannels(kMixChannels);
    for (const Clip& clip : clipCatalogue()) {
      Sound& sound = sounds_[clip.name];
      if (isLongClip(clip.name)) {
        // Tracks take a few hundred milliseconds each: they build in the background and the
        // first play of a track waits for it.
        try {
#if defined(__EMSCRIPTEN__)
          // The page has no threads: a track is built the first time it plays.
          sound.pending = std::async(std::launch::deferred, synthesize, clip.name);
#else
          sound.pending = std::async(std::launch::async, synthesize, clip.name);
#endif
          continue;
        } catch (const std::system_error&) {
          // No thread to spare: build it here instead.
        }
      }
      sound.pcm = synthesize(clip.name);
      load(clip.name, sound);
    }
  }

  ~MixerAudio() override {
    if (device_ && device_->ok()) Mix_HaltChannel(-1);
  }

  // Why the device could not open; empty when it did.
  const std::string& failure() const {
    return failure_;
  }

  float clipLength(const std::string& clip) const override {
    return clipSeconds(clip);
  }

  int play(const std::string& clip, float volume, bool loop) override {
    const auto it = sounds_.find(clip);
    if (it == sounds_.end()) {
      unknown_.report(clip);
      return 0;
    }
    Sound& sound = it->second;
    if (sound.pending.valid()) {
      sound.pcm = sound.pending.get();
      load(clip, sound);
    }
    if (!sound.chunk) return 0;
    const int channel = freeChannel();
    if (channel < 0) return 0;
    Channel& ch = channels_[channel];
    ch = Channel{nextVoice(), loop, clampVolume(volume), started_++};
    Mix_Volume(channel, deviceVolume(ch.volume));
    if (Mix_PlayChannel(channel, sound.chunk.get(), loop ? -1 : 0) < 0) {
      ch.voice = 0;
      logOnce(playFailed_,
              std::string("audio: could not play \"") + clip + "\": " + Mix_GetError());
      return 0;
    }
    return ch.voice;
  }

  void stop(int voice) override {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channels_[channel].voice = 0;
  }

  bool isPlaying(int voice) const override {
    return channelOf(voice) >= 0;
  }

  void setVolume(int voice, float volume) override {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    channels_[channel].volume = clampVolume(volume);
    Mix_Volume(channel, deviceVolume(channels_[channel].volume));
  }

  void setMasterVolume(float volume) override {
    master_ = clampVolume(volume);
    applyVolumes();
  }
  float masterVolume() const override {
    return master_;
  }

  void setMuted(bool muted) override {
    muted_ = muted;
    applyVolumes();
  }
  bool muted() const override {
    return muted_;
  }

  // The device keeps its own time; finished channels are noticed when asked about.
  void update(float) override {}

  bool hasDevice() const override {
    return true;
  }

 private:
  struct Channel {
    int voice = 0;  // 0: free
    bool loop = false;
    float volume = 1.0f;
    uint64_t order = 0;  // when it started, to pick the oldest when all are busy
  };

  void load(const std::string& clip, Sound& sound) {
    if (sound.pcm.empty()) return;
    sound.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound.pcm.data()),
                                        static_cast<Uint32>(sound.pcm.size() * sizeof(int16_t))));
    if (!sound.chunk) {
      logOnce(loadFailed_,
              std::string("audio: could not load \"") + clip + "\": " + Mix_GetError());
    }
  }

  int nextVoice() {
    const int id = nextVoice_;
    nextVoice_ = nextVoice_ == INT_MAX ? 1 : nextVoice_ + 1;
    return id;
  }

  // The channel still playing this voice, or -1.
  int channelOf(int voice) const {
    if (voice <= 0) return -1;
    for (int c = 0; c < kMixChannels; ++c) {
      if (channels_[c].voice == voice) return Mix_Playing(c) ? c : -1;
    }
    return -1;
  }

  // A silent channel, else the oldest one-shot sound (cut short), else -1 when every
  // channel holds a loop.
  int freeChannel() {
    int oldest = -1;
    for (int c = 0; c < kMixChannels; ++c) {
      if (channels_[c].voice == 0 || !Mix_Playing(c)) return c;
      if (!channels_[c].loop && (oldest < 0 || channels_[c].order < channels_[oldest].order)) {
        oldest = c;
      }
    }
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
  }

  int deviceVolume(float volume) const {
    if (muted_) return 0;
    return static_cast<int>(std::lround(volume * master_ * MIX_MAX_VOLUME));
  }

  void applyVolumes() {
    for (int c = 0; c < kMixChannels; ++c) {
      if (channels_[c].voice != 0) Mix_Volume(c, deviceVolume(channels_[c].volume));
    }
  }

  void logOnce(bool& done, const std::string& line) {
    if (!done && unknown_.log()) unknown_.log()(line);
    done = true;
  }

  UnknownClipLog unknown_;
  std::string failure_;
  // Declared in the order they open; destroyed in reverse: chunks, then device, then SDL.
  std::unique_ptr<AudioSubsystem> subsystem_;
  std::unique_ptr<MixerDevice> device_;
  std::map<std::string, Sound> sounds_;
  Channel channels_[kMixChannels];
  uint64_t started_ = 0;
  int nextVoice_ = 1;
  float master_ = 1.0f;
  bool muted_ = false;
  bool playFailed_ = false;
  bool loadFailed_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeMixerAudio(AudioLog log, bool quietDriver) {
  auto mixer = std::make_unique<MixerAudio>(log, quietDriver);
  if (mixer->failure().empty()) return mixer;
  if (log) log("audio: no sound device (" + mixer->failure() + "); playing silent");
  mixer.reset();
  return makeSilentAudio(std::move(log));
}

}  // namespace wick
