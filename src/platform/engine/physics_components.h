#pragma once
// Physics as components: a rigid body, colliders and the target joint, kept in
// step with their objects' transforms by the PhysicsBridge.
//
// A collider belongs to the rigid body on its object or nearest ancestor; a collider
// with no rigid body above it gets a static body of its own. Shapes are given in
// the collider object's local units and follow its world scale. Setting an
// object's transform by code teleports its body before the next physics step;
// kinematic bodies that should sweep (machine parts) use RigidBody::moveTo.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/world.h"

namespace wick {

class Engine;
class RigidBody;

// Surface of a collider.
struct PhysicsMaterial {
  float friction = 0.4f;
  float bounciness = 0.0f;
};

enum class BodyType { Static, Kinematic, Dynamic };

// ---- Rigid body ----
class RigidBody : public Component {
 public:
  WICK_CLONEABLE(RigidBody)
  RigidBody() = default;
  RigidBody(const RigidBody& o);
  RigidBody& operator=(const RigidBody&) = delete;

  // Settings read when the body is made; the setters below change a live body.
  BodyType type = BodyType::Dynamic;
  float gravityScale = 1.0f;
  bool bullet = false;
  bool allowSleep = true;

  BodyType bodyType() const { return type; }
  void setBodyType(BodyType t);
  void setGravityScale(float g);
  // Mass override (kept across shape and type changes); <= 0 returns to the
  // mass the shapes give.
  void setMass(float mass);
  float mass() const;
  // Centre of mass in the body's local coordinates.
  void setCenterOfMass(Vec2 local);
  Vec2 centerOfMass() const;
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;
  void setAngularVelocity(float w);
  // Impulse along the body's own axes at a local point (the centre of mass when
  // omitted).
  void addImpulseLocal(Vec2 localImpulse);
  // Impulse in world axes at a world point.
  void addImpulseAt(Vec2 impulse, Vec2 worldPoint);
  // Torque applied before every physics step.
  void setConstantTorque(float torque);
  float constantTorque() const { return constantTorque_; }
  // Movement constraints: freeze x, freeze y, freeze rotation.
  void setConstraints(bool freezeX, bool freezeY, bool freezeRotation);
  bool freezeX() const { return freezeX_; }
  bool freezeY() const { return freezeY_; }
  bool freezeRotation() const { return freezeRot_; }
  // Moves a kinematic body to a placement over the next physics step (it pushes
  // what lies in its way instead of jumping there).
  void moveTo(Vec2 position, float rotation);

  physics::BodyId bodyId() const { return body_; }
  bool hasBody() const { return body_.valid(); }

  void onCreate() override;
  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;
  bool wantsSteps() const override { return false; }

  // Makes the body now if it does not exist yet (colliders call it).
  void ensureBody();

 private:
  friend class PhysicsBridge;
  physics::World* world() const;
  physics::BodyId body_;
  uint64_t syncedVersion_ = ~0ull;
  float mass_ = 0.0f;
  std::optional<Vec2> com_;
  float constantTorque_ = 0.0f;
  bool freezeX_ = false, freezeY_ = false, freezeRot_ = false;
  bool moving_ = false;
  bool swept_ = false;
  Vec2 moveTarget_;
  float moveRotation_ = 0.0f;
};

// ---- Colliders ----
class Collider : public Component {
 public:
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  PhysicsMaterial material() const { return material_; }
  void setMaterial(PhysicsMaterial m);
  float density() const { return density_; }
  void setDensity(float d);
  // Point queries return the collider of highest priority (then the newest).
  int queryPriority() const { return priority_; }
  void setQueryPriority(int p);
  // The rigid body the shape belongs to (null for a body-less static collider).
  RigidBody* attachedBody() const;
  physics::ColliderId colliderId() const { return collider_; }
  // Centre of the shape's bounds in world units (scripted taps aim here).
  virtual Vec2 worldCenter() const;
  bool tapPoint(Vec2& screen, bool& isWidget) const override;

  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;
  bool wantsSteps() const override { return false; }

 protected:
  Collider() = default;
  Collider(const Collider& o);
  // Shape points in the body's frame, from the collider object's local units.
  Vec2 toBody(Vec2 local) const;
  // Whether toBody is the identity (collider on its body's object, unscaled).
  bool identityToBody() const;
  // Adds the shape to the body; returns the new collider id.
  virtual physics::ColliderId build(physics::World& w, physics::BodyId body,
                                    const physics::ColliderDef& def) = 0;
  physics::World* world() const;
  void rebuild();
  physics::ColliderDef def() const;

 private:
  friend class PhysicsBridge;
  void attach();
  void detach();
  bool trigger_ = false;
  PhysicsMaterial material_;
  float density_ = 1.0f;
  int priority_ = 0;
  physics::ColliderId collider_;
  physics::BodyId ownBody_;  // static body of a collider without a rigid body
  RigidBody* body_ = nullptr;
  uint64_t serial_ = 0;
  int layer_ = -1;
  Vec2 scale_{1.0f, 1.0f};
  uint64_t syncedVersion_ = ~0ull;
};

class CircleCollider : public Collider {
 public:
  WICK_CLONEABLE(CircleCollider)
  CircleCollider() = default;
  CircleCollider(float r, Vec2 off = {}) : radius(r), offset(off) {}
  float radius = 0.5f;
  Vec2 offset;
  // Changes the radius of a live collider.
  void setRadius(float r);
  Vec2 worldCenter() const override;

 protected:
  physics::ColliderId build(physics::World& w, physics::BodyId body,
                            const physics::ColliderDef& def) override;
};

class BoxCollider : public Collider {
 public:
  WICK_CLONEABLE(BoxCollider)
  BoxCollider() = default;
  BoxCollider(Vec2 s, Vec2 off = {}) : size(s), offset(off) {}
  Vec2 size{1.0f, 1.0f};
  Vec2 offset;
  Vec2 worldCenter() const override;

 protected:
  physics::ColliderId build(physics::World& w, physics::BodyId body,
                            const physics::ColliderDef& def) override;
};

// Any closed outline: concave and self-crossing outlines are split into pieces.
class PolygonCollider : public Collider {
 public:
  WICK_CLONEABLE(PolygonCollider)
  PolygonCollider() = default;
  explicit PolygonCollider(const std::vector<Vec2>& p,
                           physics::PathForm form = physics::PathForm::Auto)
      : pathForm(form), points_(p.size()) {
    for (size_t i = 0; i < p.size(); ++i) points_[i] = {p[i].x, p[i].y};
  }
  // The outline in the collider object's local units.
  std::vector<Vec2> path() const;
  // Replaces the outline (a growing stroke replaces only the pieces that changed).
  void setPath(std::span<const Vec2> points);
  // Joins a finished stroke's quads into as few convex pieces as its shape allows
  // (fewer pieces, fewer contacts); the next setPath rebuilds the outline whole.
  void compactStroke();
  // How the outline is cut: a stroke's outline (one quad per segment), a general
  // outline, or guessed from its form.
  physics::PathForm pathForm = physics::PathForm::Auto;
  Vec2 worldCenter() const override;

 protected:
  physics::ColliderId build(physics::World& w, physics::BodyId body,
                            const physics::ColliderDef& def) override;

 private:
  // Kept in the physics library's form, so that a stroke's outline on its own body
  // goes to the world without another copy.
  std::vector<physics::Vec2> points_;
  std::vector<physics::Vec2> scratch_;
};

// An open chain of points, solid from both sides.
class EdgeCollider : public Collider {
 public:
  WICK_CLONEABLE(EdgeCollider)
  EdgeCollider() = default;
  explicit EdgeCollider(std::vector<Vec2> p) : points_(std::move(p)) {}
  const std::vector<Vec2>& points() const { return points_; }
  void setPoints(std::span<const Vec2> points);
  Vec2 worldCenter() const override;

 protected:
  physics::ColliderId build(physics::World& w, physics::BodyId body,
                            const physics::ColliderDef& def) override;

 private:
  std::vector<Vec2> points_;
};

// ---- Target joint: a spring that pulls its body toward a world point ----
class TargetJoint : public Component {
 public:
  WICK_CLONEABLE(TargetJoint)
  TargetJoint() = default;
  TargetJoint(const TargetJoint& o)
      : Component(o),
        frequency(o.frequency),
        damping(o.damping),
        maxForcePerMass(o.maxForcePerMass),
        target_(o.target_) {}
  float frequency = 30.0f;
  float damping = 0.7f;
  float maxForcePerMass = 1000.0f * 9.81f;
  void setTarget(Vec2 world);
  Vec2 target() const { return target_; }

  void onActivate() override;
  void onDeactivate() override;
  void onDestroy() override;
  bool wantsSteps() const override { return false; }

 private:
  physics::JointId joint_;
  Vec2 target_;
  bool targetSet_ = false;  // until a target is given, the joint holds the body where it is
};

// Keeps the physics world in step with the objects and delivers trigger events.
class PhysicsBridge {
 public:
  explicit PhysicsBridge(Engine& engine);
  ~PhysicsBridge();
  physics::World& world() { return *world_; }
  // Objects → bodies, world step, bodies → objects, trigger events.
  void fixedStep(float dt);
  // The one collider at a world point on the masked layers, or null.
  Collider* colliderAt(Vec2 world, uint32_t layerMask = 0xffffffffu) const;
  // The solid colliders a circle on that layer would overlap there (deepest first), each
  // with the depth the circle would reach into it.
  std::vector<std::pair<Collider*, float>> collidersOverlapping(Vec2 centre, float radius,
                                                                int layer) const;
  Collider* colliderBySerial(uint64_t serial) const;
  // Wall-clock seconds spent inside world steps so far (benchmarks split the
  // engine's own work from the physics with it).
  double stepSeconds() const { return stepSeconds_; }

 private:
  friend class RigidBody;
  friend class Collider;
  uint64_t registerCollider(Collider* c);
  void unregisterCollider(uint64_t serial);
  void registerBody(RigidBody* b);
  void unregisterBody(RigidBody* b);
  void deliver(const physics::TriggerEvent& e);

  Engine& engine_;
  std::unique_ptr<physics::World> world_;
  uint64_t nextSerial_ = 1;
  std::unordered_map<uint64_t, Collider*> colliders_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliderList_;
  double stepSeconds_ = 0.0;
};

inline physics::Vec2 toPhysics(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 fromPhysics(physics::Vec2 v) {
  return {v.x, v.y};
}

}  // namespace wick
