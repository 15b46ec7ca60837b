/*
 * Takes the settled part of large touching heaps out of the simulation and gives it back when
 * something disturbs it. State is kept per body slot in entries_, while the hooks switch the
 * bodies themselves. Around each world step the order is beforeStep, then noteImpulse from inside
 * the step, then afterStep, which weighs the gathered pushes, thaws, measures how far bodies drift
 * and finally freezes. Causes for thawing only add slots to thawQueue_; nothing changes until
 * runThaws drains it and spreads the thaw to whatever rested on those bodies.
 */
#include "platform/physics/heap_freezer.h"

#include <algorithm>
#include <cmath>

namespace wick::physics {

namespace {

bool touchingSolid(const b2Contact& c) {
  return c.IsTouching() && c.IsEnabled() && !c.GetFixtureA()->IsSensor() &&
         !c.GetFixtureB()->IsSensor();
}

// A body that keeps moving or pushing whatever it touches: a frozen neighbour must give way.
bool mover(const b2Body& b) {
  // A kinematic body counts even at zero velocity, so freezeRested leaves alone a body that
  // touches a parked platform.
  if (b.GetType() == b2_kinematicBody) return true;
  return b.GetType() == b2_dynamicBody &&
         (b.IsBullet() || !b.IsSleepingAllowed() || b.GetJointList() != nullptr);
}

// Only collects slots, so that no body changes type while the world is still walking its tree. A
// body with several fixtures can be reported more than once; runThaws skips the repeats.
class FrozenInBox final : public b2QueryCallback {
 public:
  FrozenInBox(const HeapFreezer& freezer, const std::function<std::uint32_t(const b2Body&)>& slot,
              std::vector<std::uint32_t>& out)
      : freezer_(freezer), slot_(slot), out_(out) {}
  bool ReportFixture(b2Fixture* f) override {
    const b2Body& b = *f->GetBody();
    if (!f->IsSensor() && b.GetType() == b2_staticBody && freezer_.frozen(slot_(b))) {
      out_.push_back(slot_(b));
    }
    return true;
  }

 private:
  const HeapFreezer& freezer_;
  const std::function<std::uint32_t(const b2Body&)>& slot_;
  std::vector<std::uint32_t>& out_;
};

}  // namespace

// Growing entries_ can move its storage, so a returned reference holds only until the next call
// that grows it.
HeapFreezer::Entry& HeapFreezer::entry(std::uint32_t slot) {
  if (entries_.size() <= slot) entries_.resize(slot + 1);
  return entries_[slot];
}

std::uint32_t HeapFreezer::find(std::uint32_t i) {
  while (parent_[i] != i) {
    // Path halving: with 1->2->3->4, find(1) links 1 to 3 and returns 4, so later searches are
    // shorter.
    parent_[i] = parent_[parent_[i]];
    i = parent_[i];
  }
  return i;
}

void HeapFreezer::unite(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t ra = find(a), rb = find(b);
  if (ra != rb) parent_[ra] = rb;
}

// The world is locked during the step and refuses type changes, so this only adds up pushes and
// queues thaws for afterStep.
void HeapFreezer::noteImpulse(b2Contact& contact, const b2ContactImpulse& impulse) {
  if (frozenCount_ == 0) return;
  b2Body* a = contact.GetFixtureA()->GetBody();
  b2Body* b = contact.GetFixtureB()->GetBody();
  for (int side = 0; side < 2; ++side) {
    const b2Body& self = side == 0 ? *a : *b;
    const b2Body& other = side == 0 ? *b : *a;
    if (self.GetType() != b2_staticBody || other.GetType() != b2_dynamicBody) continue;
    const std::uint32_t s = hooks_.slot(self);
    if (!frozen(s)) continue;
    // The push on the frozen body. What presses it down only presses it onto what it rests
    // on, which is frozen or fixed itself: only the rest of the push could move it.
    b2WorldManifold wm;
    contact.GetWorldManifold(&wm);
    // Box2D's normal points from fixture A to B, so it pushes into self when self is B. Flipping
    // it for A flips the tangent below too, which gives the equal and opposite impulse.
    const b2Vec2 n = side == 1 ? wm.normal : -wm.normal;
    const b2Vec2 t(n.y, -n.x);
    b2Vec2 push(0, 0);
    for (int k = 0; k < impulse.count; ++k) {
      push += impulse.normalImpulses[k] * n + impulse.tangentImpulses[k] * t;
    }
    // Clamped for each contact before summing, so a weight pressing down cannot cancel an upward
    // push from another contact: (1.5, -4) adds (1.5, 0).
    push.y = std::max(push.y, 0.0f);
    Entry& e = entries_[s];
    e.push += push;
    e.lighter = std::min(e.lighter, other.GetMass());
    if (mover(other)) thawQueue_.push_back(s);
  }
}

// Must run once per step, as it ends by clearing the push and lightest mass that noteImpulse
// gathers for the next one.
void HeapFreezer::checkKnocks() {
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!e.frozen) continue;
    // With a steady push of 3 and a lightest body of mass 0.5, the limit is 3 + 2 * 0.5 = 4: a
    // push of 4.2 thaws, one of 3.9 only becomes the new steady push.
    const float push = e.push.Length();
    if (e.settling < kSettleSteps) {
      ++e.settling;
      e.steady = std::max(e.steady, push);
    } else if (push > e.steady + kThawSpeed * e.lighter) {
      thawQueue_.push_back(i);
    }
    // Updated after the test, so a knock is compared with earlier steps and not with itself.
    // Unrenewed, the steady push halves in about 14 steps.
    e.steady = std::max(push, e.steady * kSteadyFade);
    e.push = b2Vec2(0, 0);
    e.lighter = e.mass;
  }
}

void HeapFreezer::checkSupports() {
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.frozen) continue;
    for (const Support& s : e.supports) {
      // This pointer stays valid only because forget thaws the dependents, and so drops their
      // supports, before a body is destroyed.
      const b2Body& b = *s.body;
      // Measured from the place recorded at freezing, so slow creep adds up over many steps until
      // it passes the limit.
      const b2Vec2 moved = b.GetPosition() - s.at;
      if (!b.IsEnabled() || moved.LengthSquared() > kSupportDrift * kSupportDrift ||
          std::fabs(b.GetAngle() - s.angle) > kSupportTurn) {
        thawQueue_.push_back(i);
        break;
      }
    }
  }
}

void HeapFreezer::runThaws() {
  if (thawQueue_.empty()) return;
  // Who rests on whom, as recorded when they froze.
  dependents_.resize(entries_.size());
  for (auto& d : dependents_) d.clear();
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].frozen) continue;
    // The slot is in range because afterStep grows entries_ to cover all bodies in the world
    // before any support is recorded.
    for (const Support& s : entries_[i].supports) dependents_[s.slot].push_back(i);
  }
  while (!thawQueue_.empty()) {
    const std::uint32_t s = thawQueue_.back();
    thawQueue_.pop_back();
    // The same slot may be queued by a knock, a support and a neighbour at once; only the first
    // one counts, which keeps frozenCount_ right.
    if (!frozen(s)) continue;
    Entry& e = entries_[s];
    e.frozen = false;
    // Also wipes the stillness history, so the body needs two new windows, about a second, before
    // it can freeze again. The dependents were listed beforehand and survive this.
    e = Entry{};
    --frozenCount_;
    hooks_.thaw(s);
    // If C rests on B and B on A, thawing A queues B, and thawing B queues C.
    for (std::uint32_t d : dependents_[s]) {
      if (frozen(d)) thawQueue_.push_back(d);
    }
  }
}

void HeapFreezer::thaw(std::uint32_t slot) {
  if (!frozen(slot)) return;
  thawQueue_.push_back(slot);
  runThaws();
}

// Compares boxes, not shapes, so a near miss thaws too. The body must be enabled, since Box2D
// keeps fixture boxes only for enabled bodies.
void HeapFreezer::thawAround(b2World& world, const b2Body& body, float margin) {
  if (frozenCount_ == 0) return;
  FrozenInBox query(*this, hooks_.slot, thawQueue_);
  for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
      b2AABB box = f->GetAABB(child);
      box.lowerBound -= b2Vec2(margin, margin);
      box.upperBound += b2Vec2(margin, margin);
      world.QueryAABB(&query, box);
    }
  }
  runThaws();
}

void HeapFreezer::loosen(std::uint32_t slot) {
  if (frozen(slot)) {
    thaw(slot);
    return;
  }
  // The body itself is live or plain static, such as the ground, so the supports have to be
  // searched for it.
  if (frozenCount_ == 0) return;
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].frozen) continue;
    for (const Support& s : entries_[i].supports) {
      if (s.slot == slot) {
        thawQueue_.push_back(i);
        break;
      }
    }
  }
  runThaws();
}

void HeapFreezer::forget(std::uint32_t slot) {
  if (slot >= entries_.size()) return;
  // Has to come before the entry is cleared and while the body still exists, as it may call the
  // thaw hook. Clearing then keeps a later body in this slot from inheriting the history.
  loosen(slot);
  entries_[slot] = Entry{};
}

void HeapFreezer::thawAll() {
  for (std::uint32_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].frozen) thawQueue_.push_back(i);
  }
  runThaws();
}

void HeapFreezer::beforeStep(b2World& world) {
  if (frozenCount_ == 0) return;
  // Catches supports the owner moved between steps; the same check in afterStep catches those
  // moved by the step.
  checkSupports();
  runThaws();
  for (const b2Body* b = world.GetBodyList(); b != nullptr && frozenCount_ > 0; b = b->GetNext()) {
    if (b->GetType() != b2_kinematicBody || !b->IsEnabled()) continue;
    const float speed = b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity());
    // Reaches about a tenth of a second ahead: speed 2 plus spin 1 gives a margin of 0.4.
    if (speed > 0) thawAround(world, *b, 0.1f + speed * 0.1f);
  }
}

void HeapFreezer::afterStep(b2World& world, float dt) {
  if (frozenCount_ > 0) {
    checkKnocks();
    checkSupports();
    runThaws();
  }
  // How far each dynamic body's mean place moves from one window to the next (a body the
  // owner switched to static for a moment keeps its count).
  std::uint32_t candidates = 0;
  std::uint32_t slots = 0;
  std::uint32_t dynamic = 0;
  for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
    const std::uint32_t s = hooks_.slot(*b);
    // Static bodies count here as well, because they can be supports and need a valid slot.
    slots = std::max(slots, s + 1);
    if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
    ++dynamic;
    Entry& e = entry(s);
    e.sum += b->GetWorldCenter();
    e.sumAngle += b->GetAngle();
    ++e.samples;
    e.seconds += dt;
    if (e.seconds >= kWindow) {
      const float inv = 1.0f / static_cast<float>(e.samples);
      const b2Vec2 mean = inv * e.sum;
      const float meanAngle = inv * e.sumAngle;
      // The first window has nothing to compare with and is not still. After that, a mean that
      // shifted 4 cm passes and one that shifted 6 cm resets the count.
      const bool still = e.hasMean &&
                         (mean - e.mean).LengthSquared() <= kStillDrift * kStillDrift &&
                         std::fabs(meanAngle - e.meanAngle) <= kStillTurn;
      e.stillWindows = still ? e.stillWindows + 1 : 0;
      e.hasMean = true;
      e.mean = mean;
      e.meanAngle = meanAngle;
      e.seconds = 0;
      e.samples = 0;
      e.sum = b2Vec2(0, 0);
      e.sumAngle = 0;
    }
    if (e.stillWindows >= kStillWindows) ++candidates;
  }
  // Crowded stays on for a while: the pencil turns every stroke static for a moment.
  if (dynamic + frozenCount_ >= kBigHeap) {
    crowded_ = true;
    uncrowded_ = 0;
  } else if (crowded_ && (uncrowded_ += dt) > kUncrowdedTime) {
    crowded_ = false;
  }
  // Cheap way out: not even a big heap's worth of bodies could freeze.
  if (candidates == 0 || !crowded_) return;
  if (entries_.size() < slots) entries_.resize(slots);
  freezeRested(world);
}

void HeapFreezer::freezeRested(b2World& world) {
  const std::size_t n = entries_.size();
  parent_.resize(n);
  // First marks the members of groups, and further down is reused for the bodies that may still
  // freeze.
  member_.assign(n, 0);
  for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
    const std::uint32_t s = hooks_.slot(*b);
    if (s >= n) continue;
    parent_[s] = s;
    if ((b->GetType() == b2_dynamicBody && b->IsEnabled()) || entries_[s].frozen) member_[s] = 1;
  }
  // Groups: dynamic and frozen bodies joined by touching solid contacts, and frozen bodies
  // joined to what they rest on.
  for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    if (!touchingSolid(*c)) continue;
    const std::uint32_t a = hooks_.slot(*c->GetFixtureA()->GetBody());
    const std::uint32_t b = hooks_.slot(*c->GetFixtureB()->GetBody());
    // Static ground is no member, so two separate piles on one floor are not counted as one heap.
    if (a < n && b < n && member_[a] && member_[b]) unite(a, b);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    if (!entries_[i].frozen) continue;
    // Box2D makes no contacts between static bodies, so the recorded supports stand in for the
    // missing ones.
    for (const Support& s : entries_[i].supports) {
      if (s.slot < n && member_[s.slot]) unite(i, s.slot);
    }
  }
  groupSize_.assign(n, 0);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Counted at the root only. Frozen members count too: 45 frozen and 15 live bodies still make
    // a heap of 60.
    if (member_[i]) ++groupSize_[find(i)];
  }
  // The bodies that may freeze together: still, and resting only on what is fixed, frozen
  // or freezing with them (bodies lying on top of them do not matter). Decided first, then
  // frozen, since freezing a body drops its contacts.
  std::vector<b2Body*> picked;
  for (b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
    if (b->GetType() != b2_dynamicBody || !b->IsEnabled()) continue;
    const std::uint32_t s = hooks_.slot(*b);
    if (s >= n || entries_[s].stillWindows < kStillWindows || groupSize_[find(s)] < kBigHeap) {
      continue;
    }
    if (hooks_.mayFreeze(*b)) picked.push_back(b);
  }
  member_.assign(n, 0);
  for (const b2Body* b : picked) member_[hooks_.slot(*b)] = 1;
  // For each: what it rests on or leans against, and which of those are still live.
  struct Pick {
    b2Body* body;
    std::uint32_t slot;
    std::vector<Support> supports;
    std::vector<std::uint32_t> live;
  };
  std::vector<Pick> picks;
  for (b2Body* b : picked) {
    Pick p{b, hooks_.slot(*b), {}, {}};
    bool held = true;
    for (b2ContactEdge* edge = b->GetContactList(); edge != nullptr && held; edge = edge->next) {
      b2Contact& c = *edge->contact;
      if (!touchingSolid(c)) continue;
      const b2Body& other = *edge->other;
      if (mover(other)) held = false;
      b2WorldManifold wm;
      c.GetWorldManifold(&wm);
      // Points from this body towards the other. Straight below gives y = -1 and beside gives 0,
      // both kept as supports; above 0.3, roughly 17 degrees over level, the other lies on top and
      // is skipped.
      const b2Vec2 up = c.GetFixtureA()->GetBody() == b ? wm.normal : -wm.normal;
      if (up.y > 0.3f) continue;
      const std::uint32_t o = hooks_.slot(other);
      if (other.GetType() != b2_staticBody) {
        if (o >= n) held = false;
        p.live.push_back(o);
      }
      p.supports.push_back({o, &other, other.GetPosition(), other.GetAngle()});
    }
    if (held && !p.supports.empty()) {
      picks.push_back(std::move(p));
    } else {
      member_[p.slot] = 0;
    }
  }
  // Repeats until nothing changes: if A rests on B, and B on a live C that may not freeze, B drops
  // out and then A. Flags are only cleared, so it ends; two bodies leaning on each other can both
  // stay.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Pick& p : picks) {
      if (!member_[p.slot]) continue;
      for (std::uint32_t o : p.live) {
        if (!member_[o]) {
          member_[p.slot] = 0;
          changed = true;
          break;
        }
      }
    }
  }
  std::vector<std::pair<std::uint32_t, std::vector<Support>>> chosen;
  for (Pick& p : picks) {
    if (member_[p.slot]) chosen.emplace_back(p.slot, std::move(p.supports));
  }
  // The lowest first: they hold the rest.
  if (chosen.size() > kFreezePerStep) {
    std::vector<float> height(n, 0.0f);
    for (const b2Body* b : picked) height[hooks_.slot(*b)] = b->GetWorldCenter().y;
    std::stable_sort(chosen.begin(), chosen.end(), [&height](const auto& x, const auto& y) {
      return height[x.first] < height[y.first];
    });
    // Of 40 chosen bodies the 16 lowest freeze now; the rest keep their still count and can be
    // picked in the next step.
    chosen.resize(kFreezePerStep);
  }
  // The whole batch is marked before any hook runs, so frozen() already answers true for all of
  // it.
  for (auto& [s, kept] : chosen) {
    Entry& e = entries_[s];
    e.frozen = true;
    e.settling = 0;
    e.steady = 0;
    e.push = b2Vec2(0, 0);
    e.mass = 0;
    e.supports = std::move(kept);
    ++frozenCount_;
  }
  for (auto& [s, kept] : chosen) {
    // The mass it had while dynamic, for the knocks that thaw it.
    for (const b2Body* b = world.GetBodyList(); b != nullptr; b = b->GetNext()) {
      if (hooks_.slot(*b) == s) {
        entries_[s].mass = b->GetMass();
        entries_[s].lighter = b->GetMass();
        break;
      }
    }
    // Must follow the mass lookup, since Box2D reports zero mass for a static body.
    hooks_.freeze(s);
  }
}

}  // namespace wick::physics
