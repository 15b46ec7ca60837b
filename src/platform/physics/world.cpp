/*
 * Wraps a Box2D world behind ids made of a slot index and a generation, and keeps its own record
 * of bodies, colliders and joints beside the library's objects. A setter checks its id, thaws a
 * frozen body where needed, changes the slot and the library object, then brings mass and joints
 * back in line. Setters called while the library is inside a step are queued and run once it ends.
 * Each step applies torques, restores remembered contacts in crowded worlds, advances the library,
 * lets the rest keeper and heap freezer look at the result, runs the queue, and derives the
 * trigger events.
 */
#include "platform/physics/world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "platform/physics/contact_memory.h"
#include "platform/physics/heap_freezer.h"
#include "platform/physics/rest_keeper.h"
#include "platform/physics/stroke_pieces.h"

namespace wick::physics {
namespace {

// ---- Limits and conversions ----

constexpr float kMaxSpeed = 1000.0f;
constexpr float kMaxAngularSpeed = 1000.0f;
constexpr float kMaxGravity = 1000.0f;
constexpr float kMaxMass = 1e9f;
constexpr float kMaxImpulse = 1e9f;
constexpr float kMaxTorque = 1e9f;
constexpr float kMaxDensity = 1e6f;
constexpr float kMaxFrequency = 1000.0f;
constexpr float kMaxStep = 0.1f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Inertia per unit mass of a body given a mass but no shape area: a disc of radius 0.25.
constexpr double kFallbackInertiaPerMass = 0.5 * 0.25 * 0.25;

// Conversions between the two vector types copy the components as they are. Range and finiteness
// are the caller's business, so clamp before converting.
b2Vec2 toB2(Vec2 v) {
  return {v.x, v.y};
}
Vec2 fromB2(const b2Vec2& v) {
  return {v.x, v.y};
}

b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return b2_staticBody;
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Dynamic:
      return b2_dynamicBody;
  }
  // A value outside the enumeration falls through the switch and becomes static, the type that
  // cannot move.
  return b2_staticBody;
}

BodyType fromB2(b2BodyType t) {
  switch (t) {
    case b2_staticBody:
      return BodyType::Static;
    case b2_kinematicBody:
      return BodyType::Kinematic;
    case b2_dynamicBody:
      return BodyType::Dynamic;
  }
  return BodyType::Static;
}

// NaN passes through unchanged, because both comparisons with it are false. Callers therefore test
// for finite values before they clamp.
float clampf(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}

Vec2 clampPosition(Vec2 p) {
  return {clampf(p.x, -kMaxWorldCoordinate, kMaxWorldCoordinate),
          clampf(p.y, -kMaxWorldCoordinate, kMaxWorldCoordinate)};
}

// Shortens a finite vector to at most maxLength, keeping its direction.
Vec2 clampLength(Vec2 v, float maxLength) {
  // The length is taken in double so that squaring large float components cannot overflow. With
  // (300, 400) and a limit of 250 the length is 500, the scale 0.5 and the result (150, 200).
  const double l = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
  if (l <= maxLength) return v;
  const double s = maxLength / l;
  return {static_cast<float>(v.x * s), static_cast<float>(v.y * s)};
}

// Bounds points in body space, such as a circle centre, a centre of mass or an impulse point.
// World positions go through clampPosition() with its own limit instead.
bool usableLocal(Vec2 p) {
  return isFinite(p) && std::fabs(p.x) <= kMaxShapeCoordinate &&
         std::fabs(p.y) <= kMaxShapeCoordinate;
}

Material sanitize(Material m) {
  // A default-constructed material supplies the replacement for a value that is not finite, so
  // infinity becomes the default and not the upper limit.
  Material d;
  m.friction = std::isfinite(m.friction) ? clampf(m.friction, 0.0f, 100.0f) : d.friction;
  m.restitution = std::isfinite(m.restitution) ? clampf(m.restitution, 0.0f, 1.0f) : d.restitution;
  return m;
}

float sanitizeDensity(float d) {
  return std::isfinite(d) ? clampf(d, 0.0f, kMaxDensity) : 0.0f;
}

ColliderDef sanitize(ColliderDef d) {
  // The layer is used as an index into the layer matrix and as a shift count, so it must lie in
  // range before it is stored. At creation a layer outside the range moves to the nearest valid
  // one, whereas setLayer() ignores such a value.
  d.layer = std::clamp(d.layer, 0, kLayerCount - 1);
  d.material = sanitize(d.material);
  d.density = sanitizeDensity(d.density);
  return d;
}

// Skips 0 when the counter wraps: after 0xffffffff comes 1. Slots start at 1 as well, so no live
// slot ever carries generation 0.
std::uint32_t nextGeneration(std::uint32_t g) {
  return g + 1 == 0 ? 1 : g + 1;
}

// Compares bits and not values: a NaN equals the same NaN, and 0 differs from -0. A stroke with an
// unusable rung can thus still be recognised as unchanged.
bool sameBits(Vec2 a, Vec2 b) {
  return std::memcmp(&a, &b, sizeof(Vec2)) == 0;
}

// Depends on the order of the corners and on their exact bits. It only narrows the search in
// replacePieces(); sameAs() makes the decision, so a collision costs time but cannot mix up two
// pieces.
std::uint64_t hashPiece(const ConvexPiece& p) {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < p.count; ++i) {
    for (float f : {p.points[i].x, p.points[i].y}) {
      h = (h ^ std::bit_cast<std::uint32_t>(f)) * 1099511628211ull;
    }
  }
  return h;
}

// ---- Mass of pieces ----

// Unit-density mass properties of one piece: area, centroid, inertia about the body origin.
struct PieceMass {
  double area = 0;
  double cx = 0;
  double cy = 0;
  double inertia = 0;
};

// Sums the triangles from the first vertex to each side, in double and relative to that vertex to
// limit rounding far from the origin. A unit square with its first corner at the origin gives two
// triangles of area 0.5, the centroid (0.5, 0.5) and inertia 2/3 about the origin. The corners
// must run counterclockwise, since a signed area that is not positive returns zero mass.
PieceMass polygonMass(const ConvexPiece& piece) {
  const double sx = piece.points[0].x;
  const double sy = piece.points[0].y;
  double area = 0, cx = 0, cy = 0, inertia = 0;
  for (int i = 0; i < piece.count; ++i) {
    const Vec2 a = piece.points[i];
    const Vec2 b = piece.points[(i + 1) % piece.count];
    const double e1x = a.x - sx, e1y = a.y - sy, e2x = b.x - sx, e2y = b.y - sy;
    const double d = e1x * e2y - e1y * e2x;
    area += 0.5 * d;
    cx += d * (e1x + e2x) / 6.0;
    cy += d * (e1y + e2y) / 6.0;
    inertia += d / 12.0 * (e1x * e1x + e2x * e1x + e2x * e2x + e1y * e1y + e2y * e1y + e2y * e2y);
  }
  PieceMass m;
  if (!(area > 0)) return m;
  const double lx = cx / area, ly = cy / area;  // centroid relative to the first vertex
  m.area = area;
  m.cx = lx + sx;
  m.cy = ly + sy;
  // inertia is about the first vertex: move it to the centroid, then to the origin.
  m.inertia = inertia + area * (m.cx * m.cx + m.cy * m.cy - lx * lx - ly * ly);
  return m;
}

PieceMass circleMass(Vec2 c, float r) {
  PieceMass m;
  m.area = std::numbers::pi * r * r;
  m.cx = c.x;
  m.cy = c.y;
  // A disc has half r squared per unit mass about its own centre, and the distance of the centre
  // from the origin is added. Radius 1 at (2, 0) gives pi * (0.5 + 4).
  m.inertia = m.area * (0.5 * r * r + m.cx * m.cx + m.cy * m.cy);
  return m;
}

// ---- Slots ----

enum class ShapeKind { None, Circle, Polygon, Chain };

// One library fixture of a collider with the geometry it was made from.
struct Part {
  b2Fixture* fixture = nullptr;  // null for a stroke quad that could not make a piece
  ConvexPiece piece;             // polygon pieces only
  PieceMass mass;
};

// A collider's slot is reused after release, and only its generation carries over. The body field
// and the fixtures' user data hold plain indices, so they must be cleared or rewritten before the
// slot goes to another collider.
struct ColliderSlot {
  std::uint32_t generation = 1;
  bool alive = false;
  std::uint32_t body = 0;
  ShapeKind kind = ShapeKind::None;
  ColliderDef def;
  bool enabled = true;
  // Rises with each collider allocated, which slot indices do not because they are reused. Queries
  // use it to put the newer collider first when two tie.
  std::uint64_t serial = 0;
  // Stroke outlines keep their sides so that a new path can be compared with the old one.
  bool strokeForm = false;
  // Rung i joins minus[i] and plus[i], counted from the middle of the outline outwards. For a path
  // of six points rung 0 is points 2 and 3, and rung 2 is points 0 and 5, so a stroke that grows
  // adds points at both ends of the path and keeps its rung numbers.
  std::vector<Vec2> minus;
  std::vector<Vec2> plus;
  // A stroke being drawn already has its settled part as the pieces it will keep: the
  // first sealedParts parts cover rungs 0..sealedRung; they were decided from rungs below
  // sealedUpTo, and a change there starts the stroke over.
  std::size_t sealedRung = 0;
  std::size_t sealedParts = 0;
  std::size_t sealedUpTo = 0;
  std::vector<Part> parts;
};

// What the owner asked for is kept here apart from the library's body, because the library forgets
// or recomputes part of it when the type, the rotation lock or the fixtures change.
struct BodySlot {
  b2Body* body = nullptr;
  std::uint32_t generation = 1;
  bool alive = false;
  std::uint64_t user = 0;
  // Indices into the collider and joint slots. An index must leave these lists before its slot is
  // released, since computeMass() and massChanged() follow them without checking a generation.
  std::vector<std::uint32_t> colliders;
  std::vector<std::uint32_t> joints;
  std::optional<float> massOverride;
  std::optional<Vec2> centerOverride;
  // Applied again at the start of every step until it is set to 0. A body with a torque is also
  // kept from being frozen.
  float torque = 0;
  bool freezeX = false;
  bool freezeY = false;
  bool freezeRotation = false;
  // Ties the body to the ground body when an axis is locked. It is not a JointSlot, so it has no
  // id and does not appear in the joints list.
  b2Joint* freezeJoint = nullptr;
  // While frozen in a big heap the library's body is static; this is the type its owner set.
  b2BodyType frozenAs = b2_dynamicBody;
};

struct JointSlot {
  b2MouseJoint* joint = nullptr;
  std::uint32_t generation = 1;
  bool alive = false;
  std::uint32_t body = 0;
  // Tuning is stored independent of mass. refreshJoint() turns it into stiffness, damping and
  // force whenever the body's mass may have changed.
  float frequency = 0;
  float dampingRatio = 0;
  float maxForcePerMass = 0;
};

// Mass data in the library's convention (inertia about the body origin; 0 locks rotation).
struct MassData {
  float mass = 0;
  Vec2 center;
  float inertia = 0;
};

// One trigger touching one collider, with ids and user values copied at the time. An Exit can then
// still be reported with the right values after either collider has been removed and its slot
// reused.
struct Overlap {
  std::uint64_t triggerKey = 0;
  std::uint64_t otherKey = 0;
  ColliderId trigger;
  ColliderId other;
  std::uint64_t triggerUser = 0;
  std::uint64_t otherUser = 0;
};

// Puts the slot index in the high half and the generation in the low half, so keys sort by slot
// first. Index 2 with generation 1 gives 0x200000001.
std::uint64_t keyOf(ColliderId id) {
  return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

// Orders by trigger, then by the other collider. updateTriggers() walks two lists sorted this way
// in step, so both must use this same order.
bool overlapLess(const Overlap& a, const Overlap& b) {
  return a.triggerKey < b.triggerKey || (a.triggerKey == b.triggerKey && a.otherKey < b.otherKey);
}

// Lets a lambda serve as the library's query callback. Returning true continues the query and
// false would end it; the lambdas here always return true because they collect everything in the
// box.
template <class F>
class QueryCallback final : public b2QueryCallback {
 public:
  explicit QueryCallback(F f) : f_(std::move(f)) {}
  bool ReportFixture(b2Fixture* fixture) override { return f_(fixture); }

 private:
  F f_;
};

// Each fixture carries the index of its collider slot from createFixture(), so a callback can get
// from a library object back to our own record.
std::uint32_t colliderIndex(const b2Fixture* f) {
  // The library has no const accessor for the user data.
  return static_cast<std::uint32_t>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

}  // namespace

// ---- World internals ----

struct World::Impl {
  // Decides contacts from the collider flags and the layer matrix.
  class Filter final : public b2ContactFilter {
   public:
    explicit Filter(const Impl& impl) : impl_(impl) {}
    // The library asks this when it considers a contact and again after a refilter. A change to
    // the enabled flag, a layer or the matrix must therefore be followed by refilter(), or
    // existing contacts keep the old answer.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      return impl_.interact(impl_.colliders[colliderIndex(a)], impl_.colliders[colliderIndex(b)]);
    }

   private:
    const Impl& impl_;
  };

  // Continuous collision only where it matters: once the solver has moved a body, its
  // contacts with static pieces skip the library's time-of-impact pass when the body
  // travels less than kCalmTravel this step (no point of it moves farther), so nothing it
  // touches can be crossed. Bullets, and everything faster, keep it; so do small pieces
  // (glass shards, pebbles: no point farther than kCalmReach from their centre), which
  // scatter differently without it, and pieces held by a joint (a hinged trapdoor pressed
  // against its stop is held there by that pass, and levels are built on both). The
  // contacts are enabled again as soon as the step is over.
  class CalmContacts final : public b2ContactListener {
   public:
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
      // The freezer is told about every solved contact before the filters below, which leave the
      // loop early for bodies that are of no interest here.
      if (freezer != nullptr) freezer->noteImpulse(*contact, *impulse);
      for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()}) {
        b2Body* b = f->GetBody();
        if (b->GetType() != b2_dynamicBody || b->IsBullet() || b->GetJointList() != nullptr)
          continue;
        const auto i = static_cast<std::uint32_t>(b->GetUserData().pointer);
        // Grows on demand and fills with 0, which differs from the stamp because that starts at 1.
        // A slot seen for the first time is therefore not taken for one already handled.
        if (i >= seen.size()) seen.resize(i + 1, 0);
        // A body is reported once for each of its contacts, but one look covers its whole contact
        // list. The stamp changes after every step, which clears the marks without touching the
        // array.
        if (seen[i] == stamp) continue;
        seen[i] = stamp;
        if (!calm(*b)) continue;
        for (b2ContactEdge* e = b->GetContactList(); e != nullptr; e = e->next) {
          b2Contact* c = e->contact;
          // A contact that is already disabled is passed over, so restore() enables only those
          // switched off here and the list holds no contact twice.
          if (e->other->GetType() != b2_staticBody || !c->IsEnabled()) continue;
          c->SetEnabled(false);
          calmed.push_back(c);
        }
      }
    }
    // After the step: every contact as the library left it.
    void restore() {
      // Must run before anything can destroy a contact, because the list holds raw pointers into
      // the library. step() calls it directly after the library's own step.
      for (b2Contact* c : calmed) c->SetEnabled(true);
      calmed.clear();
      ++stamp;
    }
    static constexpr float kCalmTravel = 0.01f;
    static constexpr float kCalmReach = 0.2f;
    // The step length that calm() uses to turn speed into distance, so step() sets it before the
    // library runs.
    float dt = 0;
    HeapFreezer* freezer = nullptr;

   private:
    // Finds the farthest point of the body from its centre of mass, then bounds how far that point
    // can travel. With a reach of 0.5, speed 0.5, spin 0.1 and a step of 1/60 the travel is 0.55 /
    // 60, about 0.009, which is under the limit; at speed 1 it would be over it.
    bool calm(const b2Body& b) const {
      const b2Vec2 c = b.GetWorldCenter();
      const b2Transform& xf = b.GetTransform();
      float reach = 0;
      for (const b2Fixture* f = b.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_polygon) {
          const auto* p = static_cast<const b2PolygonShape*>(shape);
          for (int k = 0; k < p->m_count; ++k) {
            reach = std::max(reach, (b2Mul(xf, p->m_vertices[k]) - c).Length());
          }
        } else if (shape->GetType() == b2Shape::e_circle) {
          const auto* ci = static_cast<const b2CircleShape*>(shape);
          reach = std::max(reach, (b2Mul(xf, ci->m_p) - c).Length() + ci->m_radius);
        } else {
          // A body with an edge shape is not measured and counts as not calm, so its contacts keep
          // the time-of-impact pass.
          return false;
        }
      }
      const float travel =
          (b.GetLinearVelocity().Length() + std::fabs(b.GetAngularVelocity()) * reach) * dt;
      return reach >= kCalmReach && travel <= kCalmTravel;
    }
    std::vector<b2Contact*> calmed;
    std::vector<std::uint32_t> seen;
    std::uint32_t stamp = 1;
  };

  // The filter and the listener are declared before the world that holds pointers to them. Members
  // are destroyed in reverse order, so the world goes first.
  Filter filter{*this};
  CalmContacts calm;
  std::unique_ptr<b2World> world;
  b2Body* ground = nullptr;
  // Slots are addressed by index because these vectors grow. A reference or pointer to a slot does
  // not survive the creation of another slot of the same kind.
  std::vector<BodySlot> bodies;
  std::vector<std::uint32_t> freeBodies;
  std::vector<ColliderSlot> colliders;
  std::vector<std::uint32_t> freeColliders;
  std::vector<JointSlot> joints;
  std::vector<std::uint32_t> freeJoints;
  // Bit b of row a says whether layers a and b interact. The matrix is kept symmetric, so it does
  // not matter which of two fixtures the library names first.
  std::array<std::uint32_t, kLayerCount> layerMatrix{};
  std::uint64_t nextSerial = 1;
  // Generation of slots made from now on: a world started afresh begins above every
  // generation it handed out before, so that no id from before names a new slot.
  std::uint32_t firstGeneration = 1;
  std::size_t liveBodies = 0;
  // Calls made while the library was locked, in the order they came. Each holds ids and not
  // pointers, so one whose target is gone by then finds no slot and does nothing.
  std::vector<std::function<void()>> pending;
  std::vector<Overlap> overlaps;  // sorted by overlapLess
  std::vector<TriggerEvent> events;
  RestKeeper rest;
  ContactMemory memory;
  // The hooks give the freezer access to the slots without knowing them: which slot a body has,
  // whether it may freeze, how to freeze it and how to thaw it.
  HeapFreezer freezer{HeapFreezer::Hooks{[](const b2Body& body) { return slotOf(body); },
                                         [this](const b2Body& body) {
                                           const BodySlot& b = bodies[slotOf(body)];
                                           // Only a body that nothing here drives or constrains
                                           // may freeze. A torque, a joint, a locked axis or
                                           // rotation, bullet mode, a ban on sleeping or an
                                           // unusual gravity scale each rule it out.
                                           return b.torque == 0 && b.joints.empty() &&
                                                  b.freezeJoint == nullptr && !b.freezeRotation &&
                                                  !body.IsBullet() && body.IsSleepingAllowed() &&
                                                  body.GetGravityScale() == 1.0f;
                                         },
                                         [this](std::uint32_t i) {
                                           BodySlot& b = bodies[i];
                                           // The type must be recorded before the switch to static
                                           // overwrites it, since type() and the thaw hook read it
                                           // back. Contacts are saved first too, because changing
                                           // the type makes the library destroy them.
                                           b.frozenAs = b.body->GetType();
                                           memory.save(*b.body);
                                           b.body->SetType(b2_staticBody);
                                         },
                                         [this](std::uint32_t i) {
                                           BodySlot& b = bodies[i];
                                           // The owner may have set a frozen body to static in the
                                           // meantime. It then already has the wanted type, and
                                           // there is nothing to switch, weigh or wake.
                                           if (b.body->GetType() == b.frozenAs) return;
                                           memory.save(*b.body);
                                           b.body->SetType(b.frozenAs);
                                           // The library recomputes mass on a type change from
                                           // fixtures whose density is 0, so our own mass data has
                                           // to be put back before the body moves again.
                                           massChanged(b);
                                           b.body->SetAwake(true);
                                         }}};

  // The slot a library body is known by.
  static std::uint32_t slotOf(const b2Body& body) {
    // The library has no const accessor for the user data.
    return static_cast<std::uint32_t>(const_cast<b2Body&>(body).GetUserData().pointer);
  }

  // Every layer collides with every other until told otherwise. The world keeps the addresses of
  // the filter and listener members, so an Impl must stay where it was built, which is why it
  // lives behind a pointer.
  explicit Impl(Vec2 gravity) : world(std::make_unique<b2World>(toB2(gravity))) {
    layerMatrix.fill(0xffffffffu);
    world->SetContactFilter(&filter);
    calm.freezer = &freezer;
    world->SetContactListener(&calm);
    b2BodyDef def;
    def.type = b2_staticBody;
    // A static body without fixtures that serves as the fixed end of target joints and axis locks.
    // It has no slot and is not counted among the live bodies.
    ground = world->CreateBody(&def);
  }

  // Queues f for after the step when the library is inside one; true when queued.
  template <class F>
  bool deferIfLocked(F&& f) {
    // The world is locked while the library steps. The queued lambda calls the same method again
    // later, so it must hold its arguments by value and must not refer to the caller's data.
    if (!world->IsLocked()) return false;
    pending.emplace_back(std::forward<F>(f));
    return true;
  }

  bool interact(const ColliderSlot& a, const ColliderSlot& b) const {
    // Both colliders must be enabled, and a single look in the matrix is enough because it is
    // symmetric. Whether either is a trigger plays no part: triggers follow the same layer rules.
    return a.enabled && b.enabled && (layerMatrix[a.def.layer] >> b.def.layer & 1u) != 0;
  }

  // An id is good only while its slot exists, is alive and has the same generation. An old id for
  // a reused slot therefore yields null and does not reach the new occupant.
  BodySlot* bodySlot(BodyId id) {
    if (id.index >= bodies.size()) return nullptr;
    BodySlot& s = bodies[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
  }
  const BodySlot* bodySlot(BodyId id) const { return const_cast<Impl*>(this)->bodySlot(id); }
  bool frozen(const BodySlot& b) const { return freezer.frozen(slotOf(*b.body)); }
  // The slot of a body about to be changed: a frozen body thaws first.
  BodySlot* liveBody(BodyId id) {
    BodySlot* b = bodySlot(id);
    // Thawing comes before the caller checks its other arguments, so a setter given an unusable
    // value still wakes a frozen body from the heap.
    if (b != nullptr) freezer.thaw(id.index);
    return b;
  }

  ColliderSlot* colliderSlot(ColliderId id) {
    if (id.index >= colliders.size()) return nullptr;
    ColliderSlot& s = colliders[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
  }
  const ColliderSlot* colliderSlot(ColliderId id) const {
    return const_cast<Impl*>(this)->colliderSlot(id);
  }
  // The slot of a collider about to be changed: its body thaws first if frozen.
  ColliderSlot* liveCollider(ColliderId id) {
    ColliderSlot* c = colliderSlot(id);
    if (c != nullptr) freezer.thaw(c->body);
    return c;
  }
  // The slot of a collider about to change shape, go, or stop colliding with some of what it
  // touches: what rests frozen on its body thaws too, or a heap would hang on nothing.
  ColliderSlot* loosenedCollider(ColliderId id) {
    ColliderSlot* c = colliderSlot(id);
    if (c != nullptr) freezer.loosen(c->body);
    return c;
  }

  JointSlot* jointSlot(JointId id) {
    if (id.index >= joints.size()) return nullptr;
    JointSlot& s = joints[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
  }

  ColliderId idOf(std::uint32_t index) const { return {index, colliders[index].generation}; }

  // ---- Mass ----

  MassData computeMass(const BodySlot& b) const {
    // Adds up area, first moment and inertia of the parts weighted by density, about the body
    // origin and in double. The owner's mass and centre are applied afterwards, so they can be
    // dropped again without losing what the shapes say.
    double m = 0, mx = 0, my = 0, inertia = 0;
    for (std::uint32_t ci : b.colliders) {
      const ColliderSlot& c = colliders[ci];
      const double rho = c.def.density;
      // Disabled colliders weigh nothing. Triggers do count if they have a density, since only the
      // enabled flag and the density are looked at.
      if (!c.enabled || rho <= 0) continue;
      for (const Part& p : c.parts) {
        if (p.fixture == nullptr) continue;
        m += rho * p.mass.area;
        mx += rho * p.mass.area * p.mass.cx;
        my += rho * p.mass.area * p.mass.cy;
        inertia += rho * p.mass.inertia;
      }
    }
    double cx = m > 0 ? mx / m : 0;
    double cy = m > 0 ? my / m : 0;
    // Takes out the share that comes from the centre's distance to the origin, leaving inertia
    // about the centre of mass. Rounding can push a tiny value below zero, hence the floor at 0.
    double central = m > 0 ? std::max(0.0, inertia - m * (cx * cx + cy * cy)) : 0;
    double mass = m;
    if (b.massOverride) {
      // An owner's mass scales the inertia in proportion: shapes of mass 2 with inertia 0.4 and an
      // override of 6 give 1.2. Without any shape mass the disc stands in, so an override of 4
      // gives 4 * 0.03125 = 0.125.
      central = m > 0 ? central * (*b.massOverride / m) : *b.massOverride * kFallbackInertiaPerMass;
      mass = *b.massOverride;
    }
    if (b.centerOverride) {
      // Only the centre moves here. The central inertia stays as computed, and the new distance to
      // the origin enters through base below.
      cx = b.centerOverride->x;
      cy = b.centerOverride->y;
    }
    MassData out;
    out.center = {static_cast<float>(cx), static_cast<float>(cy)};
    if (!(mass > 0)) return out;  // the library then uses mass 1 and no rotation
    out.mass = static_cast<float>(mass);
    // The library subtracts m|c|^2 from the inertia in single precision and stops the process
    // unless something positive is left: make sure it is, with room to spare.
    const float cc = out.center.x * out.center.x + out.center.y * out.center.y;
    const float base = out.mass * cc;
    float extra = static_cast<float>(std::max(central, 1e-9 * mass));
    float total = base + extra;
    // Doubles the added part until it survives single-precision rounding. With mass 1, the centre
    // 100 away and a central inertia of 0.001, base is 10000 and about 0.01 must remain, so four
    // doublings to 0.016 are needed. The limit of 64 rounds ends the loop for values that never
    // get there.
    for (int i = 0; i < 64 && !(total - out.mass * cc > 1e-6f * total); ++i) {
      extra *= 2;
      total = base + extra;
    }
    // If no usable inertia was found, 0 is passed on and the body does not rotate, which avoids
    // the library's assertion.
    out.inertia = std::isfinite(total) && total - out.mass * cc > 1e-6f * total ? total : 0.0f;
    return out;
  }

  // Brings the library's body in line with our mass data, joints and constraints. Called after
  // anything that can change the mass or that makes the library recompute it.
  void massChanged(BodySlot& b) {
    // Static and kinematic bodies have no mass in the library. Their joints and axis locks are
    // still refreshed below.
    if (b.body->GetType() == b2_dynamicBody) {
      const MassData md = computeMass(b);
      b2MassData data;
      data.mass = md.mass;
      data.center = toB2(md.center);
      data.I = md.inertia;
      b.body->SetMassData(&data);
    }
    // Joints come after the mass because refreshJoint() reads it back from the library, and the
    // axis lock is placed at the centre of mass that was just set.
    for (std::uint32_t j : b.joints) refreshJoint(joints[j]);
    if (b.freezeX || b.freezeY) placeFreezeJoint(b);
  }

  // Stiffness is m * omega^2 and damping 2 * m * ratio * omega, so the feel of the joint does not
  // depend on the mass. Mass 2 at 0.5 Hz gives omega = pi, a stiffness near 19.7 and, with a ratio
  // of 0.7, damping near 8.8.
  void refreshJoint(JointSlot& j) {
    const float mass = bodies[j.body].body->GetMass();
    const float omega = 2.0f * std::numbers::pi_v<float> * j.frequency;
    j.joint->SetStiffness(mass * omega * omega);
    j.joint->SetDamping(2.0f * mass * j.dampingRatio * omega);
    j.joint->SetMaxForce(j.maxForcePerMass * mass);
  }

  void placeFreezeJoint(BodySlot& b) {
    // The joint is always rebuilt, because its anchor is fixed at creation. Keeping the old one
    // after the centre or the position changed would pull the body back to where it was.
    if (b.freezeJoint != nullptr) {
      world->DestroyJoint(b.freezeJoint);
      b.freezeJoint = nullptr;
    }
    const b2Vec2 anchor = b.body->GetWorldCenter();
    // With both axes locked a revolute joint pins the centre of mass and still lets the body turn.
    // Rotation is locked separately through the library's own flag.
    if (b.freezeX && b.freezeY) {
      b2RevoluteJointDef def;
      def.Initialize(ground, b.body, anchor);
      b.freezeJoint = world->CreateJoint(&def);
    } else if (b.freezeX || b.freezeY) {
      // A wheel joint without a spring keeps the anchor on a line and leaves rotation free.
      b2WheelJointDef def;
      // The axis is the direction that stays free: locking x leaves the line along y, and locking
      // y leaves the line along x.
      def.Initialize(ground, b.body, anchor, b.freezeX ? b2Vec2(0, 1) : b2Vec2(1, 0));
      def.stiffness = 0;
      def.damping = 0;
      b.freezeJoint = world->CreateJoint(&def);
    }
  }

  // ---- Colliders ----

  std::uint32_t allocateCollider(std::uint32_t bodyIndex, const ColliderDef& def) {
    std::uint32_t index;
    if (!freeColliders.empty()) {
      index = freeColliders.back();
      freeColliders.pop_back();
    } else {
      index = static_cast<std::uint32_t>(colliders.size());
      // Growing the vector can move all slots, so a ColliderSlot reference taken before this call
      // must not be used after it.
      colliders.emplace_back().generation = firstGeneration;
    }
    ColliderSlot& c = colliders[index];
    const std::uint32_t generation = c.generation;
    // Everything from the previous occupant is reset except the generation, which was already
    // raised when the slot was released.
    c = ColliderSlot{};
    c.generation = generation;
    c.alive = true;
    c.body = bodyIndex;
    c.def = sanitize(def);
    c.serial = nextSerial++;
    bodies[bodyIndex].colliders.push_back(index);
    return index;
  }

  // Raising the generation here makes old ids fail at once and not only when the slot is reused.
  // The fixtures and the body's list are not touched: the caller deals with the fixtures and
  // removes the index, or destroys the whole body.
  void releaseCollider(std::uint32_t index) {
    ColliderSlot& c = colliders[index];
    const std::uint32_t generation = nextGeneration(c.generation);
    c = ColliderSlot{};
    c.generation = generation;
    freeColliders.push_back(index);
  }

  // The library clones the shape, so callers may pass one from the stack. A new fixture takes its
  // material and trigger flag from the stored definition, which is why rebuilding a shape keeps
  // earlier changes to them.
  b2Fixture* createFixture(ColliderSlot& c, std::uint32_t index, const b2Shape& shape) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 0;  // our own mass computation is the only one: see massChanged()
    fd.friction = c.def.material.friction;
    fd.restitution = c.def.material.restitution;
    fd.isSensor = c.def.trigger;
    fd.userData.pointer = index;
    return bodies[c.body].body->CreateFixture(&fd);
  }

  Part polygonPart(ColliderSlot& c, std::uint32_t index, const ConvexPiece& piece) {
    b2PolygonShape shape;
    b2Vec2 pts[kMaxPieceVertices];
    for (int i = 0; i < piece.count; ++i) pts[i] = toB2(piece.points[i]);
    shape.Set(pts, piece.count);
    Part part;
    // The piece is kept exactly as given, because the library builds its own hull from the points
    // and may start it at another corner. Later comparisons need the original.
    part.piece = piece;
    part.mass = polygonMass(piece);
    part.fixture = createFixture(c, index, shape);
    return part;
  }

  void destroyPart(ColliderSlot& c, Part& p) {
    // The contact memory is told while the fixture still exists, since afterwards its pointer
    // would no longer name anything.
    if (p.fixture != nullptr && !memory.empty()) memory.forget(p.fixture);
    if (p.fixture != nullptr) bodies[c.body].body->DestroyFixture(p.fixture);
    // The part stays in the list with a null fixture, and the caller decides whether to drop or
    // replace it. Loops over the parts therefore check for null.
    p.fixture = nullptr;
  }

  // Returns the collider to having no shape while leaving its definition, enabled flag and serial
  // alone, so it stays the same collider to its owner.
  void clearParts(ColliderSlot& c) {
    // Newest fixtures sit at the front of the library's list: remove them first.
    for (std::size_t i = c.parts.size(); i-- > 0;) destroyPart(c, c.parts[i]);
    c.parts.clear();
    c.minus.clear();
    c.plus.clear();
    c.strokeForm = false;
    c.sealedRung = c.sealedParts = c.sealedUpTo = 0;
    c.kind = ShapeKind::None;
  }

  void setCircleShape(ColliderSlot& c, std::uint32_t index, Vec2 center, float radius) {
    clearParts(c);
    // The kind is set even when the values below are rejected. The collider then stays alive under
    // its id with no fixture, and a later valid call gives it a shape.
    c.kind = ShapeKind::Circle;
    if (usableLocal(center) && std::isfinite(radius) && radius >= kWeldDistance &&
        radius <= kMaxShapeCoordinate) {
      b2CircleShape shape;
      shape.m_p = toB2(center);
      shape.m_radius = radius;
      Part part;
      part.mass = circleMass(center, radius);
      part.fixture = createFixture(c, index, shape);
      c.parts.push_back(part);
    }
  }

  // Gives the collider exactly `pieces`, keeping the fixtures of pieces it already has.
  void replacePieces(ColliderSlot& c, std::uint32_t index, const std::vector<ConvexPiece>& pieces) {
    // Stroke parts can include empty entries and sealed runs, so a stroke is cleared and not
    // matched. compactStroke() turns the flag off first to get the matching.
    if (c.kind != ShapeKind::Polygon || c.strokeForm) clearParts(c);
    c.kind = ShapeKind::Polygon;
    std::vector<Part> old = std::move(c.parts);
    c.parts.clear();
    // A multimap, because the same piece can occur more than once. The used flags make each old
    // fixture serve at most one new piece.
    std::unordered_multimap<std::uint64_t, std::size_t> byHash;
    byHash.reserve(old.size());
    for (std::size_t i = 0; i < old.size(); ++i) byHash.emplace(hashPiece(old[i].piece), i);
    std::vector<bool> used(old.size(), false);
    std::vector<std::ptrdiff_t> match(pieces.size(), -1);
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      const auto [first, last] = byHash.equal_range(hashPiece(pieces[p]));
      for (auto it = first; it != last; ++it) {
        if (!used[it->second] && old[it->second].piece.sameAs(pieces[p])) {
          used[it->second] = true;
          match[p] = static_cast<std::ptrdiff_t>(it->second);
          break;
        }
      }
    }
    // What found no match goes before new fixtures are made, newest first because the library's
    // list starts with the newest.
    for (std::size_t i = old.size(); i-- > 0;) {
      if (!used[i]) destroyPart(c, old[i]);
    }
    c.parts.reserve(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      // Parts follow the order of the new pieces, whether reused or fresh. compactStroke() reads
      // parts by position, so the order carries meaning.
      if (match[p] >= 0) {
        c.parts.push_back(old[static_cast<std::size_t>(match[p])]);
      } else {
        c.parts.push_back(polygonPart(c, index, pieces[p]));
      }
    }
  }

  // Stroke outline: the settled part as the pieces it will keep, the rest one quad per
  // segment, rebuilt only from the first rung that changed.
  void updateStroke(ColliderSlot& c, std::uint32_t index, std::span<const Vec2> path) {
    // The path runs along one side and back along the other, so half its points are the rungs. The
    // middle pair, path[k - 1] and path[k], is rung 0.
    const std::size_t k = path.size() / 2;
    std::size_t same = 0;  // leading rungs equal to the old path's
    if (c.kind == ShapeKind::Polygon && c.strokeForm) {
      const std::size_t shared = std::min(k, c.minus.size());
      while (same < shared && sameBits(path[k - 1 - same], c.minus[same]) &&
             sameBits(path[k + same], c.plus[same])) {
        ++same;
      }
      // Also true when the path got shorter than the part the pieces were decided from. Nothing
      // sealed can be kept then, and the stroke is built from its first rung.
      if (c.sealedParts > 0 && same < c.sealedUpTo) {
        clearParts(c);  // a rung the settled pieces were decided from has changed
        same = 0;
      }
    } else {
      clearParts(c);
    }
    // Tail quads: segment s (from sealedRung on) is parts[sealedParts + s - sealedRung].
    const std::size_t firstChanged = std::max(same > 0 ? same - 1 : 0, c.sealedRung);
    // Segment s needs rungs s and s + 1, so the last quad that can stay ends on the last equal
    // rung. Say rung 4 is sealed as one part and the stroke had 8 rungs, so segments 4 to 6 are
    // parts 1 to 3. With a ninth rung added, same is 8, firstChanged 7 and keep 1 + 3 = 4, and
    // only segment 7 is built.
    const std::size_t keep =
        std::min(c.sealedParts + (firstChanged - c.sealedRung), c.parts.size());
    for (std::size_t i = c.parts.size(); i-- > keep;) destroyPart(c, c.parts[i]);
    c.parts.resize(keep);
    c.minus.resize(k);
    c.plus.resize(k);
    for (std::size_t i = same; i < k; ++i) {
      c.minus[i] = path[k - 1 - i];
      c.plus[i] = path[k + i];
    }
    for (std::size_t i = c.sealedRung + (keep - c.sealedParts); i + 1 < k; ++i) {
      if (auto quad = strokeQuad(path, i)) {
        c.parts.push_back(polygonPart(c, index, *quad));
      } else {
        // A segment without a usable quad still gets an entry. The position in the list stands for
        // the segment number, and skipping it would shift all later ones.
        c.parts.emplace_back();
      }
    }
    c.kind = ShapeKind::Polygon;
    c.strokeForm = true;
    // Runs last, because it needs the sides and the tail quads to be complete and replaces some of
    // those quads.
    sealSettled(c, index);
  }

  // Taken from the first rung of the whole stroke, also when only a later stretch is being cut.
  // Sealing and finishing must use the same tolerance, or the sealed pieces would differ from
  // those of the finished stroke.
  static float toleranceOf(const ColliderSlot& c) {
    if (c.minus.empty()) return 0.0f;
    const float t = strokeTolerance(c.minus[0], c.plus[0]);
    return std::isfinite(t) ? t : 0.0f;
  }

  // Turns the quads of a stroke's settled part (rungs that a longer stroke keeps: all but
  // the last two) into the pieces the finished stroke will have, so that finishing it
  // replaces only its last few quads.
  void sealSettled(ColliderSlot& c, std::uint32_t index) {
    const std::size_t k = c.minus.size();
    const std::size_t finalRungs = k >= 2 ? k - 2 : 0;
    // At least two rungs past the sealed end are needed to form a segment, so short strokes leave
    // here.
    if (finalRungs <= c.sealedRung + 1) return;
    std::size_t end = 0;
    // The spans start at the sealed rung, so the rung count passed in and the end that comes back
    // are both relative to it.
    const std::vector<ConvexPiece> pieces =
        settledStrokePieces(std::span<const Vec2>(c.minus).subspan(c.sealedRung),
                            std::span<const Vec2>(c.plus).subspan(c.sealedRung),
                            finalRungs - c.sealedRung, toleranceOf(c), end);
    if (pieces.empty() || end == 0) return;
    const std::size_t from = c.sealedParts;
    // One tail part stands for one segment, so the first end entries of the tail are exactly those
    // the new pieces cover. With 1 sealed part, end = 6 and 2 pieces, parts 1 to 6 give way to 2,
    // and 3 parts are then sealed.
    const std::size_t to = std::min(from + end, c.parts.size());
    for (std::size_t i = to; i-- > from;) destroyPart(c, c.parts[i]);
    std::vector<Part> parts;
    parts.reserve(c.parts.size() - (to - from) + pieces.size());
    // The list is put together again in order: sealed parts, new pieces, remaining quads.
    // updateStroke() finds a segment's quad by this layout.
    for (std::size_t i = 0; i < from; ++i) parts.push_back(c.parts[i]);
    for (const ConvexPiece& piece : pieces) parts.push_back(polygonPart(c, index, piece));
    for (std::size_t i = to; i < c.parts.size(); ++i) parts.push_back(c.parts[i]);
    c.parts = std::move(parts);
    c.sealedParts += pieces.size();
    c.sealedRung += end;
    // This lies beyond sealedRung, because the simplification looked at later rungs before it
    // settled on the end of the last piece. A change to one of those could give another result.
    c.sealedUpTo = finalRungs;
  }

  void setPolygonShape(ColliderSlot& c, std::uint32_t index, std::span<const Vec2> path) {
    // A stroke needs two rungs of two points each. A path with an odd count or fewer than four
    // points is treated as a plain outline, even when the definition asks for a stroke.
    const bool even = path.size() >= 4 && path.size() % 2 == 0;
    bool stroke = false;
    if (c.def.pathForm == PathForm::Stroke) {
      stroke = even;
    } else if (c.def.pathForm == PathForm::Auto && even) {
      // A stroke being drawn stays one while its first rung is kept, even through a sharp
      // turn that the shape test alone would not call a stroke.
      const std::size_t k = path.size() / 2;
      // Only the first rung is compared, which is cheap and enough to recognise the same stroke.
      // Changes further along are found by updateStroke().
      const bool extends = c.kind == ShapeKind::Polygon && c.strokeForm && !c.minus.empty() &&
                           sameBits(path[k - 1], c.minus[0]) && sameBits(path[k], c.plus[0]);
      stroke = extends || isStrokeOutline(path);
    }
    if (stroke) {
      updateStroke(c, index, path);
    } else {
      // A plain outline is cut into convex pieces, and those the collider already has keep their
      // fixtures. If the collider was a stroke until now, replacePieces() clears it first.
      replacePieces(c, index, decomposeOutline(path));
    }
  }

  void setBoxShape(ColliderSlot& c, std::uint32_t index, Vec2 center, Vec2 half, float angle) {
    std::vector<ConvexPiece> pieces;
    if (isFinite(center) && isFinite(half) && std::isfinite(angle)) {
      // Negative half sizes are accepted by their absolute value, which also keeps the corners
      // counterclockwise.
      const float hx = std::fabs(half.x), hy = std::fabs(half.y);
      const float cs = std::cos(angle), sn = std::sin(angle);
      const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      Vec2 pts[4];
      for (int i = 0; i < 4; ++i) {
        const Vec2 v = corners[i];
        // Turns the corner about the box centre and then moves it. At a quarter turn cs is 0 and
        // sn is 1, so the corner (hx, -hy) lands at (hy, hx) from the centre.
        pts[i] = center + Vec2{cs * v.x - sn * v.y, sn * v.x + cs * v.y};
      }
      if (auto piece = makeConvexPiece(pts)) pieces.push_back(*piece);
    }
    // Reached with an empty list too when a value is not finite or no piece can be made. The old
    // shape is then removed and the collider lives on without one.
    replacePieces(c, index, pieces);
  }

  void setChainShape(ColliderSlot& c, std::uint32_t index, std::span<const Vec2> points) {
    clearParts(c);
    c.kind = ShapeKind::Chain;
    // Each pair of neighbouring points becomes a fixture of its own, so four points give three
    // edges and fewer than two give none. These parts keep the default mass of zero, so a chain
    // adds no weight whatever its density.
    const std::vector<Vec2> pts = cleanChain(points);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      b2EdgeShape shape;
      shape.SetTwoSided(toB2(pts[i]), toB2(pts[i + 1]));
      Part part;
      part.fixture = createFixture(c, index, shape);
      c.parts.push_back(part);
    }
  }

  void refilter(ColliderSlot& c) {
    for (Part& p : c.parts) {
      // Makes the library ask the contact filter again for this fixture's contacts and look for
      // new pairs, so the slot must already hold the new values.
      if (p.fixture != nullptr) p.fixture->Refilter();
    }
  }

  // ---- Queries ----

  struct Hit {
    std::uint32_t index;
    int priority;
    std::uint64_t serial;
  };

  // Returns each collider at the point once. Triggers are included, chains are not because an edge
  // contains no points, and the mask picks layers directly without the layer matrix.
  std::vector<Hit> hitsAt(Vec2 p, std::uint32_t mask) const {
    std::vector<Hit> hits;
    if (!isFinite(p)) return hits;
    const b2Vec2 point = toB2(p);
    b2AABB box;
    // The tiny box only finds candidates in the library's tree, whose boxes are larger than the
    // shapes. TestPoint() below gives the exact answer.
    box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
    box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
    QueryCallback query([&](b2Fixture* f) {
      const std::uint32_t ci = colliderIndex(f);
      const ColliderSlot& c = colliders[ci];
      if (!c.enabled || ((mask >> c.def.layer) & 1u) == 0) return true;
      // A collider can have many fixtures, and one of them containing the point is enough.
      for (const Hit& h : hits) {
        if (h.index == ci) return true;
      }
      if (f->TestPoint(point)) hits.push_back({ci, c.def.queryPriority, c.serial});
      return true;
    });
    world->QueryAABB(&query, box);
    // Higher priority comes first and, among equals, the collider made later. Serials are unique,
    // so the order does not depend on how the tree reports the fixtures.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
      return a.priority > b.priority || (a.priority == b.priority && a.serial > b.serial);
    });
    return hits;
  }

  struct CircleHit {
    std::uint32_t index;
    float depth;
    std::uint64_t serial;
  };

  // Unlike hitsAt(), this leaves triggers out and goes by the layer matrix, as a body on the given
  // layer would. A radius that is not positive or a layer out of range gives no hits.
  std::vector<CircleHit> circleHits(Vec2 centre, float radius, int layer) const {
    std::vector<CircleHit> hits;
    if (!isFinite(centre) || !(radius > 0.0f) || !(radius <= kMaxShapeCoordinate) || layer < 0 ||
        layer >= kLayerCount)
      return hits;
    b2CircleShape point;  // the centre alone: distances are measured from it
    point.m_radius = 0.0f;
    point.m_p = toB2(centre);
    b2AABB box;
    box.lowerBound = {centre.x - radius, centre.y - radius};
    box.upperBound = {centre.x + radius, centre.y + radius};
    b2Transform identity;
    identity.SetIdentity();
    QueryCallback query([&](b2Fixture* f) {
      const std::uint32_t ci = colliderIndex(f);
      const ColliderSlot& c = colliders[ci];
      if (!c.enabled || c.def.trigger || (layerMatrix[layer] >> c.def.layer & 1u) == 0) return true;
      const b2Shape* shape = f->GetShape();
      float depth = -1.0f;
      for (int32 child = 0; child < shape->GetChildCount(); ++child) {
        b2DistanceInput in;
        in.proxyA.Set(&point, 0);
        in.proxyB.Set(shape, child);
        in.transformA = identity;
        in.transformB = f->GetBody()->GetTransform();
        in.useRadii = true;
        b2SimplexCache cache;
        cache.count = 0;
        b2DistanceOutput out;
        b2Distance(&out, &cache, &in);
        // The depth is how far the circle reaches past the nearest point of the shape: radius 1
        // with a shape 0.4 from the centre gives 0.6. If the centre lies inside the shape the
        // distance is 0, so the depth does not exceed the radius.
        depth = std::max(depth, radius - out.distance);
      }
      if (!(depth > 0.0f)) return true;
      // A collider of several fixtures is listed once with its deepest overlap.
      for (CircleHit& h : hits) {
        if (h.index == ci) {
          h.depth = std::max(h.depth, depth);
          return true;
        }
      }
      hits.push_back({ci, depth, c.serial});
      return true;
    });
    world->QueryAABB(&query, box);
    // Deepest first, with the newer collider ahead on equal depth so that the result is
    // repeatable.
    std::sort(hits.begin(), hits.end(), [](const CircleHit& a, const CircleHit& b) {
      return a.depth > b.depth || (a.depth == b.depth && a.serial > b.serial);
    });
    return hits;
  }

  // ---- Triggers ----

  void addOverlap(std::vector<Overlap>& out, std::uint32_t trigger, std::uint32_t other) const {
    // The user values are copied now and not looked up later, because the slot may belong to
    // another collider by the time an Exit is sent.
    Overlap o;
    o.trigger = idOf(trigger);
    o.other = idOf(other);
    o.triggerKey = keyOf(o.trigger);
    o.otherKey = keyOf(o.other);
    o.triggerUser = colliders[trigger].def.user;
    o.otherUser = colliders[other].def.user;
    out.push_back(o);
  }

  // Every (trigger, other) collider pair overlapping now.
  std::vector<Overlap> currentOverlaps() const {
    std::vector<Overlap> now;
    std::unordered_set<std::uint64_t> confirmed;
    // Puts the smaller index first, so a pair has one key whichever way round the library reports
    // it.
    auto pairKey = [](std::uint32_t a, std::uint32_t b) {
      if (a > b) std::swap(a, b);
      return (static_cast<std::uint64_t>(a) << 32) | b;
    };
    // Pairs the library tracks (at least one body dynamic). The overlap is tested here on the
    // current positions, so that a touch shows in the step it happens and sleeping bodies count.
    for (const b2Contact* ct = world->GetContactList(); ct != nullptr; ct = ct->GetNext()) {
      const b2Fixture* fa = ct->GetFixtureA();
      const b2Fixture* fb = ct->GetFixtureB();
      if (!fa->IsSensor() && !fb->IsSensor()) continue;
      const std::uint32_t ia = colliderIndex(fa);
      const std::uint32_t ib = colliderIndex(fb);
      const ColliderSlot& ca = colliders[ia];
      const ColliderSlot& cb = colliders[ib];
      if (!interact(ca, cb)) continue;
      const std::uint64_t key = pairKey(ia, ib);
      // Two colliders made of many fixtures can have many contacts. Once one overlap is confirmed
      // the others need no shape test.
      if (confirmed.contains(key)) continue;
      if (!b2TestOverlap(fa->GetShape(), ct->GetChildIndexA(), fb->GetShape(), ct->GetChildIndexB(),
                         fa->GetBody()->GetTransform(), fb->GetBody()->GetTransform())) {
        continue;
      }
      confirmed.insert(key);
      // If both colliders are triggers each is told about the other, which makes two records from
      // one pair.
      if (ca.def.trigger) addOverlap(now, ia, ib);
      if (cb.def.trigger) addOverlap(now, ib, ia);
    }
    // Pairs the library never tracks: a trigger on a static or kinematic body against colliders
    // of other static or kinematic bodies.
    std::vector<const b2Fixture*> candidates;
    // A frozen body is static to the library, so its overlap with a static trigger is found in
    // this pass. Without it, freezing a heap inside a trigger would look like leaving it.
    for (std::uint32_t ti = 0; ti < colliders.size(); ++ti) {
      const ColliderSlot& t = colliders[ti];
      if (!t.alive || !t.def.trigger || !t.enabled) continue;
      const b2Body* tb = bodies[t.body].body;
      if (tb->GetType() == b2_dynamicBody || !tb->IsEnabled()) continue;
      b2AABB box;
      // Joins the boxes of the trigger's parts so that the tree is searched once per trigger. The
      // parts are tested singly afterwards.
      bool any = false;
      for (const Part& p : t.parts) {
        if (p.fixture == nullptr) continue;
        if (any) {
          box.Combine(p.fixture->GetAABB(0));
        } else {
          box = p.fixture->GetAABB(0);
          any = true;
        }
      }
      if (!any) continue;
      candidates.clear();
      QueryCallback query([&](b2Fixture* g) {
        const b2Body* gb = g->GetBody();
        // Dynamic bodies were covered by the contact pass, and a body does not trigger itself.
        if (gb == tb || gb->GetType() == b2_dynamicBody) return true;
        if (!interact(t, colliders[colliderIndex(g)])) return true;
        candidates.push_back(g);
        return true;
      });
      world->QueryAABB(&query, box);
      for (const b2Fixture* g : candidates) {
        const std::uint32_t gi = colliderIndex(g);
        // May share the set with the first pass although these keys have a direction: pairs there
        // involve a dynamic body and pairs here do not, so the two kinds cannot meet.
        const std::uint64_t key = (static_cast<std::uint64_t>(ti) << 32) | gi;
        if (confirmed.contains(key)) continue;  // directed: (trigger, other)
        for (const Part& p : t.parts) {
          // The box test is cheap and rules out most parts of a large trigger before the exact
          // shape test. Every fixture made here has a single child, hence the index 0.
          if (p.fixture == nullptr || !b2TestOverlap(p.fixture->GetAABB(0), g->GetAABB(0)))
            continue;
          if (b2TestOverlap(p.fixture->GetShape(), 0, g->GetShape(), 0, tb->GetTransform(),
                            g->GetBody()->GetTransform())) {
            confirmed.insert(key);
            addOverlap(now, ti, gi);
            break;
          }
        }
      }
    }
    // Sorting serves both the removal of duplicates, which needs equal records side by side, and
    // the comparison with the previous step.
    std::sort(now.begin(), now.end(), overlapLess);
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Overlap& a, const Overlap& b) {
                            return a.triggerKey == b.triggerKey && a.otherKey == b.otherKey;
                          }),
              now.end());
    return now;
  }

  void updateTriggers() {
    std::vector<Overlap> now = currentOverlaps();
    events.clear();
    std::vector<TriggerEvent> stays;
    std::vector<TriggerEvent> exits;
    auto event = [](TriggerPhase phase, const Overlap& o) {
      return TriggerEvent{phase, o.trigger, o.other, o.triggerUser, o.otherUser};
    };
    std::size_t i = 0, j = 0;
    // Walks the old and new sorted lists together. With old keys 1 and 3 and new keys 3 and 4, 1
    // is only old and exits, 3 is in both and stays, and 4 is only new and enters.
    while (i < overlaps.size() || j < now.size()) {
      if (j == now.size() || (i < overlaps.size() && overlapLess(overlaps[i], now[j]))) {
        exits.push_back(event(TriggerPhase::Exit, overlaps[i++]));
      } else if (i == overlaps.size() || overlapLess(now[j], overlaps[i])) {
        events.push_back(event(TriggerPhase::Enter, now[j++]));
      } else {
        stays.push_back(event(TriggerPhase::Stay, now[j++]));
        ++i;
      }
    }
    // Enters were written straight to the list, so the final order is enters, stays, exits, each
    // group sorted by key.
    events.insert(events.end(), stays.begin(), stays.end());
    events.insert(events.end(), exits.begin(), exits.end());
    overlaps = std::move(now);
  }
};

// ---- World: bodies ----

World::World(Vec2 gravity)
    : impl_(std::make_unique<Impl>(isFinite(gravity) ? clampLength(gravity, kMaxGravity)
                                                     : Vec2{0, -9.81f})) {}

// Impl is a complete type at this point, which the owning pointer needs in order to delete it.
World::~World() = default;

bool World::startAfresh() {
  Impl& m = *impl_;
  // Refuses while any body is alive or a step is running. Colliders and joints belong to bodies,
  // so without bodies there are none of them either.
  if (m.world->IsLocked() || m.liveBodies > 0) return false;
  // Past the highest generation of any slot (whose ids may still be held somewhere).
  std::uint32_t highest = m.firstGeneration;
  for (const BodySlot& b : m.bodies) highest = std::max(highest, b.generation);
  for (const ColliderSlot& c : m.colliders) highest = std::max(highest, c.generation);
  for (const JointSlot& j : m.joints) highest = std::max(highest, j.generation);
  // Only gravity, the layer matrix and the generation start are carried over. Slots, remembered
  // contacts and the trigger history are dropped, so overlaps from the last step produce no Exit.
  auto fresh = std::make_unique<Impl>(fromB2(m.world->GetGravity()));
  fresh->layerMatrix = m.layerMatrix;
  fresh->firstGeneration = nextGeneration(highest);
  // Destroys the old Impl, so m and any reference from triggerEvents() are dangling from here on.
  impl_ = std::move(fresh);
  return true;
}

BodyId World::createBody(const BodyDef& def) {
  Impl& m = *impl_;
  // Creation cannot be queued as the setters are, because the caller needs the id at once. An
  // empty id is returned during a step.
  if (m.world->IsLocked()) return {};
  std::uint32_t index;
  if (!m.freeBodies.empty()) {
    index = m.freeBodies.back();
    m.freeBodies.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m.bodies.size());
    m.bodies.emplace_back().generation = m.firstGeneration;
  }
  b2BodyDef bd;
  bd.type = toB2(def.type);
  // Values that are not finite are replaced by a default and finite ones are clamped, so a body is
  // made whatever the definition holds.
  bd.position = toB2(isFinite(def.position) ? clampPosition(def.position) : Vec2{});
  bd.angle = std::isfinite(def.angle) ? def.angle : 0.0f;
  bd.gravityScale = std::isfinite(def.gravityScale) ? clampf(def.gravityScale, -1000, 1000) : 1;
  bd.bullet = def.bullet;
  bd.allowSleep = def.allowSleep;
  bd.enabled = def.enabled;
  // The library body carries its slot index, which slotOf() and the contact listener read back.
  bd.userData.pointer = index;
  BodySlot& b = m.bodies[index];
  const std::uint32_t generation = b.generation;
  b = BodySlot{};
  b.generation = generation;
  b.alive = true;
  b.user = def.user;
  b.body = m.world->CreateBody(&bd);
  ++m.liveBodies;
  return {index, generation};
}

void World::destroyBody(BodyId id) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id] { destroyBody(id); })) return;
  BodySlot* b = m.bodySlot(id);
  if (b == nullptr) return;
  // The freezer drops the body before anything else is taken apart, so it does not keep the index
  // of a slot that may soon hold another body.
  m.freezer.forget(id.index);
  for (std::uint32_t j : b->joints) {
    JointSlot& js = m.joints[j];
    // Joints go before the body, because the library destroys a body's joints along with it and
    // the pointers in our slots would then dangle.
    m.world->DestroyJoint(js.joint);
    const std::uint32_t generation = nextGeneration(js.generation);
    js = JointSlot{};
    js.generation = generation;
    m.freeJoints.push_back(j);
  }
  if (b->freezeJoint != nullptr) m.world->DestroyJoint(b->freezeJoint);
  if (!m.memory.empty()) m.memory.forget(*b->body);
  // Only the slots are released here. The fixtures go with the library's body in the next line.
  for (std::uint32_t c : b->colliders) m.releaseCollider(c);
  m.world->DestroyBody(b->body);
  const std::uint32_t generation = nextGeneration(b->generation);
  *b = BodySlot{};
  b->generation = generation;
  m.freeBodies.push_back(id.index);
  --m.liveBodies;
}

bool World::alive(BodyId id) const {
  return impl_->bodySlot(id) != nullptr;
}

void World::setType(BodyId id, BodyType type) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, type] { setType(id, type); })) return;
  BodySlot* b = m.bodySlot(id);
  if (b == nullptr) return;
  // A frozen body switched to static and back (the pencil holds everything still while a
  // stroke is drawn) is simply frozen again afterwards: it has not moved.
  if (m.frozen(*b) && type != BodyType::Kinematic) {
    // Only the wish is recorded, because the library's body is already static. type() reports it
    // at once, and the thaw hook applies it later.
    b->frozenAs = toB2(type);
    return;
  }
  m.freezer.thaw(id.index);
  if (b->body->GetType() == toB2(type)) return;
  // Changing the type destroys the body's contacts. In a crowded world they are saved so that
  // step() can restore their impulses and the heap does not start from nothing.
  if (m.freezer.crowded()) m.memory.save(*b->body);
  b->body->SetType(toB2(type));
  m.massChanged(*b);
}

BodyType World::type(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  if (b == nullptr) return BodyType::Static;
  // For a frozen body the library would answer static, so the type its owner set is returned.
  return fromB2(impl_->frozen(*b) ? b->frozenAs : b->body->GetType());
}

void World::setTransform(BodyId id, Vec2 position, float angle) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, position, angle] { setTransform(id, position, angle); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !isFinite(position) || !std::isfinite(angle)) return;
  // Remembered impulses belong to contacts at the old place and must not be restored at the new
  // one.
  if (!m.memory.empty()) m.memory.forget(*b->body);
  b->body->SetTransform(toB2(clampPosition(position)), angle);
  // The lock's anchor is fixed in the world, so it has to be placed again where the body now is.
  if (b->freezeX || b->freezeY) m.placeFreezeJoint(*b);
  // Comes after the move, so the freezer sees the body in its new position.
  m.freezer.thawAround(*m.world, *b->body, 0.0f);
}

Vec2 World::position(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr ? fromB2(b->body->GetPosition()) : Vec2{};
}

float World::angle(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr ? b->body->GetAngle() : 0.0f;
}

void World::setLinearVelocity(BodyId id, Vec2 velocity) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, velocity] { setLinearVelocity(id, velocity); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !isFinite(velocity)) return;
  b->body->SetLinearVelocity(toB2(clampLength(velocity, kMaxSpeed)));
}

Vec2 World::linearVelocity(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr ? fromB2(b->body->GetLinearVelocity()) : Vec2{};
}

void World::setAngularVelocity(BodyId id, float omega) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, omega] { setAngularVelocity(id, omega); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !std::isfinite(omega)) return;
  b->body->SetAngularVelocity(clampf(omega, -kMaxAngularSpeed, kMaxAngularSpeed));
}

float World::angularVelocity(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr ? b->body->GetAngularVelocity() : 0.0f;
}

void World::setGravityScale(BodyId id, float scale) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, scale] { setGravityScale(id, scale); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !std::isfinite(scale)) return;
  b->body->SetGravityScale(clampf(scale, -1000, 1000));
  // A sleeping body would not notice the new gravity until something else woke it.
  b->body->SetAwake(true);
}

void World::setBullet(BodyId id, bool bullet) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, bullet] { setBullet(id, bullet); })) return;
  if (BodySlot* b = m.liveBody(id)) b->body->SetBullet(bullet);
}

void World::setEnabled(BodyId id, bool on) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, on] { setEnabled(id, on); })) return;
  if (BodySlot* b = m.liveBody(id)) b->body->SetEnabled(on);
}

bool World::enabled(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr && b->body->IsEnabled();
}

void World::setAwake(BodyId id, bool on) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, on] { setAwake(id, on); })) return;
  BodySlot* b = m.bodySlot(id);
  // A frozen body is already at rest, so putting it to sleep changes nothing and does not thaw it.
  // Waking it does.
  if (b == nullptr || (!on && m.frozen(*b))) return;
  m.freezer.thaw(id.index);
  b->body->SetAwake(on);
}

bool World::awake(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr && !impl_->frozen(*b) && b->body->IsAwake();
}

void World::setMass(BodyId id, float mass) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, mass] { setMass(id, mass); })) return;
  BodySlot* b = m.liveBody(id);
  // Zero, negative and non-finite masses are ignored and the earlier mass stays. Only resetMass()
  // returns to the mass of the shapes.
  if (b == nullptr || !std::isfinite(mass) || !(mass > 0)) return;
  b->massOverride = std::min(mass, kMaxMass);
  m.massChanged(*b);
}

float World::mass(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  if (b == nullptr) return 0.0f;
  // Computed from the slot and not read from the library, which knows no mass for static,
  // kinematic or frozen bodies. A result of 0 is reported as 1, the mass the library gives a
  // dynamic body without any.
  const float mass = impl_->computeMass(*b).mass;
  return mass > 0 ? mass : 1.0f;
}

void World::setCenterOfMass(BodyId id, Vec2 localCenter) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, localCenter] { setCenterOfMass(id, localCenter); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !usableLocal(localCenter)) return;
  b->centerOverride = localCenter;
  m.massChanged(*b);
}

Vec2 World::centerOfMass(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr ? impl_->computeMass(*b).center : Vec2{};
}

void World::resetMass(BodyId id) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id] { resetMass(id); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr) return;
  b->massOverride.reset();
  b->centerOverride.reset();
  m.massChanged(*b);
}

void World::setConstraints(BodyId id, bool freezeX, bool freezeY, bool freezeRotation) {
  Impl& m = *impl_;
  if (m.deferIfLocked([=, this] { setConstraints(id, freezeX, freezeY, freezeRotation); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr) return;
  b->freezeX = freezeX;
  b->freezeY = freezeY;
  b->freezeRotation = freezeRotation;
  b->body->SetFixedRotation(freezeRotation);
  // massChanged() places a lock only when an axis is locked, so removing the last one has to
  // happen here.
  if (!freezeX && !freezeY && b->freezeJoint != nullptr) {
    m.world->DestroyJoint(b->freezeJoint);
    b->freezeJoint = nullptr;
  }
  m.massChanged(*b);  // fixed rotation resets the library's mass; this also places the joint
}

void World::applyImpulseLocal(BodyId id, Vec2 localImpulse, Vec2 localPoint) {
  Impl& m = *impl_;
  if (m.deferIfLocked([=, this] { applyImpulseLocal(id, localImpulse, localPoint); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !isFinite(localImpulse) || !usableLocal(localPoint)) return;
  // The impulse is a direction and is only rotated, while the point is rotated and moved. Clamping
  // the length first gives the same result, since rotation does not change it.
  const b2Vec2 impulse = b->body->GetWorldVector(toB2(clampLength(localImpulse, kMaxImpulse)));
  b->body->ApplyLinearImpulse(impulse, b->body->GetWorldPoint(toB2(localPoint)), true);
}

void World::applyImpulseWorld(BodyId id, Vec2 impulse, Vec2 worldPoint) {
  Impl& m = *impl_;
  if (m.deferIfLocked([=, this] { applyImpulseWorld(id, impulse, worldPoint); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !isFinite(impulse) || !isFinite(worldPoint)) return;
  b->body->ApplyLinearImpulse(toB2(clampLength(impulse, kMaxImpulse)),
                              toB2(clampPosition(worldPoint)), true);
}

void World::setConstantTorque(BodyId id, float torque) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, torque] { setConstantTorque(id, torque); })) return;
  BodySlot* b = m.liveBody(id);
  if (b == nullptr || !std::isfinite(torque)) return;
  // Stores the torque without applying it; step() does that each time. Setting 0 stops it and lets
  // the body freeze again.
  b->torque = clampf(torque, -kMaxTorque, kMaxTorque);
}

std::uint64_t World::user(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr ? b->user : 0;
}

std::size_t World::bodyCount() const {
  return impl_->liveBodies;
}

bool World::frozen(BodyId id) const {
  const BodySlot* b = impl_->bodySlot(id);
  return b != nullptr && impl_->frozen(*b);
}

std::size_t World::frozenCount() const {
  return impl_->freezer.frozenCount();
}

bool World::crowded() const {
  return impl_->freezer.crowded();
}

// ---- World: colliders ----

ColliderId World::addCircle(BodyId id, Vec2 center, float radius, const ColliderDef& def) {
  Impl& m = *impl_;
  if (m.world->IsLocked() || m.liveBody(id) == nullptr) return {};
  const std::uint32_t index = m.allocateCollider(id.index, def);
  // The slot is looked up again by index after the allocation, which may have moved the vector. An
  // unusable circle still returns a live id, whose shape can be set later.
  m.setCircleShape(m.colliders[index], index, center, radius);
  m.massChanged(m.bodies[id.index]);
  return m.idOf(index);
}

ColliderId World::addBox(BodyId id, Vec2 center, Vec2 halfSize, float angle,
                         const ColliderDef& def) {
  Impl& m = *impl_;
  if (m.world->IsLocked() || m.liveBody(id) == nullptr) return {};
  const std::uint32_t index = m.allocateCollider(id.index, def);
  m.setBoxShape(m.colliders[index], index, center, halfSize, angle);
  m.massChanged(m.bodies[id.index]);
  return m.idOf(index);
}

ColliderId World::addPolygon(BodyId id, std::span<const Vec2> path, const ColliderDef& def) {
  Impl& m = *impl_;
  if (m.world->IsLocked() || m.liveBody(id) == nullptr) return {};
  const std::uint32_t index = m.allocateCollider(id.index, def);
  m.setPolygonShape(m.colliders[index], index, path);
  m.massChanged(m.bodies[id.index]);
  return m.idOf(index);
}

ColliderId World::addEdgeChain(BodyId id, std::span<const Vec2> points, const ColliderDef& def) {
  Impl& m = *impl_;
  if (m.world->IsLocked() || m.liveBody(id) == nullptr) return {};
  const std::uint32_t index = m.allocateCollider(id.index, def);
  m.setChainShape(m.colliders[index], index, points);
  m.massChanged(m.bodies[id.index]);
  return m.idOf(index);
}

void World::setPolygonPath(ColliderId id, std::span<const Vec2> path) {
  Impl& m = *impl_;
  // The points are copied into the queued call, because the caller's array may be gone when it
  // runs.
  if (m.deferIfLocked([this, id, copy = std::vector<Vec2>(path.begin(), path.end())] {
        setPolygonPath(id, copy);
      })) {
    return;
  }
  // What rests frozen on this body thaws before the shape changes, so it can fall if its support
  // goes away.
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr) return;
  m.setPolygonShape(*c, id.index, path);
  m.massChanged(m.bodies[c->body]);
}

void World::compactStroke(ColliderId id) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id] { compactStroke(id); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr || c->kind != ShapeKind::Polygon || !c->strokeForm) return;
  // The settled pieces stay; the rest of the outline is cut the same way.
  std::vector<ConvexPiece> pieces;
  // The sealed pieces lead the list exactly as stored, so replacePieces() finds them and keeps
  // their fixtures, with the contacts on them.
  for (std::size_t i = 0; i < c->sealedParts && i < c->parts.size(); ++i) {
    pieces.push_back(c->parts[i].piece);
  }
  const std::size_t from = std::min(c->sealedRung, c->minus.size());
  // Starts on the rung where the sealed part ends, so the pieces meet on that rung without a gap.
  // The sides are still needed here and for the tolerance, so they are cleared only afterwards.
  const std::vector<ConvexPiece> rest =
      strokePieces(std::span<const Vec2>(c->minus).subspan(from),
                   std::span<const Vec2>(c->plus).subspan(from), Impl::toleranceOf(*c));
  pieces.insert(pieces.end(), rest.begin(), rest.end());
  c->strokeForm = false;  // replacePieces keeps the fixtures of the pieces it already has
  m.replacePieces(*c, id.index, pieces);
  c->minus.clear();
  c->plus.clear();
  c->sealedRung = c->sealedParts = c->sealedUpTo = 0;
  m.massChanged(m.bodies[c->body]);
}

void World::setEdgeChain(ColliderId id, std::span<const Vec2> points) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, copy = std::vector<Vec2>(points.begin(), points.end())] {
        setEdgeChain(id, copy);
      })) {
    return;
  }
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr) return;
  m.setChainShape(*c, id.index, points);
  m.massChanged(m.bodies[c->body]);
}

void World::setCircle(ColliderId id, Vec2 center, float radius) {
  Impl& m = *impl_;
  if (m.deferIfLocked([=, this] { setCircle(id, center, radius); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr) return;
  m.setCircleShape(*c, id.index, center, radius);
  m.massChanged(m.bodies[c->body]);
}

void World::setBox(ColliderId id, Vec2 center, Vec2 halfSize, float angle) {
  Impl& m = *impl_;
  if (m.deferIfLocked([=, this] { setBox(id, center, halfSize, angle); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr) return;
  m.setBoxShape(*c, id.index, center, halfSize, angle);
  m.massChanged(m.bodies[c->body]);
}

void World::removeCollider(ColliderId id) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id] { removeCollider(id); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr) return;
  // Taken before the release, which resets the slot and with it the index of the body.
  BodySlot& b = m.bodies[c->body];
  m.clearParts(*c);
  std::erase(b.colliders, id.index);
  m.releaseCollider(id.index);
  m.massChanged(b);
}

void World::setTrigger(ColliderId id, bool trigger) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, trigger] { setTrigger(id, trigger); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr || c->def.trigger == trigger) return;
  c->def.trigger = trigger;
  for (Part& p : c->parts) {
    if (p.fixture != nullptr) p.fixture->SetSensor(trigger);
  }
  // The library leaves what sleeps on a piece turned trigger asleep on nothing: wake it.
  if (!trigger) return;
  // Walks the contacts of the whole body and wakes only what touches this collider. The fixture
  // not belonging to the neighbour is the one on our side.
  for (b2ContactEdge* e = m.bodies[c->body].body->GetContactList(); e != nullptr; e = e->next) {
    const b2Fixture* a = e->contact->GetFixtureA();
    const b2Fixture* b = e->contact->GetFixtureB();
    const b2Fixture* mine = a->GetBody() == e->other ? b : a;
    if (e->contact->IsTouching() && colliderIndex(mine) == id.index) e->other->SetAwake(true);
  }
}

void World::setLayer(ColliderId id, int layer) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, layer] { setLayer(id, layer); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  // A layer out of range is ignored. An unchanged one returns early, which spares the refilter.
  if (c == nullptr || layer < 0 || layer >= kLayerCount || c->def.layer == layer) return;
  c->def.layer = layer;
  m.refilter(*c);
}

void World::setMaterial(ColliderId id, Material material) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, material] { setMaterial(id, material); })) return;
  ColliderSlot* c = m.liveCollider(id);
  if (c == nullptr) return;
  // The definition is updated along with the fixtures, because fixtures built later take their
  // material from it.
  c->def.material = sanitize(material);
  for (Part& p : c->parts) {
    if (p.fixture == nullptr) continue;
    p.fixture->SetFriction(c->def.material.friction);
    p.fixture->SetRestitution(c->def.material.restitution);
  }
  // Contacts mix the materials when they begin: refresh those already touching.
  for (b2ContactEdge* e = m.bodies[c->body].body->GetContactList(); e != nullptr; e = e->next) {
    b2Contact* contact = e->contact;
    if (colliderIndex(contact->GetFixtureA()) == id.index ||
        colliderIndex(contact->GetFixtureB()) == id.index) {
      contact->ResetFriction();
      contact->ResetRestitution();
    }
  }
}

void World::setDensity(ColliderId id, float density) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, density] { setDensity(id, density); })) return;
  ColliderSlot* c = m.liveCollider(id);
  if (c == nullptr) return;
  c->def.density = sanitizeDensity(density);
  m.massChanged(m.bodies[c->body]);
}

void World::setColliderEnabled(ColliderId id, bool on) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, on] { setColliderEnabled(id, on); })) return;
  ColliderSlot* c = m.loosenedCollider(id);
  if (c == nullptr || c->enabled == on) return;
  // The fixtures stay in the library while disabled; the contact filter, the queries and the mass
  // computation leave them out. Enabling again therefore needs no rebuilding.
  c->enabled = on;
  m.refilter(*c);
  m.massChanged(m.bodies[c->body]);
}

bool World::alive(ColliderId id) const {
  return impl_->colliderSlot(id) != nullptr;
}

bool World::isTrigger(ColliderId id) const {
  const ColliderSlot* c = impl_->colliderSlot(id);
  return c != nullptr && c->def.trigger;
}

int World::layer(ColliderId id) const {
  const ColliderSlot* c = impl_->colliderSlot(id);
  return c != nullptr ? c->def.layer : 0;
}

BodyId World::body(ColliderId id) const {
  const ColliderSlot* c = impl_->colliderSlot(id);
  // The slot holds only the body's index, so the current generation is added to make a full id.
  return c != nullptr ? BodyId{c->body, impl_->bodies[c->body].generation} : BodyId{};
}

std::uint64_t World::user(ColliderId id) const {
  const ColliderSlot* c = impl_->colliderSlot(id);
  return c != nullptr ? c->def.user : 0;
}

std::vector<ConvexPiece> World::pieces(ColliderId id) const {
  std::vector<ConvexPiece> out;
  const ColliderSlot* c = impl_->colliderSlot(id);
  if (c == nullptr || c->kind != ShapeKind::Polygon) return out;
  for (const Part& p : c->parts) {
    // For a stroke still being drawn this gives the sealed pieces followed by the single quads.
    // Segments that made no piece are left out.
    if (p.fixture != nullptr) out.push_back(p.piece);
  }
  return out;
}

// ---- World: joints ----

JointId World::createTargetJoint(BodyId id, Vec2 worldTarget, float frequencyHz, float dampingRatio,
                                 float maxForcePerMass) {
  Impl& m = *impl_;
  if (m.world->IsLocked()) return {};
  BodySlot* b = m.liveBody(id);
  if (b == nullptr) return {};
  std::uint32_t index;
  if (!m.freeJoints.empty()) {
    index = m.freeJoints.back();
    m.freeJoints.pop_back();
  } else {
    index = static_cast<std::uint32_t>(m.joints.size());
    m.joints.emplace_back().generation = m.firstGeneration;
  }
  JointSlot& j = m.joints[index];
  j.alive = true;
  j.body = id.index;
  // Finite tuning is clamped and the rest replaced: 30 Hz, a damping ratio of 0.7 and a force of
  // 0. The lower limit keeps the spring from vanishing.
  j.frequency = std::isfinite(frequencyHz) ? clampf(frequencyHz, 0.01f, kMaxFrequency) : 30.0f;
  j.dampingRatio = std::isfinite(dampingRatio) ? clampf(dampingRatio, 0.0f, 100.0f) : 0.7f;
  j.maxForcePerMass = std::isfinite(maxForcePerMass) ? clampf(maxForcePerMass, 0.0f, 1e6f) : 0.0f;
  b2MouseJointDef def;
  def.bodyA = m.ground;
  def.bodyB = b->body;
  // The library takes the first target as the point where the body is held, so it should lie on
  // the body. An unusable target falls back to the body's own position.
  def.target = isFinite(worldTarget) ? toB2(clampPosition(worldTarget)) : b->body->GetPosition();
  j.joint = static_cast<b2MouseJoint*>(m.world->CreateJoint(&def));
  // The joint was created without stiffness, damping or force, and it gets them here from the
  // body's mass.
  m.refreshJoint(j);
  b->joints.push_back(index);
  return {index, j.generation};
}

void World::setTarget(JointId id, Vec2 worldTarget) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id, worldTarget] { setTarget(id, worldTarget); })) return;
  JointSlot* j = m.jointSlot(id);
  if (j == nullptr || !isFinite(worldTarget)) return;
  // Brings the spring in line with the body's present mass before the target moves.
  m.refreshJoint(*j);
  j->joint->SetTarget(toB2(clampPosition(worldTarget)));
}

void World::destroyJoint(JointId id) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, id] { destroyJoint(id); })) return;
  JointSlot* j = m.jointSlot(id);
  if (j == nullptr) return;
  m.world->DestroyJoint(j->joint);
  // The index must leave the body's list before the slot is free, or the next mass change would
  // reach a joint that is gone or belongs to another body.
  std::erase(m.bodies[j->body].joints, id.index);
  const std::uint32_t generation = nextGeneration(j->generation);
  *j = JointSlot{};
  j->generation = generation;
  m.freeJoints.push_back(id.index);
}

bool World::alive(JointId id) const {
  return impl_->jointSlot(id) != nullptr;
}

// ---- World: layers and queries ----

void World::setLayerCollision(int a, int b, bool collide) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, a, b, collide] { setLayerCollision(a, b, collide); })) return;
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount || layersCollide(a, b) == collide) {
    return;
  }
  const std::uint32_t bitA = 1u << a;
  const std::uint32_t bitB = 1u << b;
  if (collide) {
    // Both rows are written to keep the matrix symmetric: for layers 2 and 5 that is bit 5 of row
    // 2 and bit 2 of row 5.
    m.layerMatrix[a] |= bitB;
    m.layerMatrix[b] |= bitA;
  } else {
    m.layerMatrix[a] &= ~bitB;
    m.layerMatrix[b] &= ~bitA;
  }
  // Any frozen body may have been resting on a pair that no longer collides, so all of them thaw
  // before the refilter.
  m.freezer.thawAll();
  for (ColliderSlot& c : m.colliders) {
    if (c.alive && (c.def.layer == a || c.def.layer == b)) m.refilter(c);
  }
}

bool World::layersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (impl_->layerMatrix[a] >> b & 1u) != 0;
}

std::optional<ColliderId> World::queryPoint(Vec2 p, std::uint32_t layerMask) const {
  const auto hits = impl_->hitsAt(p, layerMask);
  if (hits.empty()) return std::nullopt;
  // The list is sorted by priority and age, so its front is the collider on top.
  return impl_->idOf(hits.front().index);
}

std::vector<ColliderId> World::queryAll(Vec2 p, std::uint32_t layerMask) const {
  std::vector<ColliderId> out;
  for (const auto& h : impl_->hitsAt(p, layerMask)) out.push_back(impl_->idOf(h.index));
  return out;
}

std::vector<CircleOverlap> World::queryCircle(Vec2 centre, float radius, int layer) const {
  std::vector<CircleOverlap> out;
  for (const auto& h : impl_->circleHits(centre, radius, layer))
    out.push_back({impl_->idOf(h.index), h.depth});
  return out;
}

// ---- World: stepping ----

void World::step(float dt) {
  Impl& m = *impl_;
  // A step of zero, negative or non-finite length does nothing at all, so the queue waits and the
  // trigger events of the last step remain.
  if (m.world->IsLocked() || !std::isfinite(dt) || !(dt > 0)) return;
  for (BodySlot& b : m.bodies) {
    // The library clears torques after each step, so a constant one has to be applied every time.
    // It also wakes the body.
    if (b.alive && b.torque != 0) b.body->ApplyTorque(b.torque, true);
  }
  m.freezer.beforeStep(*m.world);
  if (m.freezer.crowded()) {
    // In a world this crowded, contacts dropped by a type switch are made again before the
    // step, with the impulses they had, instead of a step later from nothing.
    const_cast<b2ContactManager&>(m.world->GetContactManager()).FindNewContacts();
    // Needs the contacts found in the line before, since an impulse can only be handed to a
    // contact that exists.
    m.memory.restore(*m.world);
  } else if (!m.memory.empty()) {
    // Outside a crowded world contacts are not carried over, so leftovers are dropped before they
    // can be applied to a later situation.
    m.memory.clear();
  }
  m.calm.dt = std::min(dt, kMaxStep);
  // Long steps are cut to 0.1, so after a pause of one second the world advances a tenth of it.
  // The listener, the rest keeper and the freezer are given the same cut value.
  m.world->Step(std::min(dt, kMaxStep), kVelocityIterations, kPositionIterations);
  // Contacts are enabled again before the keeper, the freezer or a queued call can look at them or
  // destroy them.
  m.calm.restore();
  m.rest.afterStep(
      *m.world, std::min(dt, kMaxStep),
      [&m](const b2Body& body) {
        const BodySlot& b =
            m.bodies[static_cast<std::uint32_t>(const_cast<b2Body&>(body).GetUserData().pointer)];
        return b.torque == 0 && b.joints.empty();
      },
      [](const b2Body& body) {
        // The library has no const accessor for the user data.
        return static_cast<std::uint32_t>(const_cast<b2Body&>(body).GetUserData().pointer);
      });
  m.freezer.afterStep(*m.world, std::min(dt, kMaxStep));
  std::vector<std::function<void()>> queued;
  // The queue is swapped out before it runs, so a call that queued another would not change the
  // list being walked. The world is unlocked by now, and the calls take effect directly.
  queued.swap(m.pending);
  for (auto& f : queued) f();
  // Comes last, so the events reflect what the queued calls moved, removed or switched off.
  m.updateTriggers();
}

const std::vector<TriggerEvent>& World::triggerEvents() const {
  // The reference stays the same but its contents are replaced by the next step, so copy the
  // events to keep them longer.
  return impl_->events;
}

// Covers the position, angle and velocities of live bodies by their exact bits, so the smallest
// difference between two runs shows. Shapes, masses, joints and sleep are not part of it.
std::uint64_t World::stateHash() const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      // Takes the bytes from lowest to highest by shifting, so 0x01020304 goes in as 04, 03, 02,
      // 01 whatever the byte order of the machine.
      h = (h ^ ((v >> (8 * i)) & 0xffu)) * 1099511628211ull;
    }
  };
  for (std::uint32_t i = 0; i < impl_->bodies.size(); ++i) {
    const BodySlot& b = impl_->bodies[i];
    if (!b.alive) continue;
    const b2Vec2 p = b.body->GetPosition();
    const b2Vec2 v = b.body->GetLinearVelocity();
    // The slot index goes in as well, so the same motion in another slot gives another hash.
    mix(i);
    for (float f : {p.x, p.y, b.body->GetAngle(), v.x, v.y, b.body->GetAngularVelocity()}) {
      mix(std::bit_cast<std::uint32_t>(f));
    }
  }
  return h;
}

void World::setGravity(Vec2 gravity) {
  Impl& m = *impl_;
  if (m.deferIfLocked([this, gravity] { setGravity(gravity); })) return;
  if (!isFinite(gravity)) return;
  // A frozen heap came to rest under the old gravity and would ignore a new one. An unusable value
  // has already returned by then and disturbs nothing.
  m.freezer.thawAll();
  m.world->SetGravity(toB2(clampLength(gravity, kMaxGravity)));
}

}  // namespace wick::physics
