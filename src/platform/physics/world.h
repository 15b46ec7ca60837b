// The physics world: bodies, colliders, joints, layer filtering, point queries and trigger
// events behind generation-checked handles. Every call is safe with any argument: stale ids are
// ignored, bad numbers are rejected or clamped before the physics library sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/geometry.h"

namespace wick::physics {

// The fixed step the game runs at, in seconds.
inline constexpr float kFixedStep = 0.02f;
// Number of collision layers.
inline constexpr int kLayerCount = 32;
// Body positions are clamped to this distance from the world origin on each axis.
inline constexpr float kMaxWorldCoordinate = 10000.0f;

// How a body moves: not at all, by its velocity only, or under forces and contacts.
enum class BodyType { Static, Kinematic, Dynamic };

// Handle of a body; stale handles (of destroyed bodies) are detected.
struct BodyId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  // False for a default-constructed id (it names no body).
  bool valid() const { return generation != 0; }
  friend bool operator==(BodyId, BodyId) = default;
};

// Handle of a collider; stale handles are detected.
struct ColliderId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  // False for a default-constructed id.
  bool valid() const { return generation != 0; }
  friend bool operator==(ColliderId, ColliderId) = default;
};

// Handle of a joint; stale handles are detected (a joint dies with its body).
struct JointId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  // False for a default-constructed id.
  bool valid() const { return generation != 0; }
  friend bool operator==(JointId, JointId) = default;
};

// Surface of a collider. Friction is clamped to [0, 100], restitution to [0, 1].
struct Material {
  float friction = 0.4f;
  float restitution = 0.0f;
};

// Initial state of a body.
struct BodyDef {
  BodyType type = BodyType::Dynamic;
  Vec2 position;
  float angle = 0;
  float gravityScale = 1;
  bool bullet = false;  // continuous collision against other dynamic bodies (fast balls)
  bool allowSleep =
      true;             // false keeps the body awake (it then sees static triggers moved onto it)
  bool enabled = true;  // a disabled body is out of the world: no contacts, no queries
  std::uint64_t user = 0;  // the caller's tag, returned by user()
};

// Properties of a collider.
struct ColliderDef {
  bool trigger = false;  // overlaps are reported as trigger events instead of colliding
  int layer = 0;         // 0..31 (clamped)
  Material material;
  float density = 1;                   // mass per area; clamped to [0, 1e6]
  int queryPriority = 0;               // queryPoint() prefers higher values
  std::uint64_t user = 0;              // the caller's tag
  PathForm pathForm = PathForm::Auto;  // how polygon paths of this collider are cut
};

// A collider a circle would overlap, and by how much.
struct CircleOverlap {
  ColliderId collider;
  float depth = 0.0f;  // the circle's radius less its centre's distance to the collider
};

// Stage of an overlap between a trigger collider and another collider.
enum class TriggerPhase { Enter, Stay, Exit };

// One trigger overlap change or continuation, reported after a step.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderId trigger;  // the trigger collider (may be stale on Exit)
  ColliderId other;    // the collider it overlaps (may itself be a trigger; may be stale on Exit)
  std::uint64_t triggerUser = 0;
  std::uint64_t otherUser = 0;
};

// Mutating calls made while the library is inside a step are queued and run right after it
// (creating calls then return invalid ids); no caller code runs inside a step today, so this
// only guards future callbacks.
class World {
 public:
  // An empty world with the given gravity (clamped to 1000 units/s^2).
  explicit World(Vec2 gravity = {0, -9.81f});
  ~World();
  // Once the last body is gone, makes the world anew as a new world with the same gravity
  // and layer matrix starts: the physics library's own world (its broad phase and contact
  // order), the slots handed out from the first again, no resting, freezing or contact memory.
  // What is built next then plays bit for bit as in a new world, whatever came before. Ids
  // from before stay stale. Does nothing and returns false while a body lives or inside a step.
  bool startAfresh();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- Bodies ----

  // Creates a body (no colliders yet). Returns an invalid id only if called from inside step().
  BodyId createBody(const BodyDef& def);
  // Destroys a body with its colliders and joints; its trigger overlaps end with Exit next step.
  void destroyBody(BodyId body);
  // True while the id names a live body.
  bool alive(BodyId body) const;
  // Changes the type; mass overrides are kept. The library drops contacts on a change, and a
  // switch to Static zeroes the velocity: switch only when the state really changes.
  void setType(BodyId body, BodyType type);
  // Current type (Static for stale ids).
  BodyType type(BodyId body) const;
  // Teleports the body (position clamped to kMaxWorldCoordinate; non-finite values ignored).
  void setTransform(BodyId body, Vec2 position, float angle);
  // Origin of the body in world space.
  Vec2 position(BodyId body) const;
  // Rotation in radians.
  float angle(BodyId body) const;
  // Sets the velocity of the centre of mass (clamped to 1000 units/s).
  void setLinearVelocity(BodyId body, Vec2 velocity);
  // Velocity of the centre of mass.
  Vec2 linearVelocity(BodyId body) const;
  // Sets the spin in radians per second (clamped to 1000).
  void setAngularVelocity(BodyId body, float omega);
  // Spin in radians per second.
  float angularVelocity(BodyId body) const;
  // Scales gravity for this body (clamped to [-1000, 1000]).
  void setGravityScale(BodyId body, float scale);
  // Continuous collision against dynamic bodies.
  void setBullet(BodyId body, bool bullet);
  // Takes the body out of the world (no contacts, no queries, no triggers) or puts it back.
  void setEnabled(BodyId body, bool enabled);
  // True while the body takes part in the world.
  bool enabled(BodyId body) const;
  // Wakes a sleeping body or lets it sleep.
  void setAwake(BodyId body, bool awake);
  // True while the body is simulated (not asleep).
  bool awake(BodyId body) const;
  // Overrides the mass (finite, > 0; others ignored). The rotational inertia is the shapes'
  // scaled by the mass ratio. Kept across collider and type changes.
  void setMass(BodyId body, float mass);
  // Mass the body has when dynamic: the override, else its shapes' (1 when they have none).
  float mass(BodyId body) const;
  // Overrides the centre of mass, in body coordinates. Kept like the mass override.
  void setCenterOfMass(BodyId body, Vec2 localCenter);
  // Centre of mass in body coordinates: the override, else the shapes' centroid.
  Vec2 centerOfMass(BodyId body) const;
  // Drops the mass and centre overrides.
  void resetMass(BodyId body);
  // Locks motion along world x, world y, and/or rotation. x or y alone slides the body along a
  // line through its current centre of mass; both pin that point.
  void setConstraints(BodyId body, bool freezeX, bool freezeY, bool freezeRotation);
  // Impulse given in the body's own axes at a point in body coordinates.
  void applyImpulseLocal(BodyId body, Vec2 localImpulse, Vec2 localPoint);
  // Impulse in world axes at a world point.
  void applyImpulseWorld(BodyId body, Vec2 impulse, Vec2 worldPoint);
  // Torque applied before every step (0 stops it); wakes the body.
  void setConstantTorque(BodyId body, float torque);
  // The caller's tag of the body (0 for stale ids).
  std::uint64_t user(BodyId body) const;
  // Number of live bodies.
  std::size_t bodyCount() const;
  // True while the body rests frozen deep in a big heap: it reads as a sleeping body of the
  // type last set, and thaws by itself the moment anything could move it, or on any change.
  bool frozen(BodyId body) const;
  // Number of bodies frozen in big heaps.
  std::size_t frozenCount() const;
  // True while the world holds a big heap's worth of dynamic bodies (far more than any level
  // builds): only then are bodies frozen, and contacts a type switch drops made again with
  // the impulses they had.
  bool crowded() const;

  // ---- Colliders (shapes in body coordinates) ----

  // Adds a circle; a radius under kWeldDistance or over kMaxShapeCoordinate gives no shape.
  ColliderId addCircle(BodyId body, Vec2 center, float radius, const ColliderDef& def);
  // Adds a box of the given half size, rotated by angle about its centre.
  ColliderId addBox(BodyId body, Vec2 center, Vec2 halfSize, float angle, const ColliderDef& def);
  // Adds a closed polygon path of any form: convex, concave, self-crossing, with duplicate or
  // collinear points, tiny, or too short. It is cut into valid convex pieces (see PathForm);
  // what cannot make a piece is skipped, and a collider with no piece is valid but has no shape.
  ColliderId addPolygon(BodyId body, std::span<const Vec2> path, const ColliderDef& def);
  // Replaces the collider's shape by a polygon path. For stroke outlines only the quads that
  // changed are rebuilt, so adding a point to a stroke costs the same at any length.
  void setPolygonPath(ColliderId collider, std::span<const Vec2> path);
  // Replaces a stroke collider's quads by as few convex pieces as its outline allows once
  // simplified within a tolerance the eye cannot see (strokePieces): a finished stroke
  // that will not grow again gets fewer pieces, so fewer contacts. A later
  // setPolygonPath rebuilds the collider whole. No effect on other colliders.
  void compactStroke(ColliderId collider);
  // Adds an open two-sided chain of edges. Points closer than kWeldDistance are merged; fewer
  // than two usable points give no shape. Chains have no mass and are never hit by queryPoint.
  ColliderId addEdgeChain(BodyId body, std::span<const Vec2> points, const ColliderDef& def);
  // Replaces the collider's shape by an edge chain.
  void setEdgeChain(ColliderId collider, std::span<const Vec2> points);
  // Replaces the collider's shape by a circle (e.g. when the object is scaled).
  void setCircle(ColliderId collider, Vec2 center, float radius);
  // Replaces the collider's shape by a box.
  void setBox(ColliderId collider, Vec2 center, Vec2 halfSize, float angle);
  // Removes the collider; its trigger overlaps end with Exit next step.
  void removeCollider(ColliderId collider);
  // Makes the collider a trigger (reports overlaps, does not collide) or solid.
  void setTrigger(ColliderId collider, bool trigger);
  // Moves the collider to a layer (0..31; others ignored).
  void setLayer(ColliderId collider, int layer);
  // Changes friction and restitution, also of contacts already touching.
  void setMaterial(ColliderId collider, Material material);
  // Changes the density (clamped to [0, 1e6]) and so the body's mass.
  void setDensity(ColliderId collider, float density);
  // A disabled collider has no contacts, no mass, no queries and no trigger events.
  void setColliderEnabled(ColliderId collider, bool enabled);
  // True while the id names a live collider.
  bool alive(ColliderId collider) const;
  // True for trigger colliders.
  bool isTrigger(ColliderId collider) const;
  // Layer of the collider.
  int layer(ColliderId collider) const;
  // Body the collider belongs to (invalid for stale ids).
  BodyId body(ColliderId collider) const;
  // The caller's tag of the collider.
  std::uint64_t user(ColliderId collider) const;
  // The convex pieces of a polygon or box collider, in body coordinates (empty for others).
  std::vector<ConvexPiece> pieces(ColliderId collider) const;

  // ---- Joints ----

  // Pulls the body point that lies under worldTarget now towards later targets, like a soft
  // spring of frequencyHz (30-60 at our step) and dampingRatio, with a force of at most
  // maxForcePerMass times the body's mass (about 1000 * g follows a pointer closely).
  JointId createTargetJoint(BodyId body, Vec2 worldTarget, float frequencyHz, float dampingRatio,
                            float maxForcePerMass);
  // Moves the target; set it every fixed step while dragging.
  void setTarget(JointId joint, Vec2 worldTarget);
  // Destroys the joint.
  void destroyJoint(JointId joint);
  // True while the id names a live joint.
  bool alive(JointId joint) const;

  // ---- Layers ----

  // Sets whether layers a and b collide (symmetric; all pairs collide at first). Triggers obey
  // the same matrix. Takes effect at the next step.
  void setLayerCollision(int a, int b, bool collide);
  // True when layers a and b collide (false for out-of-range layers).
  bool layersCollide(int a, int b) const;

  // ---- Queries ----

  // The one collider at p whose layer is in layerMask: the highest queryPriority wins, then the
  // most recently created collider. Triggers and solid pieces count; edges, disabled colliders
  // and disabled bodies never do.
  std::optional<ColliderId> queryPoint(Vec2 p, std::uint32_t layerMask = 0xffffffffu) const;
  // Every collider at p, in the order queryPoint() ranks them (best first).
  std::vector<ColliderId> queryAll(Vec2 p, std::uint32_t layerMask = 0xffffffffu) const;
  // Every solid collider that a circle of this radius on `layer` would collide with and
  // overlap there, with how deep the circle would reach into it (the most over its pieces;
  // at least `radius` when the centre lies inside). Triggers, disabled colliders and
  // disabled bodies never count; ranked deepest first, then most recently created.
  std::vector<CircleOverlap> queryCircle(Vec2 centre, float radius, int layer) const;

  // ---- Stepping ----

  // Advances by dt seconds (use kFixedStep; non-finite or non-positive dt is ignored, larger
  // than 0.1 is clamped), then computes trigger events.
  void step(float dt);
  // Trigger events of the last step: all Enter, then all Stay, then all Exit, each group in a
  // stable order. A pair is (trigger collider, other collider): Enter and Exit come once per
  // pair however many pieces touch. Exit also comes when either collider is removed,
  // disabled, moved to a layer that does not collide, or stops being a trigger. Every trigger
  // sees every collider it overlaps, whatever the body types (the physics library itself only
  // pairs bodies where one is dynamic; the rest are tested here).
  const std::vector<TriggerEvent>& triggerEvents() const;
  // Hash of every body's slot, position, angle and velocities (bit patterns), for determinism
  // checks.
  std::uint64_t stateHash() const;
  // Changes gravity (clamped like the constructor's).
  void setGravity(Vec2 gravity);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wick::physics
