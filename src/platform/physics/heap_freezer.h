// Big heaps stay cheap: a body deep in a heap far bigger than any level builds (kBigHeap
// touching bodies) that has not moved for a while is frozen, that is made static in the
// physics library while its owner still sees a resting dynamic body. Frozen bodies touch
// nothing among themselves, so the library neither solves nor collides the settled part of
// the heap, and only its live top stays awake. A frozen body thaws the moment something
// could move it: a hard knock from a live body, a touch by a bullet, a body kept awake, held
// by a joint or a moving kinematic one, any change its owner makes to it (an impulse from a
// blast, a teleport, a new shape), and the loss or movement of anything it rested on, and
// then everything frozen that rested on it thaws too, so nothing is left hanging in the air.
// Internal to the physics layer.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace wick::physics {

class HeapFreezer {
 public:
  // Only groups of at least this many touching bodies freeze (levels hold a handful).
  static constexpr std::uint32_t kBigHeap = 60;
  // A body may freeze once its mean place over kWindow has moved less than kStillDrift (and
  // its mean angle less than kStillTurn) kStillWindows times in a row: a body in a heap that
  // the pencil holds still and lets go again and again trembles by a few millimetres, but
  // goes nowhere.
  static constexpr float kWindow = 0.5f;
  static constexpr float kStillDrift = 0.05f;
  static constexpr float kStillTurn = 2.0f / 180.0f * 3.14159265f;
  static constexpr int kStillWindows = 1;
  // A frozen body thaws when live ones knock it: when their push on it (leaving out what
  // presses it down onto what it rests on) grows in one step beyond its steady push by an
  // impulse that would change the speed of the lightest of them by more than kThawSpeed.
  // The steady push is the largest of the recent ones, fading by kSteadyFade a step, and is
  // learnt over the kSettleSteps after it froze. What leans on it or rests on it, and a
  // heap growing on top of it one stroke at a time, never thaws it.
  static constexpr float kThawSpeed = 2.0f;
  static constexpr float kSteadyFade = 0.95f;
  static constexpr int kSettleSteps = 10;
  // ... or when something it rests on or leans against moves farther than kSupportDrift or
  // turns. Only a body whose every support below it is static or frozen freezes: a heap
  // freezes from the bottom up.
  static constexpr float kSupportDrift = 0.01f;
  static constexpr float kSupportTurn = 0.5f / 180.0f * 3.14159265f;
  // A world stays crowded until it has had too few bodies for this long.
  static constexpr float kUncrowdedTime = 2.0f;
  // At most this many bodies freeze in one step, so that no step pays for a whole heap.
  static constexpr std::uint32_t kFreezePerStep = 16;

  // How the world freezes and thaws a body, known by its slot (set once).
  struct Hooks {
    std::function<std::uint32_t(const b2Body&)> slot;
    // Whether a body may ever freeze (not held by a joint, driven, kept awake...).
    std::function<bool(const b2Body&)> mayFreeze;
    std::function<void(std::uint32_t)> freeze;
    std::function<void(std::uint32_t)> thaw;
  };
  explicit HeapFreezer(Hooks hooks) : hooks_(std::move(hooks)) {}

  // True while the body in this slot is frozen.
  bool frozen(std::uint32_t slot) const { return slot < entries_.size() && entries_[slot].frozen; }
  // Number of frozen bodies.
  std::size_t frozenCount() const { return frozenCount_; }
  // True when the last step held at least a big heap's worth of dynamic and frozen bodies.
  bool crowded() const { return crowded_; }

  // From inside the step: a solved contact, possibly between a live and a frozen body.
  void noteImpulse(b2Contact& contact, const b2ContactImpulse& impulse);
  // Before and after each step: thaws what must move, then (after a step) freezes what has
  // rested long enough.
  void beforeStep(b2World& world);
  void afterStep(b2World& world, float dt);
  // Thaws this body now, with all that rests on it.
  void thaw(std::uint32_t slot);
  // Thaws every frozen body whose fixtures' boxes overlap this body's (teleported or moving).
  void thawAround(b2World& world, const b2Body& body, float margin);
  // The body in this slot is about to lose or change a shape, or stop colliding with some of
  // what it touches: it thaws if frozen, and so does everything frozen resting on it.
  void loosen(std::uint32_t slot);
  // The body in this slot is about to be destroyed: what rests on it thaws.
  void forget(std::uint32_t slot);
  // Thaws everything (gravity or collision rules changed).
  void thawAll();

 private:
  struct Support {
    std::uint32_t slot = 0;
    const b2Body* body = nullptr;
    b2Vec2 at{0, 0};
    float angle = 0;
  };
  struct Entry {
    bool frozen = false;
    int stillWindows = 0;  // windows in a row whose mean place barely moved
    float seconds = 0;     // into the current window
    int samples = 0;
    b2Vec2 sum{0, 0};
    float sumAngle = 0;
    bool hasMean = false;  // of the last window
    b2Vec2 mean{0, 0};
    float meanAngle = 0;
    float mass = 0;                 // its mass while it was dynamic
    b2Vec2 push{0, 0};              // by live bodies this step
    float lighter = 0;              // the lightest of them, or its own mass
    float steady = 0;               // the push it bears anyway
    int settling = 0;               // steps since it froze, up to kSettleSteps
    std::vector<Support> supports;  // what it rested on when it froze
  };
  Entry& entry(std::uint32_t slot);
  std::uint32_t find(std::uint32_t i);
  void unite(std::uint32_t a, std::uint32_t b);
  void checkSupports();
  void checkKnocks();
  void runThaws();
  void freezeRested(b2World& world);

  Hooks hooks_;
  bool crowded_ = false;
  float uncrowded_ = 0;  // seconds with fewer than a big heap's worth
  std::vector<Entry> entries_;
  std::size_t frozenCount_ = 0;
  std::vector<std::uint32_t> thawQueue_;
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> groupSize_;
  std::vector<std::uint8_t> member_;
  std::vector<std::vector<std::uint32_t>> dependents_;
};

}  // namespace wick::physics
