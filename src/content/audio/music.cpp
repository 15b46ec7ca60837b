// The three background tracks: notes laid out bar by bar and played on small additive
// instruments, then put in a room. Everything is seeded, so a track is the same every run.

#include "content/audio/music.h"

#include <algorithm>

#include "platform/audio/synth_kit.h"

namespace wick::synth {
namespace {

constexpr double kMusicPeakDb = -6.0;

// ---- Mixing desk ----

// A track being mixed: the stereo mix, plus a mono send for the parts that echo; the room
// hears the whole mix.
class Track {
 public:
  Track(double seconds, uint64_t seed) : mix_(framesOf(seconds)), rng_(seed) {}

  // Places a rendered mono note at a time in seconds, nudged by a few milliseconds as a
  // player would be.
  void place(double at, const std::vector<float>& note, double gain, double pan,
             double echoSend = 0.0) {
    const size_t frame = framesOf(std::max(0.0, at + rng_.range(-0.006, 0.006)));
    const double g = gain * rng_.range(0.92, 1.04);
    mixInto(mix_, frame, note.data(), note.size(), g, pan);
    if (echoSend > 0.0) {
      // The echo send is made only for tracks that use it: every full-length buffer costs.
      if (echo_.empty()) echo_.assign(mix_.size(), 0.0f);
      mixInto(echo_, frame, note.data(), note.size(), g * echoSend);
    }
  }

  // Adds echo and room, fades the tail and turns the mix into 16-bit at the music level.
  std::vector<int16_t> finish(const Room& room, float roomSend, float roomWet, double echoSeconds,
                              float echoWet, double fadeOutSeconds) {
    if (!echo_.empty()) addPingPongDelay(echo_, mix_, echoSeconds, 0.3, 2500.0, echoWet);
    addRoomToMix(mix_, roomSend, room, roomWet);
    fadeEdges(mix_, 0.01, fadeOutSeconds);
    return toPcm(mix_, kMusicPeakDb);
  }

 private:
  Stereo mix_;
  std::vector<float> echo_;
  Rng rng_;
};

// ---- Instruments ----

// A music-box tine: a pure fundamental with a faint metallic overtone; low tines ring longer.
// The ring is cut after `longest` seconds with a short fade, where it is far below the mix.
void musicBox(std::vector<float>& out, double midi, double longest) {
  const double f = midiHz(midi);
  const double ring = std::clamp(std::pow(523.25 / f, 0.4), 0.6, 1.6);
  const DampedSine tine[] = {{f, 1.0, 1.1 * ring},
                             {2.0 * f, 0.18, 0.5 * ring},
                             {3.0 * f, 0.06, 0.25 * ring},
                             {6.27 * f, 0.12, 0.05 * ring}};
  const size_t len = std::min(framesOf(1.1 * ring * 7.0), framesOf(longest));
  out.assign(len, 0.0f);
  addDampedSines(out.data(), out.size(), tine, std::size(tine));
  applyAttack(out.data(), out.size(), framesOf(0.0015));
  const size_t fade = std::min(len, framesOf(0.3));
  applyRelease(out.data(), out.size(), len - fade, fade);
}

// A soft felted low string under the music box, damped when its bar ends.
void feltBass(std::vector<float>& out, double midi, double hold) {
  const double f = midiHz(midi);
  const DampedSine string[] = {{f, 1.0, 1.2}, {2.0 * f, 0.3, 0.5}, {3.0 * f, 0.08, 0.25}};
  out.assign(framesOf(hold + 0.3), 0.0f);
  addDampedSines(out.data(), out.size(), string, std::size(string));
  applyAttack(out.data(), out.size(), framesOf(0.006));
  applyRelease(out.data(), out.size(), framesOf(hold), framesOf(0.3));
}

// A mellow piano note: stretched harmonics that fade faster the higher they are, a slowly
// beating string pair, and the pedal lifting after `hold` seconds.
void piano(std::vector<float>& out, double midi, double velocity, double hold) {
  const double f = midiHz(midi);
  const double sustain = std::clamp(2.6 * std::sqrt(261.6 / f), 0.8, 5.0);
  DampedSine parts[8];
  size_t count = 0;
  for (int n = 1; n <= 6; ++n) {
    const double fn = n * f * std::sqrt(1.0 + 0.0002 * n * n);
    const double amp = std::pow(n, -(1.7 - 0.7 * velocity));
    const double tau = sustain / (1.0 + 0.45 * (n - 1));
    parts[count++] = {fn, n <= 2 ? 0.6 * amp : amp, tau};
    if (n <= 2) parts[count++] = {fn * 1.0007, 0.4 * amp, tau * 0.9};
  }
  const double release = 0.35;
  out.assign(std::min(framesOf(sustain * 7.0), framesOf(hold + release)), 0.0f);
  addDampedSines(out.data(), out.size(), parts, count);
  applyAttack(out.data(), out.size(), framesOf(0.0025));
  applyRelease(out.data(), out.size(), framesOf(hold), framesOf(release));
}

// A nylon-string pluck: harmonics shaped by where the string is plucked, high ones dying
// first, damped after `hold` seconds.
void pluck(std::vector<float>& out, double midi, double velocity, double hold) {
  const double f = midiHz(midi);
  const double ring = 1.5 * std::pow(196.0 / f, 0.4);
  DampedSine parts[8];
  for (int n = 1; n <= 8; ++n) {
    const double shape = std::abs(std::sin(n * kPi * 0.23)) / std::pow(n, 1.3);
    const double bright = std::pow(velocity, 0.15 * (n - 1));
    parts[n - 1] = {n * f * (1.0 + 0.00015 * n * n), shape * bright,
                    ring / (1.0 + 0.22 * std::pow(n - 1, 1.4))};
  }
  const double release = 0.15;
  out.assign(std::min(framesOf(ring * 7.0), framesOf(hold + release)), 0.0f);
  addDampedSines(out.data(), out.size(), parts, std::size(parts));
  applyAttack(out.data(), out.size(), framesOf(0.0012));
  applyRelease(out.data(), out.size(), framesOf(hold), framesOf(release));
}

// ---- Harmony helpers ----

// Pitch classes of a triad.
struct Triad {
  int root, third, fifth;
};

// The lowest note at or above `low` with pitch class pc.
int noteAtOrAbove(int pc, int low) {
  int m = low;
  while (((m % 12) + 12) % 12 != pc) ++m;
  return m;
}

// The note `steps` scale tones below midi, in a major key with tonic pitch class `tonic`.
int scaleStepsBelow(int midi, int steps, int tonic) {
  static constexpr bool kMajor[12] = {true,  false, true,  false, true,  true,
                                      false, true,  false, true,  false, true};
  int m = midi;
  for (int s = 0; s < steps; ++s) {
    do {
      --m;
    } while (!kMajor[(((m - tonic) % 12) + 12) % 12]);
  }
  return m;
}

// A melody note: pitch and length in beats.
struct Step {
  int midi;
  double beats;
};

}  // namespace

// ---- Music box waltz (F major, 3/4) ----

std::vector<int16_t> renderWaltz() {
  Track track(kWaltzSeconds, 0x3A172);
  const double beat = 0.55;
  const double bar = 3.0 * beat;
  const double lead = 0.3;

  const Triad F{5, 9, 0}, Dm{2, 5, 9}, Bb{10, 2, 5}, C{0, 4, 7}, Am{9, 0, 4}, Gm{7, 10, 2};
  const Triad chords[32] = {F,  Dm, Bb, C, F,  Am, Gm, C,   // A
                            F,  Dm, Bb, C, F,  Am, C,  F,   // A'
                            Dm, Bb, F,  C, Dm, Bb, Gm, C,   // B
                            F,  Dm, Bb, C, F,  Am, C,  F};  // A'
  const std::vector<Step> phraseA = {{81, 2}, {84, 1}, {86, 2}, {81, 1}, {82, 1}, {86, 1},
                                     {89, 1}, {88, 2}, {84, 1}, {81, 1}, {84, 1}, {89, 1},
                                     {88, 2}, {84, 1}, {86, 1}, {82, 1}, {79, 1}, {84, 3}};
  std::vector<Step> phraseA2(phraseA.begin(), phraseA.end() - 4);
  phraseA2.insert(phraseA2.end(), {{79, 1}, {82, 1}, {88, 1}, {89, 3}});
  const std::vector<Step> phraseB = {{89, 2}, {88, 1}, {86, 2}, {89, 1}, {84, 2}, {81, 1}, {79, 2},
                                     {84, 1}, {81, 1}, {86, 1}, {89, 1}, {89, 1}, {88, 1}, {86, 1},
                                     {86, 1}, {84, 1}, {82, 1}, {84, 2}, {88, 1}};
  const std::vector<Step>* phrases[4] = {&phraseA, &phraseA2, &phraseB, &phraseA2};

  std::vector<float> note;
  for (int p = 0; p < 4; ++p) {
    double at = lead + p * 8 * bar;
    for (const Step& step : *phrases[p]) {
      musicBox(note, step.midi, 2.5);
      track.place(at, note, 0.55, 0.15);
      // The last time round, a second tine sings a third below.
      if (p == 3) {
        musicBox(note, scaleStepsBelow(step.midi, 2, 5), 2.0);
        track.place(at + 0.01, note, 0.28, -0.1);
      }
      at += step.beats * beat;
    }
  }
  for (int b = 0; b < 32; ++b) {
    const Triad& c = chords[b];
    const double at = lead + b * bar;
    musicBox(note, noteAtOrAbove(c.root, 48), 2.5);
    track.place(at, note, 0.4, -0.05);
    feltBass(note, noteAtOrAbove(c.root, 36), bar);
    track.place(at, note, 0.3, 0.0);
    for (int k = 1; k <= 2; ++k) {
      for (int pc : {c.root, c.third, c.fifth}) {
        musicBox(note, noteAtOrAbove(pc, 62), 1.5);
        track.place(at + k * beat, note, k == 1 ? 0.2 : 0.17, -0.25);
      }
    }
  }
  // A rolled F major chord to close, left to ring out.
  const double end = lead + 32 * bar + 0.15;
  const int close[] = {53, 65, 69, 72, 77, 81, 84, 89};
  for (size_t k = 0; k < std::size(close); ++k) {
    musicBox(note, close[k], 4.5);
    track.place(end + 0.09 * k, note, k == 0 ? 0.4 : 0.3, -0.3 + 0.08 * k);
  }
  feltBass(note, 41, 3.5);
  track.place(end, note, 0.3, 0.0);
  return track.finish(Room{1.2, 0.35, 0.82}, 0.22f, 1.4f, 0.0, 0.0f, 3.0);
}

// ---- Piano arpeggios (A minor, 4/4) ----

std::vector<int16_t> renderArpeggios() {
  Track track(kArpeggioSeconds, 0xA1E66);
  const double beat = 0.78;
  const double eighth = beat / 2.0;
  const double bar = 4.0 * beat;
  const double lead = 0.3;

  struct Shape {
    int notes[5];
  };
  const Shape Am{{45, 52, 57, 60, 64}}, F{{41, 48, 53, 57, 60}}, C{{48, 55, 60, 64, 67}},
      G{{43, 50, 55, 59, 62}}, Dm{{50, 57, 62, 65, 69}}, E{{40, 47, 52, 56, 59}};
  const Shape bars[16] = {Am, F, C, G, Am, F, Dm, E,   // alone
                          Am, F, C, G, F,  C, Dm, E};  // under the melody
  const int pattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  const double accent[8] = {0.7, 0.5, 0.55, 0.5, 0.6, 0.48, 0.5, 0.45};

  std::vector<float> note;
  for (int b = 0; b < 16; ++b) {
    const double at = lead + b * bar;
    const double soft = b < 8 ? 1.0 : 0.85;
    for (int e = 0; e < 8; ++e) {
      const int midi = bars[b].notes[pattern[e]];
      // The pedal holds every note of the bar until the chord changes.
      piano(note, midi, accent[e] * soft, bar - e * eighth);
      track.place(at + e * eighth, note, 0.42 * accent[e] * soft,
                  std::clamp((midi - 55) / 30.0, -0.5, 0.5));
    }
  }
  const std::vector<Step> melody = {{76, 2}, {74, 1}, {72, 1}, {72, 2}, {69, 2}, {67, 1}, {72, 1},
                                    {76, 2}, {74, 4}, {72, 1}, {69, 1}, {77, 2}, {76, 2}, {72, 1},
                                    {76, 1}, {77, 2}, {74, 1}, {69, 1}, {68, 2}, {71, 2}};
  double at = lead + 8 * bar;
  for (const Step& step : melody) {
    piano(note, step.midi, 0.8, step.beats * beat + 0.1);
    track.place(at, note, 0.6, 0.1, 0.5);
    at += step.beats * beat;
  }
  // Home to A minor: a slow rolled chord with the melody's A on top.
  const double end = lead + 16 * bar;
  const int close[] = {45, 52, 57, 60, 64, 69};
  for (size_t k = 0; k < std::size(close); ++k) {
    piano(note, close[k], 0.6, 5.5);
    track.place(end + 0.07 * k, note, 0.45, std::clamp((close[k] - 55) / 30.0, -0.5, 0.5));
  }
  return track.finish(Room{1.4, 0.45, 0.84}, 0.24f, 1.4f, 0.585, 0.25f, 3.0);
}

// ---- Pad and plucks (D major, 4/4) ----

std::vector<int16_t> renderPlucks() {
  Track track(kPluckSeconds, 0xD9AD);
  const double beat = 0.72;
  const double eighth = beat / 2.0;
  const double bar = 4.0 * beat;
  const double lead = 0.3;

  struct Chord {
    int pad[4];
    int pluck[5];
  };
  const Chord D{{50, 57, 62, 66}, {50, 57, 62, 66, 69}};
  const Chord Bm{{47, 54, 59, 62}, {47, 54, 59, 62, 66}};
  const Chord G{{43, 50, 54, 59}, {43, 55, 59, 62, 67}};
  const Chord A{{45, 52, 57, 61}, {45, 52, 57, 61, 64}};
  const Chord Fsm{{42, 49, 57, 61}, {42, 54, 57, 61, 66}};
  const Chord Em{{40, 47, 55, 59}, {40, 52, 55, 59, 64}};
  const Chord bars[20] = {D,  Bm, G,  A, D, Fsm, G,  A,   // A
                          Em, G,  Bm, A,                  // B
                          D,  Bm, G,  A, D, Fsm, Em, A};  // A with melody
  const int pattern[8] = {0, 3, 2, 4, 1, 3, 2, 4};
  const double accent[8] = {0.7, 0.45, 0.5, 0.5, 0.6, 0.45, 0.5, 0.48};

  // The pad: a soft harmonic stack, two slightly detuned voices per chord tone, swelling in
  // and crossfading into the next chord.
  const Wavetable padTone({1.0, 0.45, 0.22, 0.12, 0.06, 0.03});
  const double padAttack = 1.0, padRelease = 1.4;
  std::vector<float> env, note, side[2];
  auto padChord = [&](const int(&tones)[4], double at, double hold) {
    env.assign(framesOf(hold + padRelease), 0.0f);
    double swell = 1.0;
    for (size_t i = 0; i < env.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // A slow breath in the level; 0.23 Hz moves so little per 64 frames that it can step.
      if (i % 64 == 0) swell = 1.0 + 0.08 * std::sin(kTwoPi * 0.23 * (at + t));
      env[i] = static_cast<float>(smoothRamp(t / padAttack) *
                                  (1.0 - smoothRamp((t - hold) / padRelease)) * swell);
    }
    // Each chord tone has a voice a little flat on the left and one a little sharp on the right.
    for (int s = 0; s < 2; ++s) {
      side[s].assign(env.size(), 0.0f);
      const double cents = s == 0 ? -0.05 : 0.05;
      for (int k = 0; k < 4; ++k) {
        padTone.add(side[s].data(), env.size(), midiHz(tones[k] + cents), env.data(),
                    0.25 * k + 0.5 * s);
      }
      track.place(at, side[s], 0.085, s == 0 ? -0.4 : 0.4);
    }
  };

  for (int b = 0; b < 20; ++b) {
    const double at = lead + b * bar;
    padChord(bars[b].pad, at, bar);
    for (int e = 0; e < 8; ++e) {
      const int midi = bars[b].pluck[pattern[e]];
      pluck(note, midi, accent[e], bar - e * eighth + 0.05);
      track.place(at + e * eighth, note, 0.5 * accent[e], std::clamp((midi - 57) / 24.0, -0.6, 0.6),
                  0.35);
    }
  }
  const std::vector<Step> melody = {{78, 2}, {76, 1}, {74, 1}, {74, 2}, {71, 2}, {71, 1}, {74, 1},
                                    {79, 2}, {76, 4}, {81, 2}, {78, 1}, {76, 1}, {73, 2}, {78, 2},
                                    {79, 1}, {78, 1}, {76, 2}, {76, 2}, {73, 2}};
  double at = lead + 12 * bar;
  for (const Step& step : melody) {
    pluck(note, step.midi, 0.85, step.beats * beat);
    track.place(at, note, 0.7, 0.15, 0.5);
    at += step.beats * beat;
  }
  // The last chord, strummed slowly over the pad.
  const double end = lead + 20 * bar;
  padChord(D.pad, end, 2.2);
  const int strum[] = {50, 57, 62, 66, 69, 74};
  for (size_t k = 0; k < std::size(strum); ++k) {
    pluck(note, strum[k], 0.7, 4.0);
    track.place(end + 0.035 * k, note, 0.45, -0.3 + 0.12 * k, 0.2);
  }
  return track.finish(Room{1.5, 0.5, 0.85}, 0.25f, 1.4f, 0.54, 0.3f, 3.0);
}

}  // namespace wick::synth
