// Checks the synthesized clips as sound: length, level, clean edges, determinism and, for the
// music, that each track keeps playing and sits in its own key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>

#include "platform/audio/audio.h"

namespace wick {
namespace {

constexpr double kFullScale = 32767.0;

double dbfs(double amplitude) {
  return 20.0 * std::log10(std::max(amplitude, 1e-9) / kFullScale);
}

// Every clip, synthesized once for the whole binary (the music takes a while).
const std::vector<int16_t>& rendered(const std::string& clip) {
  static std::map<std::string, std::vector<int16_t>> cache;
  auto it = cache.find(clip);
  if (it == cache.end()) it = cache.emplace(clip, synthesize(clip)).first;
  return it->second;
}

int peakOf(const std::vector<int16_t>& pcm, size_t from, size_t to, int channel) {
  int peak = 0;
  for (size_t f = from; f < to; ++f) peak = std::max(peak, std::abs(int(pcm[2 * f + channel])));
  return peak;
}

double rmsOf(const std::vector<int16_t>& pcm, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = 2 * from; i < 2 * to; ++i) sum += double(pcm[i]) * pcm[i];
  return to > from ? std::sqrt(sum / (2.0 * (to - from))) : 0.0;
}

size_t frames(double seconds) {
  return static_cast<size_t>(std::lround(seconds * kAudioSampleRate));
}

// ---- Catalogue ----

struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  bool loops;
};

// The game asks for clips by these names; lengths are what each sound is meant to last.
constexpr Expected kExpected[] = {
    {"tap", 0.04, 0.09, false},          {"ignition", 0.6, 1.0, false},
    {"flame", 1.5, 2.5, true},           {"bomb_drop", 0.45, 0.8, false},
    {"bomb_burst", 1.2, 1.8, false},     {"glass_break", 0.45, 0.8, false},
    {"glass_break_2", 0.45, 0.8, false}, {"glass_break_3", 0.45, 0.8, false},
    {"score_up", 1.2, 1.8, false},       {"score_tick", 0.03, 0.08, false},
    {"engine_start", 0.5, 0.9, false},   {"engine_stop", 0.5, 0.9, false},
    {"music0", 40.0, 70.0, false},       {"music1", 40.0, 70.0, false},
    {"music2", 40.0, 70.0, false},
};

void PrintTo(const Expected& e, std::ostream* os) {
  *os << e.name;
}

TEST(ClipCatalogue, NamesLengthsAndUnknownClips) {
  std::vector<std::string> names = clipNames();
  ASSERT_EQ(names.size(), std::size(kExpected));
  ASSERT_EQ(clipCatalogue().size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(kExpected[i].name);
    EXPECT_EQ(names[i], kExpected[i].name);
    EXPECT_EQ(clipCatalogue()[i].name, names[i]);
    EXPECT_FLOAT_EQ(clipCatalogue()[i].seconds, clipSeconds(names[i]));
    EXPECT_GE(clipSeconds(names[i]), kExpected[i].minSeconds);
    EXPECT_LE(clipSeconds(names[i]), kExpected[i].maxSeconds);
  }
  for (const char* bad : {"", "Tap", "music3", "tap "}) {
    EXPECT_EQ(clipSeconds(bad), 0.0f) << bad;
    EXPECT_TRUE(synthesize(bad).empty()) << bad;
  }
}

// ---- Every clip ----

class EveryClip : public ::testing::TestWithParam<Expected> {};

TEST_P(EveryClip, IsExactlyItsLengthAndDeterministic) {
  const std::string name = GetParam().name;
  const std::vector<int16_t>& pcm = rendered(name);
  EXPECT_EQ(pcm.size(), kAudioChannels * frames(clipSeconds(name)));
  EXPECT_TRUE(pcm == synthesize(name)) << "two renders differ";
}

TEST_P(EveryClip, IsAudibleWithoutClippingOrOffset) {
  const std::string name = GetParam().name;
  const std::vector<int16_t>& pcm = rendered(name);
  ASSERT_FALSE(pcm.empty());
  const size_t n = pcm.size() / 2;
  for (int ch = 0; ch < 2; ++ch) {
    SCOPED_TRACE(ch == 0 ? "left" : "right");
    const double peak = dbfs(peakOf(pcm, 0, n, ch));
    EXPECT_LT(peak, -3.0) << "too close to full scale";
    EXPECT_GT(peak, -30.0) << "nearly silent";
  }
  double mean = 0.0;
  for (int16_t s : pcm) mean += s;
  EXPECT_LT(std::abs(mean / pcm.size()), 0.002 * kFullScale) << "DC offset";
  if (name.rfind("music", 0) == 0) {
    // Background music sits about 6 dB below full scale.
    const double peak = dbfs(std::max(peakOf(pcm, 0, n, 0), peakOf(pcm, 0, n, 1)));
    EXPECT_NEAR(peak, -6.0, 1.0);
  }
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
  const Expected& e = GetParam();
  const std::vector<int16_t>& pcm = rendered(e.name);
  ASSERT_GE(pcm.size(), 2u * frames(0.01));
  const size_t n = pcm.size() / 2;
  const int nearZero = static_cast<int>(0.01 * kFullScale);
  const int clipPeak = std::max(peakOf(pcm, 0, n, 0), peakOf(pcm, 0, n, 1));
  for (int ch = 0; ch < 2; ++ch) {
    SCOPED_TRACE(ch == 0 ? "left" : "right");
    EXPECT_LE(std::abs(pcm[ch]), nearZero) << "first sample";
    EXPECT_LE(std::abs(pcm[2 * (n - 1) + ch]), nearZero) << "last sample";
    if (e.loops) {
      // Played back to back, the end must run on into the start.
      EXPECT_LE(std::abs(pcm[2 * (n - 1) + ch] - pcm[ch]), nearZero) << "loop seam";
    } else {
      // The edges rise from and fall to silence rather than jumping: even a knock takes a
      // millisecond or so to reach its peak.
      EXPECT_LE(peakOf(pcm, 0, frames(0.0002), ch), 0.12 * clipPeak) << "abrupt start";
      EXPECT_LE(peakOf(pcm, n - frames(0.003), n, ch), nearZero) << "abrupt end";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, EveryClip, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Music ----

TEST(Music, KeepsPlayingUntilItsFade) {
  for (const char* track : {"music0", "music1", "music2"}) {
    SCOPED_TRACE(track);
    const std::vector<int16_t>& pcm = rendered(track);
    const size_t n = pcm.size() / 2;
    // Every second between the opening and the closing fade carries music.
    for (size_t from = frames(0.5); from + frames(1.0) < n - frames(4.0); from += frames(1.0)) {
      EXPECT_GT(dbfs(rmsOf(pcm, from, from + frames(1.0))), -45.0)
          << "near silence at " << double(from) / kAudioSampleRate << " s";
    }
    // Both speakers carry it, and not as the same signal (the room spreads it).
    double diff = 0.0, sum = 0.0;
    for (size_t f = 0; f < n; ++f) {
      diff += std::abs(pcm[2 * f] - pcm[2 * f + 1]);
      sum += std::abs(pcm[2 * f]) + std::abs(pcm[2 * f + 1]);
    }
    EXPECT_GT(diff / sum, 0.05);
  }
}

// Energy per pitch class (C = 0) over three octaves, by Goertzel filters on a mono
// mixdown decimated to a quarter rate.
std::vector<double> chroma(const std::vector<int16_t>& pcm) {
  std::vector<float> mono;
  for (size_t f = 0; f + 4 <= pcm.size() / 2; f += 4) {
    float s = 0.0f;
    for (size_t k = f; k < f + 4; ++k) s += float(pcm[2 * k]) + float(pcm[2 * k + 1]);
    mono.push_back(s);
  }
  const double rate = kAudioSampleRate / 4.0;
  std::vector<double> energy(12, 0.0);
  for (int midi = 48; midi < 84; ++midi) {
    const double hz = 440.0 * std::exp2((midi - 69) / 12.0);
    const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
    // One-second blocks keep each filter a quarter-tone narrow.
    const size_t block = static_cast<size_t>(rate);
    for (size_t start = 0; start + block <= mono.size(); start += block) {
      double s1 = 0.0, s2 = 0.0;
      for (size_t i = start; i < start + block; ++i) {
        const double s = mono[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
      }
      energy[midi % 12] += s1 * s1 + s2 * s2 - coeff * s1 * s2;
    }
  }
  return energy;
}

TEST(Music, EachTrackSitsInItsOwnKey) {
  struct Key {
    const char* track;
    int triad[3];  // pitch classes of the tonic chord
  };
  const Key keys[] = {{"music0", {5, 9, 0}},   // F major
                      {"music1", {9, 0, 4}},   // A minor
                      {"music2", {2, 6, 9}}};  // D major
  for (const Key& key : keys) {
    SCOPED_TRACE(key.track);
    const std::vector<double> energy = chroma(rendered(key.track));
    double total = 0.0;
    for (double e : energy) total += e;
    auto share = [&](const int(&pcs)[3]) {
      return (energy[pcs[0]] + energy[pcs[1]] + energy[pcs[2]]) / total;
    };
    // Three of twelve pitch classes hold far more than their even quarter share...
    EXPECT_GT(share(key.triad), 0.4);
    // ...and more than the other tracks' tonic chords do here.
    for (const Key& other : keys) {
      if (&other != &key) {
        EXPECT_GT(share(key.triad), share(other.triad)) << other.track;
      }
    }
  }
}

}  // namespace
}  // namespace wick
