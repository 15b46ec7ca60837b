#include "platform/audio/synth_kit.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace wick::synth {

// ---- Buffers ----

PanGains panGains(double pan) {
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

void mixInto(Stereo& out, size_t at, const float* mono, size_t n, double gain, double pan) {
  if (at >= out.size()) return;
  const size_t count = std::min(n, out.size() - at);
  const PanGains g = panGains(pan);
  const float gl = static_cast<float>(gain) * g.left;
  const float gr = static_cast<float>(gain) * g.right;
  float* left = out.left.data() + at;
  float* right = out.right.data() + at;
  for (size_t i = 0; i < count; ++i) {
    left[i] += gl * mono[i];
    right[i] += gr * mono[i];
  }
}

void mixInto(std::vector<float>& bus, size_t at, const float* mono, size_t n, double gain) {
  if (at >= bus.size() || gain == 0.0) return;
  const size_t count = std::min(n, bus.size() - at);
  const float g = static_cast<float>(gain);
  float* dst = bus.data() + at;
  for (size_t i = 0; i < count; ++i) dst[i] += g * mono[i];
}

// ---- Tones ----

namespace {

// Two doubles in one SSE register (a GCC/Clang vector extension): the recursions of two
// sines advance in one instruction.
typedef double Pair __attribute__((vector_size(16)));

// Runs kPairs * 2 decaying sines side by side for `len` frames; their recursions overlap in
// the pipeline, which makes a sine-sample about ten times cheaper than one sine at a time.
template <int kPairs>
void runDampedSines(float* out, size_t len, const double* c1, const double* c2, const double* y1) {
  Pair a[kPairs], b[kPairs], prev[kPairs], cur[kPairs];
  for (int p = 0; p < kPairs; ++p) {
    a[p] = Pair{c1[2 * p], c1[2 * p + 1]};
    b[p] = Pair{c2[2 * p], c2[2 * p + 1]};
    cur[p] = Pair{y1[2 * p], y1[2 * p + 1]};
    prev[p] = Pair{0.0, 0.0};
  }
  Pair sum = {0.0, 0.0};
  for (int p = 0; p < kPairs; ++p) sum += cur[p];
  out[1] += static_cast<float>(sum[0] + sum[1]);
  for (size_t i = 2; i < len; ++i) {
    sum = Pair{0.0, 0.0};
#pragma GCC unroll 4
    for (int p = 0; p < kPairs; ++p) {
      const Pair y = a[p] * cur[p] - b[p] * prev[p];
      prev[p] = cur[p];
      cur[p] = y;
      sum += y;
    }
    out[i] += static_cast<float>(sum[0] + sum[1]);
  }
}

}  // namespace

void addDampedSines(float* out, size_t n, const DampedSine* sines, size_t count) {
  constexpr double kSeventyDbInTaus = 70.0 / 20.0 * 2.302585092994046;
  constexpr size_t kLanes = 8;
  for (size_t first = 0; first < count; first += kLanes) {
    // x[i] = amp * r^i * sin(w i), produced by x[i] = c1 x[i-1] - c2 x[i-2]; unused lanes
    // stay at zero.
    double c1[kLanes] = {}, c2[kLanes] = {}, y1[kLanes] = {};
    size_t len = 0, used = 0;
    for (size_t lane = 0; lane < kLanes && first + lane < count; ++lane) {
      const DampedSine& s = sines[first + lane];
      if (s.hz <= 0.0 || s.hz >= 18000.0 || s.amp == 0.0 || s.tau <= 0.0) continue;
      len = std::max(len, std::min(n, framesOf(s.tau * kSeventyDbInTaus)));
      const double w = kTwoPi * s.hz / kRate;
      const double r = std::exp(-1.0 / (s.tau * kRate));
      c1[used] = 2.0 * r * std::cos(w);
      c2[used] = r * r;
      y1[used] = s.amp * r * std::sin(w);
      ++used;
    }
    if (len < 2) continue;
    if (used <= 4) {
      runDampedSines<2>(out, len, c1, c2, y1);
    } else {
      runDampedSines<4>(out, len, c1, c2, y1);
    }
  }
}

Wavetable::Wavetable(const std::vector<double>& harmonics) : table_(kSize + 1) {
  double peak = 0.0;
  std::vector<double> values(kSize, 0.0);
  for (int i = 0; i < kSize; ++i) {
    double v = 0.0;
    for (size_t h = 0; h < harmonics.size(); ++h) {
      v += harmonics[h] * std::sin(kTwoPi * static_cast<double>((h + 1) * i) / kSize);
    }
    values[i] = v;
    peak = std::max(peak, std::abs(v));
  }
  for (int i = 0; i < kSize; ++i) {
    table_[i] = static_cast<float>(peak > 0.0 ? values[i] / peak : 0.0);
  }
  table_[kSize] = table_[0];
}

void Wavetable::add(float* out, size_t n, double hz, const float* envelope, double phase) const {
  // 32-bit fixed-point phase: the top kBits pick the table entry, the rest interpolate.
  constexpr double kOneCycle = 4294967296.0;
  constexpr int kFracBits = 32 - kBits;
  constexpr float kFracScale = 1.0f / static_cast<float>(1u << kFracBits);
  const uint32_t step = static_cast<uint32_t>(std::llround(hz / kRate * kOneCycle));
  uint32_t pos = static_cast<uint32_t>(std::llround((phase - std::floor(phase)) * kOneCycle));
  const float* table = table_.data();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = pos >> kFracBits;
    const float frac = static_cast<float>(pos & ((1u << kFracBits) - 1)) * kFracScale;
    const float v = table[index] + frac * (table[index + 1] - table[index]);
    out[i] += envelope[i] * v;
    pos += step;
  }
}

// ---- Envelopes ----

void applyAttack(float* buf, size_t n, size_t frames) {
  const size_t count = std::min(n, frames);
  const float step = frames > 0 ? 1.0f / static_cast<float>(frames) : 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float x = static_cast<float>(i) * step;
    buf[i] *= x * x * (3.0f - 2.0f * x);
  }
}

void applyRelease(float* buf, size_t n, size_t from, size_t frames) {
  if (from >= n) return;
  const size_t end = std::min(n, from + frames);
  const float step = frames > 0 ? 1.0f / static_cast<float>(frames) : 0.0f;
  for (size_t i = from; i < end; ++i) {
    const float x = static_cast<float>(i - from) * step;
    buf[i] *= 1.0f - x * x * (3.0f - 2.0f * x);
  }
  std::fill(buf + end, buf + n, 0.0f);
}

void fadeEdges(Stereo& s, double inSeconds, double outSeconds) {
  const size_t n = s.size();
  const size_t in = std::min(n, framesOf(inSeconds));
  const size_t out = std::min(n, framesOf(outSeconds));
  for (float* ch : {s.left.data(), s.right.data()}) {
    applyAttack(ch, n, in);
    applyRelease(ch, n, n - out, out);
    if (n > 0) ch[0] = 0.0f;
  }
}

// ---- Filters ----

void StateVariable::set(double hz, double q) {
  const double g = std::tan(kPi * std::clamp(hz, 10.0, 0.45 * kRate) / kRate);
  const double k = 1.0 / std::max(q, 0.05);
  const double a1 = 1.0 / (1.0 + g * (g + k));
  k_ = static_cast<float>(k);
  a1_ = static_cast<float>(a1);
  a2_ = static_cast<float>(g * a1);
  a3_ = static_cast<float>(g * g * a1);
}

StateVariable::Out StateVariable::process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {v2, v1, x - k_ * v1 - v2};
}

void dcBlock(Stereo& s) {
  const float r = static_cast<float>(1.0 - kTwoPi * 20.0 / kRate);
  for (std::vector<float>* ch : {&s.left, &s.right}) {
    float x1 = 0.0f, y1 = 0.0f;
    for (float& x : *ch) {
      const float y = x - x1 + r * y1;
      x1 = x;
      y1 = y;
      x = y;
    }
  }
}

// ---- Space ----

namespace {

// Four floats in one SSE register (a GCC/Clang vector extension).
typedef float Quad __attribute__((vector_size(16)));

Quad loadQuad(const float* p) {
  Quad q;
  std::memcpy(&q, p, sizeof q);
  return q;
}

void storeQuad(float* p, Quad q) {
  std::memcpy(p, &q, sizeof q);
}

// The reverb runs in chunks; each delay line is laid out flat as the frames it still needs
// from before the chunk, then the chunk's own writes, so four frames can go at once.
constexpr size_t kReverbChunk = 4096;

// Slides the last `keep` entries of a flat line (ending at keep + m) back to its front.
void slide(std::vector<float>& line, size_t keep, size_t m) {
  std::memmove(line.data(), line.data() + m, keep * sizeof(float));
}

// One comb over a chunk of m frames. line[0..d] holds the writes w of the d + 1 frames before
// the chunk; frame i writes line[i + d + 1], reading d frames back (line[i + 1]) and d + 1
// back (line[i]).
void runComb(const float* in, float* acc, size_t m, size_t d, float now, float before,
             float* line) {
  size_t i = 0;
  const Quad gain = {0.05f, 0.05f, 0.05f, 0.05f};
  const Quad qNow = {now, now, now, now};
  const Quad qBefore = {before, before, before, before};
  for (; i + 4 <= m; i += 4) {
    const Quad y = loadQuad(line + i + 1);
    storeQuad(line + i + d + 1, gain * loadQuad(in + i) + qNow * y + qBefore * loadQuad(line + i));
    storeQuad(acc + i, loadQuad(acc + i) + y);
  }
  for (; i < m; ++i) {
    const float y = line[i + 1];
    line[i + d + 1] = 0.05f * in[i] + now * y + before * line[i];
    acc[i] += y;
  }
}

// One all-pass in place over a chunk: h[i + d] = v[i] + h[i] / 2, and v[i] becomes h[i] - v[i],
// with line[0..d) holding h of the d frames before the chunk.
void runAllpass(float* v, size_t m, size_t d, float* line) {
  size_t i = 0;
  const Quad half = {0.5f, 0.5f, 0.5f, 0.5f};
  for (; i + 4 <= m; i += 4) {
    const Quad buffered = loadQuad(line + i);
    const Quad x = loadQuad(v + i);
    storeQuad(line + i + d, x + buffered * half);
    storeQuad(v + i, buffered - x);
  }
  for (; i < m; ++i) {
    const float buffered = line[i];
    line[i + d] = v[i] + buffered * 0.5f;
    v[i] = buffered - v[i];
  }
}

// Runs the room over n frames; sendChunk(start, m, dst) fills dst with the send of frames
// [start, start + m) and is called for a chunk before anything is added to out there.
void runRoom(const std::function<void(size_t, size_t, float*)>& sendChunk, size_t n, Stereo& out,
             const Room& room, float wet) {
  static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
  static constexpr size_t kAllpasses[2][2] = {{556, 441}, {579, 464}};
  const float damping = static_cast<float>(std::clamp(room.damping, 0.0, 1.0));
  const float feedback = static_cast<float>(room.feedback);
  // Echo taps: the newest comb output and the one before, mixed by the damping.
  const float now = feedback * (1.0f - 0.5f * damping);
  const float before = feedback * 0.5f * damping;

  // Delays stay above four frames so that the four-wide steps never read their own writes.
  size_t combDelay[std::size(kCombs)];
  std::vector<float> combLine[std::size(kCombs)];
  for (size_t c = 0; c < std::size(kCombs); ++c) {
    combDelay[c] = static_cast<size_t>(std::max(8L, std::lround(kCombs[c] * room.size)));
    combLine[c].assign(combDelay[c] + 1 + kReverbChunk, 0.0f);
  }
  std::vector<float> allpassLine[2][2];
  for (int side = 0; side < 2; ++side) {
    for (int k = 0; k < 2; ++k)
      allpassLine[side][k].assign(kAllpasses[side][k] + kReverbChunk, 0.0f);
  }
  float sum[2][kReverbChunk];
  float send[kReverbChunk];
  for (size_t start = 0; start < n; start += kReverbChunk) {
    const size_t m = std::min(kReverbChunk, n - start);
    sendChunk(start, m, send);
    std::fill(&sum[0][0], &sum[0][0] + 2 * kReverbChunk, 0.0f);
    for (size_t c = 0; c < std::size(kCombs); ++c) {
      runComb(send, sum[c & 1], m, combDelay[c], now, before, combLine[c].data());
      slide(combLine[c], combDelay[c] + 1, m);
    }
    for (int side = 0; side < 2; ++side) {
      for (int k = 0; k < 2; ++k) {
        runAllpass(sum[side], m, kAllpasses[side][k], allpassLine[side][k].data());
        slide(allpassLine[side][k], kAllpasses[side][k], m);
      }
      float* dst = (side == 0 ? out.left.data() : out.right.data()) + start;
      for (size_t i = 0; i < m; ++i) dst[i] += wet * sum[side][i];
    }
  }
}

}  // namespace

void addReverb(const std::vector<float>& send, Stereo& out, const Room& room, float wet) {
  const auto copy = [&](size_t start, size_t m, float* dst) {
    std::copy(send.begin() + start, send.begin() + start + m, dst);
  };
  runRoom(copy, std::min(send.size(), out.size()), out, room, wet);
}

void addRoomToMix(Stereo& mix, float send, const Room& room, float wet) {
  const auto downmix = [&](size_t start, size_t m, float* dst) {
    for (size_t i = 0; i < m; ++i) dst[i] = send * (mix.left[start + i] + mix.right[start + i]);
  };
  runRoom(downmix, mix.size(), mix, room, wet);
}

void addPingPongDelay(const std::vector<float>& send, Stereo& out, double seconds, double feedback,
                      double lowpassHz, float wet) {
  const size_t len = std::max<size_t>(1, framesOf(seconds));
  std::vector<float> lineL(len, 0.0f), lineR(len, 0.0f);
  Lowpass lpL(lowpassHz), lpR(lowpassHz);
  const float fb = static_cast<float>(feedback);
  const size_t n = std::min(send.size(), out.size());
  size_t pos = 0;
  for (size_t i = 0; i < n; ++i) {
    const float outL = lineL[pos];
    const float outR = lineR[pos];
    lineL[pos] = send[i] + fb * lpR.process(outR);
    lineR[pos] = fb * lpL.process(outL);
    if (++pos == len) pos = 0;
    out.left[i] += wet * outL;
    out.right[i] += wet * outR;
  }
}

// ---- Finishing ----

namespace {

int16_t toSample(double v) {
  return static_cast<int16_t>(std::floor(std::clamp(v, -32767.0, 32767.0) + 0.5));
}

}  // namespace

std::vector<int16_t> toPcm(const Stereo& s, double peakDb) {
  float peak = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max({peak, std::abs(s.left[i]), std::abs(s.right[i])});
  }
  const double scale = peak > 0.0f ? std::pow(10.0, peakDb / 20.0) * 32767.0 / peak : 0.0;
  std::vector<int16_t> pcm(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    pcm[2 * i] = toSample(s.left[i] * scale);
    pcm[2 * i + 1] = toSample(s.right[i] * scale);
  }
  return pcm;
}

}  // namespace wick::synth
