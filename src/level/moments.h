#pragma once
// What the player sees and hears when something happens: the pooled particles of a
// blast, of breaking glass and of the candle catching, the screen shake, the candle's
// growing flame and glow, the replay hint, the ink spent by the stroke being drawn, and
// the result counting up. Pictures and sounds only: nothing here touches a body, and
// the effects draw their numbers from a generator of their own, never from the game's
// seeded one, so a run's physics is the same with or without them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/engine.h"

namespace wick {

// ---- Effect randomness ----

// A small generator for effects alone (splitmix64).
class EffectRandom {
 public:
  explicit EffectRandom(uint64_t seed = 0x5EEDF00Du) : state_(seed) {}
  // Uniform in [0, 1).
  float value();
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }
  int below(int n);  // 0 .. n-1 (0 for n < 1)

 private:
  uint64_t state_;
};
EffectRandom& effectRandom();

// ---- Particles ----

// One pooled piece of an effect (a spark, a puff of smoke, a flash, a glint): it flies,
// slows, grows or shrinks and fades over its life, then goes back to the pool. It has
// no body: it never meets the world.
class Particle : public Behaviour {
 public:
  WICK_CLONEABLE(Particle)
  Vec2 velocity;           // world units per second
  float gravity = 0.0f;    // downward pull, units per second²
  float drag = 0.0f;       // share of the speed lost per second
  float spin = 0.0f;       // radians per second
  float life = 1.0f;       // seconds
  float startSize = 1.0f;  // scale of the sprite at birth and at death
  float endSize = 1.0f;
  Color startColor;
  Color endColor;
  float twinkle = 0.0f;  // 0..1: how much the brightness flickers (glints)
  float age = 0.0f;

  void onTaken() override { age = 0.0f; }
  void onFrame() override;
};

// How a burst throws its particles.
struct BurstShape {
  int count = 8;
  float speedMin = 1.0f, speedMax = 3.0f;
  float angleMin = 0.0f, angleMax = 6.2831853f;  // directions, radians from +x
  float lifeMin = 0.4f, lifeMax = 0.8f;
  float sizeMin = 1.0f, sizeMax = 1.0f;  // start scale
  float endSize = 0.2f;                  // share of the start scale at death
  float gravity = 0.0f, drag = 0.0f;
  float spread = 0.0f;  // start positions scattered this far from the centre
  Color startColor, endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float twinkle = 0.0f;
};

// Takes up to `shape.count` particles of a pooled template at `at`; fewer when the pool
// has no free copies (an effect never makes objects after warm-up). Returns how many.
int burst(Engine& engine, const std::string& templateName, Vec2 at, const BurstShape& shape);

// The effects of a bomb going off at a world point: flash, sparks, smoke, shake.
void blastMoment(Engine& engine, Vec2 at);
// The effects of a pane breaking: a glint on each shard and a spray of glass dust.
void glassMoment(Engine& engine, const std::vector<GameObject*>& shards, Vec2 at);
// The candle catching: a flash and a shower of sparks at the wick.
void candleMoment(Engine& engine, Vec2 wick);

// ---- Screen shake ----

// Shakes the world's picture (never the HUD, never the input) for a moment after a kick;
// on the object "ScreenShake" of a level scene.
class ScreenShake : public Behaviour {
 public:
  WICK_CLONEABLE(ScreenShake)
  float strength = 0.0f;  // world units at the start of the shake
  float time = 0.0f;
  float duration = 0.35f;
  // Starts a shake (a stronger one wins over one under way).
  void kick(float units);
  void onStart() override;
  void onFrame() override;
  void onDestroy() override;
};

// ---- The candle catching ----

// On the candle's flame: from the moment it shows, it flares up past its size and settles
// a little larger, while its glow spreads warm over the field and eases back.
class FlameGrow : public Behaviour {
 public:
  WICK_CLONEABLE(FlameGrow)
  float time = 0.0f;
  Vec2 baseScale{1.0f, 1.0f};
  Vec2 basePosition;
  float glowRadius = 4.5f;  // world units the glow reaches at its widest
  void onCreate() override;
  void onActivate() override;
  void onFrame() override;
};

// ---- Failure hint ----

// The line that suggests another try, on a HUD label: it shows, and the replay button
// pulses, once the fire ball has fallen out of the level, or has rested for a few seconds
// with no tool left to use and no bomb alive.
class RetryHint : public Behaviour {
 public:
  WICK_CLONEABLE(RetryHint)
  GameObject* FireBall = nullptr;
  GameObject* Replay = nullptr;
  float restSeconds = 2.5f;  // how long the ball must rest
  float restSpeed = 0.06f;   // units per second under which it rests
  float restingFor = 0.0f;
  bool shown = false;
  void onStart() override;
  void onFrame() override;
  // Whether the attempt can go no further now (the conditions above, the rest timer aside).
  static bool outOfMoves();

 private:
  float fade_ = 0.0f;
};

// ---- Ink spent ----

// A second bar under the ink bar: it keeps the ink the stroke being drawn started from,
// so the share it spends shows in a warm colour, and eases down to the ink left once the
// finger lifts.
class InkSpentTrail : public Behaviour {
 public:
  WICK_CLONEABLE(InkSpentTrail)
  float shown = 0.0f;  // ink the trail shows
  void onStart() override;
  void onFrame() override;
};

// ---- Result counting up ----

// On a label over the result: counts from 0 up to the result with a tick at each step,
// and marks a new best result with the "new best" stamp once it arrives.
class ScoreCountUp : public Behaviour {
 public:
  WICK_CLONEABLE(ScoreCountUp)
  GameObject* NewBestMark = nullptr;
  float seconds = 1.1f;  // a full count
  int steps = 22;        // ticks in a full count
  int64_t shownValue = 0;
  int64_t previousBest = -1;  // the level's best when the menu opened; -1: no table entry
  bool newBest = false;
  void onStart() override;
  void onFrame() override;

 private:
  float time_ = 0.0f;
  int lastStep_ = 0;
  int64_t target_ = 0;
  int64_t from_ = 0;
};

}  // namespace wick
