#pragma once

// Small signal-processing kit behind the clip synthesizers. Private to the audio area.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wick::synth {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Whole frames in a span of seconds.
inline size_t framesOf(double seconds) {
  return seconds <= 0.0 ? 0 : static_cast<size_t>(std::lround(seconds * kRate));
}

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double midiHz(double midi) {
  return 440.0 * std::exp2((midi - 69.0) / 12.0);
}

// ---- Randomness ----

// Seeded generator (splitmix64): the same seed always gives the same sound.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // White noise sample in [-1, 1).
  float bipolar() { return static_cast<float>(uniform() * 2.0 - 1.0); }

 private:
  uint64_t state_;
};

// ---- Buffers ----

// Two float channels of equal length; clips are mixed here before they become 16-bit.
struct Stereo {
  explicit Stereo(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t size() const { return left.size(); }
  std::vector<float> left;
  std::vector<float> right;
};

// Equal-power gains for a pan position in -1 (left) .. 1 (right).
struct PanGains {
  float left;
  float right;
};
PanGains panGains(double pan);

// Adds mono[0..n) into out at frame `at` with a pan and a gain; clipped to out's length.
void mixInto(Stereo& out, size_t at, const float* mono, size_t n, double gain, double pan);
// Adds mono[0..n) into a mono bus at frame `at` with a gain; clipped to the bus length.
void mixInto(std::vector<float>& bus, size_t at, const float* mono, size_t n, double gain);

// ---- Tones ----

// One exponentially decaying sine: amp * e^(-t / tau) * sin(2 pi hz t).
struct DampedSine {
  double hz;
  double amp;
  double tau;
};

// Adds decaying sines into out[0..n); each stops once it has decayed below -70 dB, and
// sines above 18 kHz are skipped. Two-pole recursion, so a sine costs two multiplies a frame.
void addDampedSines(float* out, size_t n, const DampedSine* sines, size_t count);

// A single-cycle table of harmonics, read with linear interpolation.
class Wavetable {
 public:
  // harmonics[k] is the amplitude of harmonic k + 1.
  explicit Wavetable(const std::vector<double>& harmonics);
  // Adds envelope[i] * table(phase) for n frames at a fixed frequency, starting at `phase`
  // (in cycles).
  void add(float* out, size_t n, double hz, const float* envelope, double phase) const;

 private:
  static constexpr int kBits = 11;
  static constexpr int kSize = 1 << kBits;
  std::vector<float> table_;
};

// ---- Envelopes ----

// Smooth 0 -> 1 ramp for x in [0, 1] (smoothstep: flat at both ends), clamped outside.
inline double smoothRamp(double x) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  return x * x * (3.0 - 2.0 * x);
}

// Multiplies the first `frames` samples by a smooth rise from 0.
void applyAttack(float* buf, size_t n, size_t frames);
// Fades buf to 0 over `frames` samples starting at `from`; everything after is zeroed.
void applyRelease(float* buf, size_t n, size_t from, size_t frames);
// Smooth fade-in and fade-out on both channels; the first sample becomes exactly 0.
void fadeEdges(Stereo& s, double inSeconds, double outSeconds);

// ---- Filters ----

// One-pole low-pass, gentle 6 dB/octave.
class Lowpass {
 public:
  explicit Lowpass(double hz = 1000.0) { setCutoff(hz); }
  void setCutoff(double hz) { a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate)); }
  float process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 0.0f;
  float y_ = 0.0f;
};

// One-pole high-pass (the low-pass's complement).
class Highpass {
 public:
  explicit Highpass(double hz = 100.0) : low_(hz) {}
  void setCutoff(double hz) { low_.setCutoff(hz); }
  float process(float x) { return x - low_.process(x); }

 private:
  Lowpass low_;
};

// State-variable filter (trapezoidal), stable while its cutoff moves every sample.
class StateVariable {
 public:
  struct Out {
    float low;
    float band;
    float high;
  };
  StateVariable(double hz, double q) { set(hz, q); }
  void set(double hz, double q);
  Out process(float x);

 private:
  float k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Removes DC and sub-bass below ~20 Hz from both channels.
void dcBlock(Stereo& s);

// ---- Space ----

// The shape of a small room for addReverb.
struct Room {
  double size;      // scales the echo spacing; 1 = medium
  double damping;   // 0..1: how much each echo darkens
  double feedback;  // 0..1: how long the tail rings
};

// Adds a stereo reverb of the mono `send` into out, scaled by wet: parallel combs into
// per-channel all-passes. Each comb darkens its echoes with a two-tap average rather than a
// recursive filter, so only the long delays feed back and four frames compute at once.
void addReverb(const std::vector<float>& send, Stereo& out, const Room& room, float wet);
// The same room fed with the mix's own mono downmix (times send), added back into the mix;
// saves a full-length send buffer when every part goes to the room alike.
void addRoomToMix(Stereo& mix, float send, const Room& room, float wet);

// Ping-pong echo with a darkening low-pass in its loop. Mono in, stereo out.
void addPingPongDelay(const std::vector<float>& send, Stereo& out, double seconds, double feedback,
                      double lowpassHz, float wet);

// ---- Finishing ----

// Scales both channels so that the louder peak sits at peakDb (dBFS), then interleaves to
// 16-bit. A silent input stays silent.
std::vector<int16_t> toPcm(const Stereo& s, double peakDb);

}  // namespace wick::synth
