#include "platform/physics/rest_keeper.h"

#include <algorithm>
#include <cmath>

namespace wick::physics {

// Halves the path while walking up: with 3 -> 5 -> 7 and 7 its own parent, find(3) points 3
// straight at 7 and returns 7. Ask only for slots reset in this step, as the others may hold
// parents from earlier steps.
std::uint32_t RestKeeper::find(std::uint32_t i) {
  while (parent_[i] != i) {
    parent_[i] = parent_[parent_[i]];
    i = parent_[i];
  }
  return i;
}

void RestKeeper::afterStep(b2World& world, float dt,
                           const std::function<bool(const b2Body&)>& mayRest,
                           const std::function<std::uint32_t(const b2Body&)>& slot) {
  awake_.clear();
  ++step_;
  std::uint32_t slots = 0;
  for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsAwake() || !b->IsEnabled()) continue;
    awake_.push_back(b);
    slots = std::max(slots, slot(*b) + 1);
  }
  if (awake_.empty()) return;
  if (still_.size() < slots) still_.resize(slots);
  parent_.resize(std::max<std::size_t>(parent_.size(), slots));
  groupBlocked_.assign(parent_.size(), 0);
  for (b2Body* b : awake_) {
    const std::uint32_t i = slot(*b);
    parent_[i] = i;
    Still& s = still_[i];
    const b2Vec2 at = b->GetWorldCenter();
    const float angle = b->GetAngle();
    // A body that was asleep last step has just been woken: it is watched from where it
    // woke for kTimeToRecheck before it may sleep again, or it would be put straight back
    // to sleep before it could move (a block whose shelf went).
    if (s.seen + 1 != step_) {
      s = Still{};
      s.seconds = kTimeToRest - kTimeToRecheck;
      s.anchor = at;
      s.angle = angle;
    }
    s.seen = step_;
    const b2Vec2 moved = at - s.anchor;
    if (s.seconds > 0 && moved.LengthSquared() <= kStillDrift * kStillDrift &&
        std::fabs(angle - s.angle) <= kStillTurn) {
      s.seconds += dt;
    } else {
      s.seconds = dt;
      s.anchor = at;
      s.angle = angle;
    }
    const b2Vec2 v = b->GetLinearVelocity();
    const float w = b->GetAngularVelocity();
    const bool slow =
        v.LengthSquared() <= kStillSpeed * kStillSpeed && w * w <= kStillSpin * kStillSpin;
    s.slow = slow ? s.slow + dt : 0.0f;
    const bool creeping =
        v.LengthSquared() <= kCreepSpeed * kCreepSpeed && w * w <= kCreepSpin * kCreepSpin;
    s.creep = creeping ? s.creep + dt : 0.0f;
  }
  // Groups: awake dynamic bodies joined by touching solid contacts. A touch with a moving
  // kinematic body keeps its group awake.
  for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    const b2Body* a = fa->GetBody();
    const b2Body* b = fb->GetBody();
    const bool liveA = a->GetType() == b2_dynamicBody && a->IsAwake();
    const bool liveB = b->GetType() == b2_dynamicBody && b->IsAwake();
    if (liveA && liveB) {
      const std::uint32_t ra = find(slot(*a)), rb = find(slot(*b));
      if (ra != rb) parent_[ra] = rb;
    }
  }
  for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    for (int side = 0; side < 2; ++side) {
      const b2Body* self = side == 0 ? fa->GetBody() : fb->GetBody();
      const b2Body* other = side == 0 ? fb->GetBody() : fa->GetBody();
      if (self->GetType() != b2_dynamicBody || !self->IsAwake()) continue;
      const bool movingKinematic =
          other->GetType() == b2_kinematicBody &&
          (other->GetLinearVelocity().LengthSquared() > 0 || other->GetAngularVelocity() != 0);
      // A sleeping dynamic neighbour would be woken by the library again at once.
      const bool sleepingDynamic = other->GetType() == b2_dynamicBody && !other->IsAwake();
      if (movingKinematic || sleepingDynamic) groupBlocked_[find(slot(*self))] = 1;
    }
  }
  groupSize_.assign(parent_.size(), 0);
  groupRestless_.assign(parent_.size(), 0);
  groupBrisk_.assign(parent_.size(), 0);
  groupFast_.assign(parent_.size(), 0);
  groupMomentum_.assign(parent_.size(), b2Vec2{0, 0});
  groupMass_.assign(parent_.size(), 0.0f);
  for (b2Body* b : awake_) {
    const std::uint32_t i = slot(*b);
    const std::uint32_t r = find(i);
    if (!mayRest(*b) || !b->IsSleepingAllowed()) groupBlocked_[r] = 1;
    ++groupSize_[r];
    if (still_[i].creep < kTimeToCreep) groupBrisk_[r] = 1;
    groupMomentum_[r] += b->GetMass() * b->GetLinearVelocity();
    groupMass_[r] += b->GetMass();
    // Creeping for kTimeToSettle counts as still.
    const bool still = still_[i].seconds >= kTimeToRest || still_[i].slow >= kTimeToSettle;
    if (still) continue;
    ++groupRestless_[r];
    // In a big heap a few strays may still drift, slowly; anything faster keeps it awake.
    const b2Vec2 v = b->GetLinearVelocity();
    const float w = b->GetAngularVelocity();
    if (v.LengthSquared() > kStraySpeed * kStraySpeed || w * w > kStraySpin * kStraySpin) {
      groupFast_[r] = 1;
    }
  }
  for (b2Body* b : awake_) {
    const std::uint32_t i = slot(*b);
    const std::uint32_t r = find(i);
    const bool big = groupSize_[r] >= kBigHeap;
    // A heap slumping into itself goes nowhere as a whole; one gliding away does.
    const b2Vec2 p = groupMomentum_[r];
    const float m = groupMass_[r];
    const bool inPlace = p.LengthSquared() <= kStillSpeed * kStillSpeed * m * m;
    const bool settled =
        groupRestless_[r] == 0 ||
        (big && !groupFast_[r] && groupRestless_[r] * kStrayShare <= groupSize_[r]) ||
        (big && !groupBrisk_[r] && inPlace);
    if (groupBlocked_[r] || !settled) continue;
    b->SetAwake(false);
    still_[i] = {};
  }
}

}  // namespace wick::physics
