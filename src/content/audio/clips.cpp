// The game's sound effects, synthesized from noise, decaying sines and a little room.

#include <algorithm>
#include <array>

#include "content/audio/music.h"
#include "content/content.h"
#include "platform/audio/audio.h"
#include "platform/audio/synth_kit.h"

namespace wick {
namespace {

using namespace synth;

// ---- Sound effects ----

constexpr double kTapSeconds = 0.06;
constexpr double kIgnitionSeconds = 0.8;
constexpr double kFlameSeconds = 2.0;
constexpr double kBombDropSeconds = 0.6;
constexpr double kBombBurstSeconds = 1.5;
constexpr double kGlassBreakSeconds = 0.6;
constexpr double kScoreUpSeconds = 1.5;
constexpr double kScoreTickSeconds = 0.05;
constexpr double kEngineLeverSeconds = 0.7;

// A soft knock on a wooden desk through a sheet of paper.
std::vector<int16_t> renderTap() {
  // The seed is fixed, so the noise does not vary from one run to the next. Adding or removing a
  // draw shifts every later one and changes the sound.
  Rng rng(0x7A90001);
  const size_t n = framesOf(kTapSeconds);
  std::vector<float> mono(n, 0.0f);
  // Each entry is frequency in Hz, amplitude and decay time in seconds. The higher partials die
  // sooner, which makes the knock dull quickly, as wood does.
  const DampedSine body[] = {
      {430.0, 0.55, 0.012}, {780.0, 1.0, 0.008}, {1490.0, 0.35, 0.0045}, {2630.0, 0.12, 0.003}};
  addDampedSines(mono.data(), n, body, std::size(body));
  // The paper's brush: a few milliseconds of dulled noise.
  Lowpass dull(2000.0);
  const size_t brush = std::min(n, framesOf(0.01));
  // By the end of the 10 ms the noise has decayed through four time constants, to about 2% of its
  // start, so stopping there leaves no audible step.
  for (size_t i = 0; i < brush; ++i) {
    const double t = static_cast<double>(i) / kRate;
    mono[i] += static_cast<float>(0.6 * std::exp(-t / 0.0025)) * dull.process(rng.bipolar());
  }
  // Runs after the noise is added, so the knock and the brush share one ramp. That is why
  // fadeEdges below is given no fade-in.
  applyAttack(mono.data(), n, framesOf(0.001));
  Stereo s(n);
  mixInto(s, 0, mono.data(), n, 1.0, 0.0);
  fadeEdges(s, 0.0, 0.02);
  return toPcm(s, -9.0);
}

// A candle wick catching: a breathy whoosh that opens into a warm A major glow.
std::vector<int16_t> renderIgnition() {
  Rng rng(0x16A17105);
  const size_t n = framesOf(kIgnitionSeconds);
  Stereo s(n);
  std::vector<float> send(n, 0.0f);

  // The right band is kept 7% above the left in the loop, so the two sides differ in colour as
  // well as in noise.
  StateVariable bandL(260.0, 0.9), bandR(260.0, 0.9);
  Lowpass breathL(500.0), breathR(500.0);
  // The band's skirts would hiss up to the top; two gentle low-passes keep the breath warm.
  Lowpass warmL1(3500.0), warmL2(3500.0), warmR1(3500.0), warmR2(3500.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The sweep needs pow calls and new filter settings, so it is updated every 8 frames only. The
    // band climbs from 260 Hz to 1500 Hz at 0.3 s, then sinks to 0.45 of that, 675 Hz, at 0.8 s.
    // Both ramps rely on smoothRamp holding 0 before its range and 1 after it.
    if (i % 8 == 0) {
      double hz = 260.0 * std::pow(1500.0 / 260.0, smoothRamp(t / 0.3));
      hz *= std::pow(0.45, smoothRamp((t - 0.3) / 0.5));
      bandL.set(hz, 0.9);
      bandR.set(hz * 1.07, 0.9);
    }
    // The decay starts at 0.12 s, before the rise completes at 0.16 s, so the peak is rounded. The
    // max keeps the exponent at zero until then; without it the exponential would start above 1.
    const double env = smoothRamp(t / 0.16) * std::exp(-std::max(0.0, t - 0.12) / 0.22);
    const float shared = rng.bipolar();
    // Sharing 60% of the noise keeps the whoosh centred, while the separate 40% gives it width.
    const float nl = 0.6f * shared + 0.4f * rng.bipolar();
    const float nr = 0.6f * shared + 0.4f * rng.bipolar();
    const float l =
        static_cast<float>(env) *
        warmL2.process(warmL1.process(bandL.process(nl).band + 0.5f * breathL.process(nl)));
    const float r =
        static_cast<float>(env) *
        warmR2.process(warmR1.process(bandR.process(nr).band + 0.5f * breathR.process(nr)));
    s.left[i] += 2.6f * l;
    s.right[i] += 2.6f * r;
    send[i] += 0.3f * (l + r);
  }

  struct Tone {
    double midi, amp, pan;
  };
  const Tone bloom[] = {
      {57, 0.5, -0.2}, {64, 0.4, 0.25}, {69, 0.32, -0.1}, {73, 0.2, 0.3}, {76, 0.14, -0.35}};
  // The glow enters 60 ms after the breath. Its buffer is shortened by the same amount so that,
  // mixed in at start, it ends exactly with the clip.
  const size_t start = framesOf(0.06);
  std::vector<float> mono(n - start);
  for (const Tone& tone : bloom) {
    std::fill(mono.begin(), mono.end(), 0.0f);
    // Phase is accumulated step by step because the pitch glides up from 0.6 of a semitone flat.
    // Computing it as frequency times time would make the wave jump whenever the step changes.
    double phase = 0.0, step = 0.0, env = 0.0;
    for (size_t i = 0; i < mono.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Pitch and level move slowly: work them out every 16 frames.
      if (i % 16 == 0) {
        // The flame settles upward into pitch as it takes hold.
        step = kTwoPi * midiHz(tone.midi - 0.6 * (1.0 - smoothRamp(t / 0.25))) / kRate;
        env = tone.amp * smoothRamp(t / 0.22) * std::exp(-std::max(0.0, t - 0.18) / 0.3);
      }
      // Second and third harmonics from the fundamental's sine and cosine.
      const double s1 = std::sin(phase), c1 = std::cos(phase);
      // Uses sin 2x = 2 sin x cos x and sin 3x = sin x (3 - 4 sin² x), which saves two more sine
      // calls per frame.
      const double v = s1 + 0.18 * (2.0 * s1 * c1) + 0.05 * s1 * (3.0 - 4.0 * s1 * s1);
      mono[i] = static_cast<float>(env * v);
      phase += step;
      if (phase > kTwoPi) phase -= kTwoPi;
    }
    mixInto(s, start, mono.data(), mono.size(), 0.55, tone.pan);
    mixInto(send, start, mono.data(), mono.size(), 0.5);
  }

  // The room is added before the DC block and the fade, so its tail is also brought down to
  // silence where the clip is cut.
  addReverb(send, s, Room{0.9, 0.4, 0.78}, 0.6f);
  dcBlock(s);
  fadeEdges(s, 0.002, 0.08);
  return toPcm(s, -6.0);
}

// A steady flame: a soft low roar with scattered crackles. Its end joins its start without a
// seam, so it can loop; it starts and ends at a quiet point of the roar.
std::vector<int16_t> renderFlame() {
  Rng rng(0xF1A3E);
  const size_t n = framesOf(kFlameSeconds);
  // The extra quarter second is the material that gets folded over the head. It must be shorter
  // than the loop.
  const size_t overlap = framesOf(0.25);
  const size_t total = n + overlap;

  // The roar, rendered a little longer than the loop so that its tail can fold onto its head.
  Stereo raw(total);
  Highpass rumbleCut(90.0);
  // The core is one noise stream heard equally on both sides. The side and hiss filters each take
  // their own noise, and only these make the roar stereo.
  Lowpass core1(500.0), core2(500.0), sideL1(1200.0), sideL2(1200.0), sideR1(1200.0),
      sideR2(1200.0);
  StateVariable hissL(1800.0, 0.7), hissR(1900.0, 0.7);
  double flicker = 1.0;
  for (size_t i = 0; i < total; ++i) {
    // Flicker rates divide the loop length evenly, so the flicker is seamless too; it moves
    // slowly enough to be worked out every 16 frames.
    if (i % 16 == 0) {
      const double t = static_cast<double>(i) / kRate;
      flicker = 1.0 + 0.22 * std::sin(kTwoPi * 1.5 * t + 0.7) +
                0.14 * std::sin(kTwoPi * 3.5 * t + 2.1) + 0.08 * std::sin(kTwoPi * 6.5 * t + 4.0);
    }
    const float core = core2.process(core1.process(rumbleCut.process(rng.bipolar())));
    const float l = 1.6f * core + 0.25f * sideL2.process(sideL1.process(rng.bipolar())) +
                    0.03f * hissL.process(rng.bipolar()).band;
    const float r = 1.6f * core + 0.25f * sideR2.process(sideR1.process(rng.bipolar())) +
                    0.03f * hissR.process(rng.bipolar()).band;
    raw.left[i] = static_cast<float>(flicker) * l;
    raw.right[i] = static_cast<float>(flicker) * r;
  }
  Stereo bed(n);
  for (size_t i = 0; i < n; ++i) {
    // At i = 0 the output is purely raw[n], the frame that follows raw[n - 1], and raw[n - 1] is
    // the last frame of the bed, so the wrap is continuous. Sine and cosine weights keep the
    // summed power constant, since their squares add to 1 and the two stretches of noise are
    // unrelated. Linear weights would dip in the middle.
    float head = 1.0f, tail = 0.0f;
    if (i < overlap) {
      const double w = static_cast<double>(i) / overlap * 0.5 * kPi;
      head = static_cast<float>(std::sin(w));
      tail = static_cast<float>(std::cos(w));
    }
    // Past the overlap the tail weight is 0, so the capped index only keeps the read inside the
    // buffer.
    const size_t j = std::min(n + i, total - 1);
    bed.left[i] = head * raw.left[i] + tail * raw.left[j];
    bed.right[i] = head * raw.right[i] + tail * raw.right[j];
  }

  // Crackles wrap around the loop's end.
  const size_t grain = framesOf(0.012);
  std::vector<float> tick(grain);
  for (int c = 0; c < 36; ++c) {
    const size_t at = static_cast<size_t>(rng.uniform() * n);
    // Multiplying two random numbers favours small values: the average is about 0.3 + 0.7 * 0.25 =
    // 0.475, so most crackles are faint and a few stand out.
    const double amp = 0.3 + 0.7 * rng.uniform() * rng.uniform();
    const double tau = rng.range(0.0006, 0.0018);
    std::fill(tick.begin(), tick.end(), 0.0f);
    // The lower ring sounds in about one crackle in four. The other three keep the entry at zero
    // amplitude, so the array size stays the same.
    const DampedSine ring[] = {{rng.range(1400.0, 3600.0), 0.6, tau},
                               {rng.range(500.0, 900.0), rng.uniform() < 0.25 ? 0.5 : 0.0, 0.003}};
    addDampedSines(tick.data(), grain, ring, std::size(ring));
    // Built anew for each crackle so that no filter state carries over from the one before.
    Lowpass soften(5000.0);
    for (size_t i = 0; i < grain; ++i) {
      const double t = static_cast<double>(i) / kRate;
      tick[i] =
          soften.process(tick[i] + static_cast<float>(0.5 * std::exp(-t / tau)) * rng.bipolar());
    }
    applyAttack(tick.data(), grain, framesOf(0.0006));
    const PanGains pan = panGains(rng.range(-0.7, 0.7));
    for (size_t i = 0; i < grain; ++i) {
      // A crackle that begins just before the end continues at the start of the bed, which keeps
      // the loop seamless.
      const size_t k = (at + i) % n;
      bed.left[k] += static_cast<float>(amp) * pan.left * tick[i];
      bed.right[k] += static_cast<float>(amp) * pan.right * tick[i];
    }
  }

  // Start the loop where both channels are closest to zero.
  size_t best = 0;
  float quietest = 1e30f;
  for (size_t k = 0; k < n; ++k) {
    // The frame before k counts too, because after the rotation k becomes the first frame and prev
    // the last, and both should be quiet. Adding n first keeps the unsigned index from going below
    // zero at k = 0.
    const size_t prev = (k + n - 1) % n;
    const float level = std::abs(bed.left[k]) + std::abs(bed.right[k]) + std::abs(bed.left[prev]) +
                        std::abs(bed.right[prev]);
    if (level < quietest) {
      quietest = level;
      best = k;
    }
  }
  // Rotating a seamless loop leaves it seamless. No edge fades follow, unlike in the other effects
  // here, because they would cut a gap into every pass.
  Stereo loop(n);
  for (size_t i = 0; i < n; ++i) {
    loop.left[i] = bed.left[(best + i) % n];
    loop.right[i] = bed.right[(best + i) % n];
  }
  return toPcm(loop, -8.0);
}

// A timer bomb set down: a wooden tick, a small bounce, then the fuse's soft fizz.
std::vector<int16_t> renderBombDrop() {
  Rng rng(0xB0B0D);
  const size_t n = framesOf(kBombDropSeconds);
  Stereo s(n);
  std::vector<float> send(n, 0.0f);

  const size_t tickLen = framesOf(0.06);
  std::vector<float> tick(tickLen);
  // Each pair is start time in seconds and strength. The strength scales both the direct sound and
  // the send to the room.
  const double hits[][2] = {{0.004, 1.0}, {0.11, 0.35}};
  for (const auto& hit : hits) {
    std::fill(tick.begin(), tick.end(), 0.0f);
    // The weaker bounce sounds slightly higher: strength 1.0 gives a factor of 1, and 0.35 gives 1
    // + 0.05 * 0.65 = 1.0325.
    const double lift = 1.0 + 0.5 * (1.0 - hit[1]) * 0.1;
    const DampedSine wood[] = {{1750.0 * lift, 1.0, 0.0035},
                               {2900.0 * lift, 0.35, 0.002},
                               {950.0 * lift, 0.6, 0.006},
                               {480.0 * lift, 0.3, 0.01}};
    addDampedSines(tick.data(), tickLen, wood, std::size(wood));
    applyAttack(tick.data(), tickLen, framesOf(0.001));
    mixInto(s, framesOf(hit[0]), tick.data(), tickLen, hit[1], -0.1);
    mixInto(send, framesOf(hit[0]), tick.data(), tickLen, 0.3 * hit[1]);
  }

  // The fuse: band-limited noise whose level sparkles with tiny random bursts.
  StateVariable bandL(3100.0, 0.7), bandR(3300.0, 0.7);
  Lowpass dullL(5000.0), dullR(5000.0), dullL2(7000.0), dullR2(7000.0);
  // Per-frame factor that lets a sparkle fall to 1/e of its level in 1.2 ms, whatever the sample
  // rate.
  const float sparkleDecay = static_cast<float>(std::exp(-1.0 / (0.0012 * kRate)));
  float sparkle = 0.0f;
  const size_t fuseStart = framesOf(0.05);
  for (size_t i = fuseStart; i < n; ++i) {
    const double t = static_cast<double>(i - fuseStart) / kRate;
    // Dividing by the rate gives about 900 bursts a second on average, at any rate. Taking the
    // maximum means a weak burst never cuts short a stronger one that is still fading.
    if (rng.uniform() < 900.0 / kRate)
      sparkle = std::max(sparkle, static_cast<float>(rng.uniform()));
    sparkle *= sparkleDecay;
    const double env = smoothRamp(t / 0.04) * (1.0 - 0.35 * smoothRamp(t / 0.5));
    // The 0.25 floor keeps a thin fizz going between bursts. The envelope settles to 65% of its
    // peak rather than to zero, so the final 0.12 s fade is what ends the sound.
    const float level = static_cast<float>(0.9 * env) * (0.25f + sparkle);
    const float shared = rng.bipolar();
    const float l =
        dullL2.process(dullL.process(bandL.process(0.7f * shared + 0.3f * rng.bipolar()).band));
    const float r =
        dullR2.process(dullR.process(bandR.process(0.7f * shared + 0.3f * rng.bipolar()).band));
    s.left[i] += level * l;
    s.right[i] += level * r;
    send[i] += 0.3f * level * (l + r);
  }

  addReverb(send, s, Room{0.6, 0.4, 0.7}, 1.0f);
  dcBlock(s);
  fadeEdges(s, 0.001, 0.12);
  return toPcm(s, -8.0);
}

// The bomb's burst: a rounded low thump with a darkening rush of air behind it.
std::vector<int16_t> renderBombBurst() {
  Rng rng(0xB005);
  const size_t n = framesOf(kBombBurstSeconds);
  Stereo s(n);
  std::vector<float> send(n, 0.0f);

  // The thump: a driven sine that drops from a punch to the sub-bass and rings on.
  const double drive = 2.4;
  const double norm = 1.0 / std::tanh(drive);
  double phase = 0.0;
  Lowpass l1, l2, r1, r2, crackL(1800.0), crackR(1800.0);
  // The rumble: low noise rolling on after the thump, as a room full of air settles.
  Lowpass rumbleL1(140.0), rumbleL2(140.0), rumbleR1(150.0), rumbleR2(150.0);
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 34.0 + 96.0 * std::exp(-t / 0.06);
    const double env =
        smoothRamp(t / 0.003) * (0.8 * std::exp(-t / 0.2) + 0.2 * std::exp(-t / 0.5));
    const double v = std::sin(phase) + 0.3 * std::exp(-t / 0.06) * std::sin(2.0 * phase);
    phase += kTwoPi * hz / kRate;
    if (phase > kTwoPi) phase -= kTwoPi;
    const float thump = static_cast<float>(norm * std::tanh(drive * env * v));

    const double cutoff = 200.0 + 3200.0 * std::exp(-t / 0.1);
    l1.setCutoff(cutoff);
    l2.setCutoff(cutoff);
    r1.setCutoff(cutoff * 1.1);
    r2.setCutoff(cutoff * 1.1);
    const double airEnv =
        smoothRamp(t / 0.003) * (0.75 * std::exp(-t / 0.08) + 0.25 * std::exp(-t / 0.35));
    const float shared = rng.bipolar();
    const float al = l2.process(l1.process(0.5f * shared + 0.5f * rng.bipolar()));
    const float ar = r2.process(r1.process(0.5f * shared + 0.5f * rng.bipolar()));
    const double crackEnv = smoothRamp(t / 0.0015) * std::exp(-t / 0.008);
    const float cl = crackL.process(rng.bipolar()) * static_cast<float>(crackEnv);
    const float cr = crackR.process(rng.bipolar()) * static_cast<float>(crackEnv);
    const double rumbleEnv = smoothRamp(t / 0.04) * std::exp(-t / 0.45);
    const float rl = rumbleL2.process(rumbleL1.process(rng.bipolar()));
    const float rr = rumbleR2.process(rumbleR1.process(rng.bipolar()));
    const float air = static_cast<float>(airEnv);
    const float rumble = static_cast<float>(4.0 * rumbleEnv);
    s.left[i] += thump + 1.1f * air * al + 0.35f * cl + rumble * rl;
    s.right[i] += thump + 1.1f * air * ar + 0.35f * cr + rumble * rr;
    send[i] += 0.3f * thump + air * (al + ar);
  }
  // Debris: a scatter of small dull knocks as bits land.
  std::vector<float> knock;
  for (int k = 0; k < 14; ++k) {
    const double start = 0.12 + 0.7 * rng.uniform();
    const double hz = rng.range(180.0, 520.0);
    const DampedSine body[] = {{hz, 1.0, 0.012}, {hz * 2.7, 0.3, 0.006}};
    knock.assign(framesOf(0.08), 0.0f);
    addDampedSines(knock.data(), knock.size(), body, std::size(body));
    applyAttack(knock.data(), knock.size(), framesOf(0.001));
    const double gain = 0.12 * (1.0 - 0.6 * (start - 0.12) / 0.7);
    mixInto(s, framesOf(start), knock.data(), knock.size(), gain, rng.range(-0.7, 0.7));
  }

  addReverb(send, s, Room{1.5, 0.55, 0.82}, 1.6f);
  dcBlock(s);
  fadeEdges(s, 0.001, 0.2);
  return toPcm(s, -4.0);
}

// A pane giving way: a short crack, then shards ringing out and settling. Each seed and
// pitch gives another pane.
std::vector<int16_t> renderGlassBreakWith(uint64_t seed, double pitch) {
  Rng rng(seed);
  const size_t n = framesOf(kGlassBreakSeconds);
  Stereo s(n);
  std::vector<float> send(n, 0.0f);

  StateVariable crackL(2600.0 * pitch, 1.0), crackR(2900.0 * pitch, 1.0);
  const size_t crackLen = std::min(n, framesOf(0.08));
  for (size_t i = 0; i < crackLen; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const float env = static_cast<float>(0.45 * smoothRamp(t / 0.0015) * std::exp(-t / 0.012));
    const float l = env * crackL.process(rng.bipolar()).band;
    const float r = env * crackR.process(rng.bipolar()).band;
    s.left[i] += l;
    s.right[i] += r;
    send[i] += 0.5f * (l + r);
  }

  std::vector<float> shard;
  for (int k = 0; k < 30; ++k) {
    const double u = rng.uniform();
    const double start = 0.002 + 0.33 * u * u;
    const double base = 1800.0 * pitch * std::exp2(rng.range(0.0, 1.2));
    const double tau = rng.range(0.035, 0.12) * std::sqrt(3000.0 / base);
    const double amp = rng.range(0.3, 1.0) * (1.0 - 0.6 * start / 0.35);
    const double pan = rng.range(-0.8, 0.8);
    const DampedSine ring[] = {
        {base, 1.0, tau}, {base * 2.31, 0.3, tau * 0.6}, {base * 3.87, 0.08, tau * 0.4}};
    shard.assign(framesOf(tau * 8.0), 0.0f);
    addDampedSines(shard.data(), shard.size(), ring, std::size(ring));
    applyAttack(shard.data(), shard.size(), framesOf(0.001));
    mixInto(s, framesOf(start), shard.data(), shard.size(), 0.4 * amp, pan);
    mixInto(send, framesOf(start), shard.data(), shard.size(), 0.3 * amp);
  }

  addReverb(send, s, Room{0.6, 0.3, 0.72}, 0.6f);
  // Take the edge off the very top so the shards sparkle without biting.
  Lowpass topL(7000.0), topR(7000.0);
  for (size_t i = 0; i < n; ++i) {
    s.left[i] = topL.process(s.left[i]);
    s.right[i] = topR.process(s.right[i]);
  }
  dcBlock(s);
  fadeEdges(s, 0.0005, 0.06);
  return toPcm(s, -7.0);
}

std::vector<int16_t> renderGlassBreak() {
  return renderGlassBreakWith(0x61A55, 1.0);
}
std::vector<int16_t> renderGlassBreak2() {
  return renderGlassBreakWith(0x61A56, 0.84);
}
std::vector<int16_t> renderGlassBreak3() {
  return renderGlassBreakWith(0x61A57, 1.19);
}

// One tick of the result counting up: a small bright wooden click.
std::vector<int16_t> renderScoreTick() {
  const size_t n = framesOf(kScoreTickSeconds);
  std::vector<float> mono(n, 0.0f);
  const DampedSine body[] = {{1760.0, 1.0, 0.006}, {3520.0, 0.35, 0.003}, {990.0, 0.4, 0.01}};
  addDampedSines(mono.data(), n, body, std::size(body));
  applyAttack(mono.data(), n, framesOf(0.0008));
  Stereo s(n);
  mixInto(s, 0, mono.data(), n, 1.0, 0.0);
  fadeEdges(s, 0.0, 0.01);
  return toPcm(s, -12.0);
}

// The ranking tree growing: a rising D major pentatonic run of bells, a glowing chord and
// sparkles drifting above it.
std::vector<int16_t> renderScoreUp() {
  Rng rng(0x5C03E);
  const size_t n = framesOf(kScoreUpSeconds);
  Stereo s(n);
  std::vector<float> echoSend(n, 0.0f), roomSend(n, 0.0f);
  std::vector<float> note;

  const double run[] = {74, 78, 81, 83, 86, 90, 93};
  const int count = static_cast<int>(std::size(run));
  for (int i = 0; i < count; ++i) {
    const double f = midiHz(run[i]);
    // Loudness climbs from 0.6 to 1.0 along the run. 0.4 * i is evaluated first, as a double, so
    // the division is not an integer one: i = 3 gives 0.8.
    const double vel = 0.6 + 0.4 * i / (count - 1);
    const DampedSine bell[] = {
        {f, 1.0, 0.55}, {2.0 * f, 0.28, 0.25}, {3.0 * f, 0.08, 0.12}, {4.16 * f, 0.1, 0.09}};
    // Bells start 85 ms apart, the last at 0.52 s. Each rings to the end of the clip, so its
    // buffer is n - at frames long.
    const size_t at = framesOf(0.01 + 0.085 * i);
    note.assign(n - at, 0.0f);
    addDampedSines(note.data(), note.size(), bell, std::size(bell));
    applyAttack(note.data(), note.size(), framesOf(0.002));
    // The position moves from left to right with the melody, from -0.6 to 0.6.
    mixInto(s, at, note.data(), note.size(), 0.5 * vel, -0.6 + 1.2 * i / (count - 1));
    mixInto(echoSend, at, note.data(), note.size(), 0.4 * vel);
    mixInto(roomSend, at, note.data(), note.size(), 0.3 * vel);
  }

  const Wavetable soft({1.0, 0.2, 0.05});
  const double chord[] = {74, 81, 86, 90};
  const size_t chordAt = framesOf(0.45);
  // One envelope serves all four chord notes, so they swell and fade together. It peaks around 0.3
  // s after the chord enters, while the run is finishing.
  std::vector<float> env(n - chordAt);
  for (size_t i = 0; i < env.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    env[i] =
        static_cast<float>(0.18 * smoothRamp(t / 0.35) * std::exp(-std::max(0.0, t - 0.3) / 0.5));
  }
  for (size_t k = 0; k < std::size(chord); ++k) {
    note.assign(env.size(), 0.0f);
    soft.add(note.data(), note.size(), midiHz(chord[k]), env.data(), 0.0);
    mixInto(s, chordAt, note.data(), note.size(), 0.6, k % 2 == 0 ? -0.3 : 0.3);
    mixInto(roomSend, chordAt, note.data(), note.size(), 0.5);
  }

  const double sparkles[] = {98, 102, 105, 107, 110};
  for (int k = 0; k < 26; ++k) {
    const double f = midiHz(sparkles[rng.next() % std::size(sparkles)]);
    const double tau = rng.range(0.07, 0.16);
    // Sparkles wait until the run is nearly over.
    const size_t at = framesOf(rng.range(0.4, 1.15));
    const DampedSine ping[] = {{f, 1.0, tau}, {2.0 * f, 0.15, tau * 0.5}};
    note.assign(std::min(n - at, framesOf(tau * 8.0)), 0.0f);
    addDampedSines(note.data(), note.size(), ping, std::size(ping));
    applyAttack(note.data(), note.size(), framesOf(0.001));
    // Drawn once and kept, so that the direct sound and the room get the same level.
    const double amp = rng.range(0.12, 0.3);
    mixInto(s, at, note.data(), note.size(), amp, rng.range(-0.9, 0.9));
    mixInto(roomSend, at, note.data(), note.size(), amp);
  }

  // Only the bells feed the echo. Its 0.17 s delay is two steps of the 85 ms run, so the repeats
  // fall in time with later notes; change the two together.
  addPingPongDelay(echoSend, s, 0.17, 0.38, 3500.0, 0.45f);
  addReverb(roomSend, s, Room{1.0, 0.35, 0.8}, 0.55f);
  dcBlock(s);
  fadeEdges(s, 0.001, 0.2);
  return toPcm(s, -6.0);
}

// The machine's lever thrown: a steel clunk into its detent, then the motor spinning up
// (`starting`) or winding down, a buzzing low hum whose pitch glides with the motor.
std::vector<int16_t> renderEngineLever(bool starting) {
  Rng rng(starting ? 0xE61E0001 : 0xE61E0002);
  const size_t n = framesOf(kEngineLeverSeconds);
  Stereo s(n);
  std::vector<float> send(n, 0.0f);

  // The clunk: a ringing steel latch over a dull thud, with a short scrape of noise.
  const size_t clunkLen = framesOf(0.25);
  std::vector<float> clunk(clunkLen, 0.0f);
  const DampedSine latch[] = {{95.0, 1.0, 0.05},
                              {210.0, 0.6, 0.03},
                              {1180.0, 0.35, 0.02},
                              {2470.0, 0.2, 0.012},
                              {3710.0, 0.1, 0.008}};
  addDampedSines(clunk.data(), clunkLen, latch, std::size(latch));
  Lowpass scrape(2400.0);
  const size_t scrapeLen = std::min(clunkLen, framesOf(0.02));
  for (size_t i = 0; i < scrapeLen; ++i) {
    const double t = static_cast<double>(i) / kRate;
    clunk[i] += static_cast<float>(0.5 * std::exp(-t / 0.005)) * scrape.process(rng.bipolar());
  }
  applyAttack(clunk.data(), clunkLen, framesOf(0.001));
  mixInto(s, 0, clunk.data(), clunkLen, 1.0, -0.15);
  mixInto(send, 0, clunk.data(), clunkLen, 0.3);

  // The motor: a few harmonics of a buzzing fundamental, sweeping up when it starts and
  // down when it stops, filtered so that it hums rather than rasps.
  const size_t motorStart = framesOf(0.05);
  Lowpass warm(1600.0), warm2(2200.0);
  double phase = 0.0;
  for (size_t i = motorStart; i < n; ++i) {
    const double t = static_cast<double>(i - motorStart) / kRate;
    const double span = kEngineLeverSeconds - 0.05;
    const double x = std::min(1.0, t / span);
    const double glide = starting ? smoothRamp(x / 0.7) : 1.0 - smoothRamp(x / 0.8);
    const double hz = 45.0 + 75.0 * glide;
    phase += hz / kRate;
    const double w = kTwoPi * phase;
    const double tone = std::sin(w) + 0.5 * std::sin(2.0 * w) + 0.33 * std::sin(3.0 * w) +
                        0.2 * std::sin(5.0 * w) + 0.12 * std::sin(7.0 * w);
    const double env = smoothRamp(t / 0.06) * (1.0 - smoothRamp((x - 0.6) / 0.4)) *
                       (starting ? 0.35 + 0.65 * glide : 0.3 + 0.7 * glide);
    const float v = warm2.process(warm.process(static_cast<float>(0.32 * env * tone)));
    s.left[i] += v;
    s.right[i] += v;
    send[i] += 0.2f * v;
  }

  addReverb(send, s, Room{0.6, 0.5, 0.5}, 0.3f);
  dcBlock(s);
  fadeEdges(s, 0.0, 0.08);
  return toPcm(s, -8.0);
}

std::vector<int16_t> renderEngineStart() {
  return renderEngineLever(true);
}

std::vector<int16_t> renderEngineStop() {
  return renderEngineLever(false);
}

// ---- Catalogue ----

constexpr ClipRecipe kRecipes[] = {
    {"tap", kTapSeconds, renderTap},
    {"ignition", kIgnitionSeconds, renderIgnition},
    {"flame", kFlameSeconds, renderFlame},
    {"bomb_drop", kBombDropSeconds, renderBombDrop},
    {"bomb_burst", kBombBurstSeconds, renderBombBurst},
    {"glass_break", kGlassBreakSeconds, renderGlassBreak},
    {"glass_break_2", kGlassBreakSeconds, renderGlassBreak2},
    {"glass_break_3", kGlassBreakSeconds, renderGlassBreak3},
    {"score_up", kScoreUpSeconds, renderScoreUp},
    {"score_tick", kScoreTickSeconds, renderScoreTick},
    {"engine_start", kEngineLeverSeconds, renderEngineStart},
    {"engine_stop", kEngineLeverSeconds, renderEngineStop},
    {"music0", kWaltzSeconds, renderWaltz, true},
    {"music1", kArpeggioSeconds, renderArpeggios, true},
    {"music2", kPluckSeconds, renderPlucks, true},
};

}  // namespace

// Passes on names, lengths and render functions, not samples. Each renderer in this file creates
// its own generator, filters and buffers, so they share no state and can run in any order.
void registerGameClips() {
  registerClips(kRecipes);
}

}  // namespace wick
