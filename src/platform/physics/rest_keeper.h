// Heaps come to rest: a group of touching bodies that has all been still for a while is
// put to sleep, even where the physics library would keep it awake because its contacts
// never fully settle (thin strokes wedged into each other stay a little too deep).
// Internal to the physics layer.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace wick::physics {

class RestKeeper {
 public:
  // A body counts as still while it stays within kStillDrift of where it was (and turns
  // less than kStillTurn) for kTimeToRest: the library's own limits of 1 cm/s and 2 degrees/s
  // over half a second, measured as net movement, so that a body that only trembles in
  // place (a stroke wedged into another) counts as still too.
  static constexpr float kStillDrift = 0.01f;
  static constexpr float kStillTurn = 2.0f / 180.0f * 3.14159265f;
  static constexpr float kTimeToRest = 0.5f;
  // A body just woken (by a touch, or because what it lay on went) may sleep again once it
  // has stayed that still for kTimeToRecheck: long enough for a falling or sliding body to
  // drift past kStillDrift, short enough that a heap whose members wake each other often
  // does not stay awake for it.
  static constexpr float kTimeToRecheck = 0.2f;
  // A body slower than this counts as still too, once it has been so for kTimeToSettle: a
  // heap that only creeps (a few pixels a second) is as good as at rest.
  static constexpr float kStillSpeed = 0.05f;
  static constexpr float kStillSpin = 0.1f;
  static constexpr float kTimeToSettle = 1.0f;
  // A group of at least kBigHeap bodies rests when all but one in kStrayShare are still and
  // those strays drift slower than kStraySpeed and kStraySpin: a big heap never stops
  // creeping somewhere inside.
  static constexpr std::uint32_t kBigHeap = 20;
  static constexpr std::uint32_t kStrayShare = 20;
  static constexpr float kStraySpeed = 0.1f;
  static constexpr float kStraySpin = 0.2f;
  // A big heap whose members have all crept slower than kCreepSpeed and kCreepSpin for
  // kTimeToCreep, and which as a whole (its centre of mass) moves slower than kStillSpeed,
  // rests too, however many of them still creep: it is only slumping into itself, which
  // nobody would watch for long. A big group gliding away together never rests this way.
  static constexpr float kCreepSpeed = 0.2f;
  static constexpr float kCreepSpin = 0.4f;
  static constexpr float kTimeToCreep = 0.25f;

  // Called after each step. `mayRest` says whether a body may ever be put to sleep by this
  // rule (not one the caller keeps awake, drives with a torque or pulls with a joint);
  // `slot` gives the index a body is known by (its slot).
  void afterStep(b2World& world, float dt, const std::function<bool(const b2Body&)>& mayRest,
                 const std::function<std::uint32_t(const b2Body&)>& slot);

 private:
  std::uint32_t find(std::uint32_t i);

  struct Still {
    float seconds = 0;  // how long the body has stayed near its anchor
    float slow = 0;     // how long it has been slower than the still speed and spin
    float creep = 0;    // how long it has been slower than the creep speed and spin
    b2Vec2 anchor{0, 0};
    float angle = 0;
    std::uint64_t seen = 0;  // the last step it was awake in
  };
  std::uint64_t step_ = 0;
  std::vector<Still> still_;                  // per body slot
  std::vector<std::uint32_t> parent_;         // union-find over body slots
  std::vector<std::uint8_t> groupBlocked_;    // a member that must stay awake
  std::vector<std::uint32_t> groupSize_;      // awake members of each group
  std::vector<std::uint32_t> groupRestless_;  // members not still yet
  std::vector<std::uint8_t> groupBrisk_;      // a member that has not crept for long enough
  std::vector<std::uint8_t> groupFast_;       // a stray faster than the stray limits
  std::vector<b2Vec2> groupMomentum_;         // of the awake members
  std::vector<float> groupMass_;
  std::vector<b2Body*> awake_;
};

}  // namespace wick::physics
