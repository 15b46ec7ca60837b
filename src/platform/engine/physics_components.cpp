/*
 * Keeps scene objects and the physics world in step. The components hold their settings in fields
 * that outlast the physics handles, so a setter stores the value and forwards it only while a
 * handle is valid. Bodies and colliders register with PhysicsBridge, whose fixedStep() pushes
 * object changes into the world, steps it, copies moved bodies back and then delivers trigger
 * events. The two directions are told apart by transformVersion(): a syncedVersion_ that differs
 * means code has moved the object since the last sync.
 */
#include "platform/engine/physics_components.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/engine.h"

namespace wick {

namespace {

physics::BodyType toPhysics(BodyType t) {
  switch (t) {
    case BodyType::Static:
      return physics::BodyType::Static;
    case BodyType::Kinematic:
      return physics::BodyType::Kinematic;
    case BodyType::Dynamic:
      return physics::BodyType::Dynamic;
  }
  return physics::BodyType::Static;
}

// Bodies farther than this from the origin have left every level for good.
constexpr float kFarAway = 500.0f;

// Exact on purpose: scale_ is a stored copy of worldScale(), so an untouched scale compares equal
// and even a tiny change rebuilds the shape.
bool sameScale(Vec2 a, Vec2 b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

// ---- RigidBody ----

RigidBody::RigidBody(const RigidBody& o)
    : Component(o),
      type(o.type),
      gravityScale(o.gravityScale),
      bullet(o.bullet),
      allowSleep(o.allowSleep),
      mass_(o.mass_),
      com_(o.com_),
      constantTorque_(o.constantTorque_),
      freezeX_(o.freezeX_),
      freezeY_(o.freezeY_),
      freezeRot_(o.freezeRot_) {}

physics::World* RigidBody::world() const {
  return &engine().physics();
}

// Creates the body on first need. Colliders and target joints call this too, since they may be
// activated before the RigidBody on the same object or on a parent; later calls do nothing.
// Settings made before the body existed are applied here from the fields.
void RigidBody::ensureBody() {
  if (body_.valid()) return;
  physics::BodyDef def;
  def.type = toPhysics(type);
  def.position = wick::toPhysics(gameObject().position());
  def.angle = gameObject().rotation();
  def.gravityScale = gravityScale;
  def.bullet = bullet;
  def.allowSleep = allowSleep;
  def.enabled = gameObject().activeInHierarchy();
  def.user = gameObject().id();
  body_ = world()->createBody(def);
  syncedVersion_ = gameObject().transformVersion();
  // A mass_ of 0 or less is not passed on, which leaves the world's own mass in place.
  if (mass_ > 0.0f) world()->setMass(body_, mass_);
  if (com_) world()->setCenterOfMass(body_, wick::toPhysics(*com_));
  if (freezeX_ || freezeY_ || freezeRot_)
    world()->setConstraints(body_, freezeX_, freezeY_, freezeRot_);
  if (constantTorque_ != 0.0f) world()->setConstantTorque(body_, constantTorque_);
  engine().physicsBridge().registerBody(this);
}

void RigidBody::onCreate() {
  ensureBody();
}

void RigidBody::onActivate() {
  ensureBody();
  // fixedStep() skips inactive objects, so moves made while hidden have not reached the body. The
  // pose is set before the body is enabled, so it does not reappear at its old place.
  world()->setTransform(body_, wick::toPhysics(gameObject().position()), gameObject().rotation());
  syncedVersion_ = gameObject().transformVersion();
  world()->setEnabled(body_, true);
}

void RigidBody::onDeactivate() {
  if (body_.valid()) world()->setEnabled(body_, false);
  // Drops a moveTo() that no step has carried out, so the body does not sweep to an outdated
  // target when it is shown again.
  moving_ = false;
}

void RigidBody::onDestroy() {
  if (!body_.valid()) return;
  // The bridge keeps a plain pointer to this component, so it has to leave the list before it
  // goes. Clearing body_ makes a second call do nothing.
  engine().physicsBridge().unregisterBody(this);
  world()->destroyBody(body_);
  body_ = {};
}

void RigidBody::setBodyType(BodyType t) {
  // The field is kept current as well, because fixedStep() reads it to decide whether the pose is
  // copied back to the object.
  type = t;
  if (body_.valid()) world()->setType(body_, toPhysics(t));
}

void RigidBody::setGravityScale(float g) {
  gravityScale = g;
  if (body_.valid()) world()->setGravityScale(body_, g);
}

void RigidBody::setMass(float mass) {
  mass_ = mass;
  if (body_.valid()) world()->setMass(body_, mass);
}

// With a body this is the world's figure, which can differ from mass_ when no positive mass was
// set.
float RigidBody::mass() const {
  if (body_.valid()) return world()->mass(body_);
  return mass_;
}

void RigidBody::setCenterOfMass(Vec2 local) {
  com_ = local;
  if (body_.valid()) world()->setCenterOfMass(body_, wick::toPhysics(local));
}

Vec2 RigidBody::centerOfMass() const {
  if (body_.valid()) return fromPhysics(world()->centerOfMass(body_));
  return com_.value_or(Vec2{});
}

Vec2 RigidBody::velocity() const {
  return body_.valid() ? fromPhysics(world()->linearVelocity(body_)) : Vec2{};
}

// Unlike mass or gravity scale, a velocity is not remembered: set before the body exists, it is
// lost.
void RigidBody::setVelocity(Vec2 v) {
  if (body_.valid()) world()->setLinearVelocity(body_, wick::toPhysics(v));
}

float RigidBody::angularVelocity() const {
  return body_.valid() ? world()->angularVelocity(body_) : 0.0f;
}

void RigidBody::setAngularVelocity(float w) {
  if (body_.valid()) world()->setAngularVelocity(body_, w);
}

void RigidBody::addImpulseLocal(Vec2 localImpulse) {
  if (body_.valid()) {
    world()->applyImpulseLocal(body_, wick::toPhysics(localImpulse), world()->centerOfMass(body_));
  }
}

void RigidBody::addImpulseAt(Vec2 impulse, Vec2 worldPoint) {
  if (body_.valid())
    world()->applyImpulseWorld(body_, wick::toPhysics(impulse), wick::toPhysics(worldPoint));
}

void RigidBody::setConstantTorque(float torque) {
  constantTorque_ = torque;
  if (body_.valid()) world()->setConstantTorque(body_, torque);
}

void RigidBody::setConstraints(bool fx, bool fy, bool fr) {
  freezeX_ = fx;
  freezeY_ = fy;
  freezeRot_ = fr;
  if (body_.valid()) world()->setConstraints(body_, fx, fy, fr);
}

// Only notes the request. The next fixedStep() turns it into a velocity that reaches the pose in
// one step, and the object follows after that step. A second call before then replaces the first.
void RigidBody::moveTo(Vec2 position, float rotation) {
  moving_ = true;
  moveTarget_ = position;
  moveRotation_ = rotation;
}

// ---- Collider ----

Collider::Collider(const Collider& o)
    : Component(o),
      trigger_(o.trigger_),
      material_(o.material_),
      density_(o.density_),
      priority_(o.priority_) {}

physics::World* Collider::world() const {
  return &engine().physics();
}

// The body found by the last attach(); null when the collider went onto a static body of its own.
RigidBody* Collider::attachedBody() const {
  return body_;
}

physics::ColliderDef Collider::def() const {
  physics::ColliderDef d;
  d.trigger = trigger_;
  d.layer = gameObject().layer();
  d.material.friction = material_.friction;
  d.material.restitution = material_.bounciness;
  d.density = density_;
  d.queryPriority = priority_;
  // The serial, not a pointer, goes into the world: events and queries look it up with
  // colliderBySerial(), which gives null once the collider is unregistered.
  d.user = serial_;
  return d;
}

// True when toBody() would hand a point back unchanged apart from rounding: the body's frame is
// this object's own and the scale is exactly 1. setPath() uses it to skip the conversion.
bool Collider::identityToBody() const {
  if (body_ && &body_->gameObject() != &gameObject()) return false;
  const Vec2 s = gameObject().worldScale();
  return s.x == 1.0f && s.y == 1.0f;
}

// Goes through world space into the body's unscaled frame, so the scale ends up in the points
// themselves. With the object at (3, 2), unrotated and scaled by 2, and an unrotated body at (1,
// 2), local (1, 0) becomes world (5, 2) and then body point (4, 0).
Vec2 Collider::toBody(Vec2 local) const {
  const GameObject& self = gameObject();
  const Vec2 world = self.localToWorld(local);
  const GameObject& bodyObj = body_ ? body_->gameObject() : self;
  return rotate(world - bodyObj.position(), -bodyObj.rotation());
}

void Collider::attach() {
  if (collider_.valid()) return;
  // Registered before def() runs, which copies serial_ into the collider. The serial survives
  // detach(), so a rebuilt collider keeps its identity.
  if (serial_ == 0) serial_ = engine().physicsBridge().registerCollider(this);
  physics::World& w = *world();
  // Looked up on each attach, so a change of parent made while detached is picked up. The search
  // starts at this object and goes up.
  body_ = gameObject().getComponentInParent<RigidBody>();
  physics::BodyId body;
  if (body_) {
    body_->ensureBody();
    body = body_->bodyId();
  } else {
    if (!ownBody_.valid()) {
      physics::BodyDef bd;
      bd.type = physics::BodyType::Static;
      bd.position = wick::toPhysics(gameObject().position());
      bd.angle = gameObject().rotation();
      bd.user = gameObject().id();
      ownBody_ = w.createBody(bd);
    }
    // An own body left over from an earlier detach() is disabled and may be at an old pose, so
    // both are set again.
    w.setTransform(ownBody_, wick::toPhysics(gameObject().position()), gameObject().rotation());
    w.setEnabled(ownBody_, true);
    body = ownBody_;
  }
  // The state the shape is built from; fixedStep() compares against these values to see what has
  // changed.
  layer_ = gameObject().layer();
  scale_ = gameObject().worldScale();
  syncedVersion_ = gameObject().transformVersion();
  collider_ = build(w, body, def());
}

// The own body is disabled rather than destroyed so that attach() can reuse it. The serial stays
// registered, so a lookup still finds the collider.
void Collider::detach() {
  if (collider_.valid()) world()->removeCollider(collider_);
  collider_ = {};
  if (ownBody_.valid()) world()->setEnabled(ownBody_, false);
}

// Does nothing while detached: the next attach() reads the current fields anyway.
void Collider::rebuild() {
  if (!collider_.valid()) return;
  detach();
  attach();
}

void Collider::onActivate() {
  attach();
}

void Collider::onDeactivate() {
  detach();
}

void Collider::onDestroy() {
  detach();
  if (ownBody_.valid()) world()->destroyBody(ownBody_);
  ownBody_ = {};
  if (serial_) engine().physicsBridge().unregisterCollider(serial_);
  serial_ = 0;
}

void Collider::setTrigger(bool on) {
  trigger_ = on;
  if (collider_.valid()) world()->setTrigger(collider_, on);
}

void Collider::setMaterial(PhysicsMaterial m) {
  material_ = m;
  if (collider_.valid()) world()->setMaterial(collider_, {m.friction, m.bounciness});
}

void Collider::setDensity(float d) {
  density_ = d;
  if (collider_.valid()) world()->setDensity(collider_, d);
}

void Collider::setQueryPriority(int p) {
  priority_ = p;
  // The priority reaches the world only through the ColliderDef, so a live collider is built anew.
  rebuild();
}

Vec2 Collider::worldCenter() const {
  return gameObject().position();
}

// A detached collider offers no point. Reporting isWidget as false lets a widget on the same
// object win.
bool Collider::tapPoint(Vec2& screen, bool& isWidget) const {
  if (!collider_.valid()) return false;
  screen = engine().camera().worldToScreen(worldCenter());
  isWidget = false;
  return true;
}

// ---- Shapes ----

physics::ColliderId CircleCollider::build(physics::World& w, physics::BodyId body,
                                          const physics::ColliderDef& d) {
  const Vec2 s = gameObject().worldScale();
  // A circle stays a circle under uneven scale and takes the larger axis; the absolute value
  // handles mirrored objects. Scale (2, -3) with radius 0.5 gives 1.5.
  const float k = std::max(std::fabs(s.x), std::fabs(s.y));
  return w.addCircle(body, wick::toPhysics(toBody(offset)), radius * k, d);
}

void CircleCollider::setRadius(float r) {
  radius = r;
  rebuild();
}

Vec2 CircleCollider::worldCenter() const {
  return gameObject().localToWorld(offset);
}

physics::ColliderId BoxCollider::build(physics::World& w, physics::BodyId body,
                                       const physics::ColliderDef& d) {
  // Corners go round from the lower left, each shifted by the offset before toBody(). Size (2, 1)
  // with offset (0.5, 0) gives (-0.5, -0.5), (1.5, -0.5), (1.5, 0.5) and (-0.5, 0.5) in local
  // units. A polygon is used because the box may be turned against its body.
  const Vec2 h = size * 0.5f;
  std::vector<physics::Vec2> pts;
  for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
    pts.push_back(wick::toPhysics(toBody(c + offset)));
  }
  physics::ColliderDef def = d;
  def.pathForm = physics::PathForm::Outline;
  return w.addPolygon(body, pts, def);
}

Vec2 BoxCollider::worldCenter() const {
  return gameObject().localToWorld(offset);
}

physics::ColliderId PolygonCollider::build(physics::World& w, physics::BodyId body,
                                           const physics::ColliderDef& d) {
  // points_ stays in local units, as later rebuilds convert it again; scratch_ takes the converted
  // copy and keeps its memory between calls.
  scratch_.resize(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) {
    scratch_[i] = wick::toPhysics(toBody(fromPhysics(points_[i])));
  }
  physics::ColliderDef def = d;
  def.pathForm = pathForm;
  return w.addPolygon(body, scratch_, def);
}

std::vector<Vec2> PolygonCollider::path() const {
  std::vector<Vec2> out(points_.size());
  for (size_t i = 0; i < points_.size(); ++i) out[i] = fromPhysics(points_[i]);
  return out;
}

// Replaces the path on the existing collider instead of rebuilding it. Without a live collider the
// points are only stored, and build() uses them at the next attach.
void PolygonCollider::setPath(std::span<const Vec2> points) {
  const size_t n = points.size();
  points_.resize(n);
  for (size_t i = 0; i < n; ++i) points_[i] = {points[i].x, points[i].y};
  if (!colliderId().valid()) return;
  if (identityToBody()) {
    // A growing stroke calls this for every point: its outline goes as it is.
    world()->setPolygonPath(colliderId(), points_);
    return;
  }
  scratch_.resize(n);
  for (size_t i = 0; i < n; ++i) scratch_[i] = wick::toPhysics(toBody(points[i]));
  world()->setPolygonPath(colliderId(), scratch_);
}

void PolygonCollider::compactStroke() {
  if (colliderId().valid()) world()->compactStroke(colliderId());
}

// The middle of the local bounding box, not the mean of the points, so a densely drawn stretch
// does not pull it over. Points (0, 0), (4, 0) and (4, 2) give (2, 1).
Vec2 PolygonCollider::worldCenter() const {
  if (points_.empty()) return gameObject().position();
  physics::Vec2 lo = points_[0], hi = points_[0];
  for (physics::Vec2 p : points_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return gameObject().localToWorld({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f});
}

physics::ColliderId EdgeCollider::build(physics::World& w, physics::BodyId body,
                                        const physics::ColliderDef& d) {
  std::vector<physics::Vec2> pts;
  for (Vec2 p : points_) pts.push_back(wick::toPhysics(toBody(p)));
  return w.addEdgeChain(body, pts, d);
}

void EdgeCollider::setPoints(std::span<const Vec2> points) {
  points_.assign(points.begin(), points.end());
  if (!colliderId().valid()) return;
  std::vector<physics::Vec2> pts;
  for (Vec2 p : points_) pts.push_back(wick::toPhysics(toBody(p)));
  world()->setEdgeChain(colliderId(), pts);
}

// The mean of the points, unlike the polygon's box middle: x values 0, 1 and 5 give 2, not 2.5.
Vec2 EdgeCollider::worldCenter() const {
  if (points_.empty()) return gameObject().position();
  Vec2 sum;
  for (Vec2 p : points_) sum += p;
  return gameObject().localToWorld(sum / static_cast<float>(points_.size()));
}

// ---- TargetJoint ----

void TargetJoint::setTarget(Vec2 world) {
  // Remembered even without a joint; onActivate() then creates the joint at this target.
  target_ = world;
  targetSet_ = true;
  if (joint_.valid()) engine().physics().setTarget(joint_, wick::toPhysics(world));
}

void TargetJoint::onActivate() {
  auto* rb = gameObject().getComponent<RigidBody>();
  if (!rb) {
    engine().log().warn("a target joint on " + gameObject().name + " has no rigid body");
    return;
  }
  // The body may not exist yet if this component is activated before the RigidBody.
  rb->ensureBody();
  // The joint pulls the body point under its first target: without a target yet,
  // that is the body's own position.
  if (!targetSet_) target_ = gameObject().position();
  if (!joint_.valid()) {
    joint_ = engine().physics().createTargetJoint(rb->bodyId(), wick::toPhysics(target_), frequency,
                                                  damping, maxForcePerMass);
  }
}

// target_ and targetSet_ are kept, so a later activation creates the new joint at the last target
// given.
void TargetJoint::onDeactivate() {
  if (joint_.valid()) engine().physics().destroyJoint(joint_);
  joint_ = {};
}

void TargetJoint::onDestroy() {
  onDeactivate();
}

// ---- PhysicsBridge ----

PhysicsBridge::PhysicsBridge(Engine& engine)
    : engine_(engine), world_(std::make_unique<physics::World>(physics::Vec2{0.0f, -9.81f})) {}

PhysicsBridge::~PhysicsBridge() = default;

// The map serves lookups by serial; the list gives fixedStep() a walk in registration order.
// Collider reads serial 0 as not registered, so the counter must never hand out 0.
uint64_t PhysicsBridge::registerCollider(Collider* c) {
  const uint64_t s = nextSerial_++;
  colliders_[s] = c;
  colliderList_.push_back(c);
  return s;
}

void PhysicsBridge::unregisterCollider(uint64_t serial) {
  auto it = colliders_.find(serial);
  if (it == colliders_.end()) return;
  Collider* c = it->second;
  colliders_.erase(it);
  colliderList_.erase(std::remove(colliderList_.begin(), colliderList_.end(), c),
                      colliderList_.end());
}

void PhysicsBridge::registerBody(RigidBody* b) {
  bodies_.push_back(b);
}

void PhysicsBridge::unregisterBody(RigidBody* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
}

Collider* PhysicsBridge::colliderBySerial(uint64_t serial) const {
  auto it = colliders_.find(serial);
  return it == colliders_.end() ? nullptr : it->second;
}

// Runs one physics step: objects to bodies, the step, bodies back to objects, then trigger events.
// The order matters, since handlers should find objects at their new poses. dt must be above zero
// because sweeping moves divide by it.
void PhysicsBridge::fixedStep(float dt) {
  physics::World& w = *world_;
  // Objects → bodies: teleports, sweeping moves, layer and scale changes.
  for (RigidBody* b : bodies_) {
    if (!b->body_.valid()) continue;
    GameObject& o = b->gameObject();
    if (!o.activeInHierarchy()) continue;
    if (b->moving_) {
      // The velocity that covers the whole distance in this step: from x 1 to x 1.5 with dt 0.02
      // it is 25. The body thus passes through the space between instead of jumping.
      const Vec2 v = (b->moveTarget_ - fromPhysics(w.position(b->body_))) / dt;
      const float av = (b->moveRotation_ - w.angle(b->body_)) / dt;
      w.setLinearVelocity(b->body_, wick::toPhysics(v));
      w.setAngularVelocity(b->body_, av);
      b->moving_ = false;
      b->swept_ = true;
      b->syncedVersion_ = o.transformVersion();
      continue;
    }
    // Only a body moved by moveTo() is stopped here; a velocity given through setVelocity() is
    // left alone.
    if (b->swept_) {
      // A swept kinematic body rests once no new move is asked of it.
      w.setLinearVelocity(b->body_, {0.0f, 0.0f});
      w.setAngularVelocity(b->body_, 0.0f);
      b->swept_ = false;
    }
    if (o.transformVersion() != b->syncedVersion_) {
      w.setTransform(b->body_, wick::toPhysics(o.position()), o.rotation());
      b->syncedVersion_ = o.transformVersion();
    }
  }
  for (Collider* c : colliderList_) {
    if (!c->collider_.valid()) continue;
    GameObject& o = c->gameObject();
    const uint64_t v = o.transformVersion();
    if (v == c->syncedVersion_) continue;
    c->syncedVersion_ = v;
    if (o.layer() != c->layer_) {
      c->layer_ = o.layer();
      w.setLayer(c->collider_, c->layer_);
    }
    const Vec2 s = o.worldScale();
    // A child's offset from its body is baked into the shape's points, so a change of its
    // transform means a rebuild. A collider on the body's own object travels with the body and is
    // rebuilt only for a new scale.
    const bool childOfBody = c->body_ && &c->body_->gameObject() != &o;
    if (!sameScale(s, c->scale_) || childOfBody) {
      // Safe for the loop's iterator: the serial is kept, so attach() does not register again and
      // colliderList_ is unchanged.
      c->rebuild();
    } else if (c->ownBody_.valid()) {
      w.setTransform(c->ownBody_, wick::toPhysics(o.position()), o.rotation());
    }
  }

  const auto started = std::chrono::steady_clock::now();
  w.step(dt);
  stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // Bodies → objects (sleeping bodies have not moved).
  for (RigidBody* b : bodies_) {
    if (!b->body_.valid() || b->type == BodyType::Static || !w.awake(b->body_)) continue;
    GameObject& o = b->gameObject();
    if (!o.activeInHierarchy()) continue;
    const Vec2 at = fromPhysics(w.position(b->body_));
    // Tested per axis: (499, -499) is still simulated, (0, -501) is not. Activating the object
    // again enables the body.
    if (std::fabs(at.x) > kFarAway || std::fabs(at.y) > kFarAway) {
      // Fallen far out of every level: stop simulating it, the object stays.
      w.setEnabled(b->body_, false);
    }
    o.setPosition(at);
    o.setRotation(w.angle(b->body_));
    // Read after both setters, since they raise the version; an older value would make the next
    // step treat the world's own result as a teleport.
    b->syncedVersion_ = o.transformVersion();
  }
  // Trigger events: copy first, since handlers may change the world.
  const std::vector<physics::TriggerEvent> events = w.triggerEvents();
  for (const auto& e : events) deliver(e);
}

// Tells both objects about one event. Handlers may remove objects, components or the partner, so
// only ids and serials are held across calls, and each is looked up again before it is used.
void PhysicsBridge::deliver(const physics::TriggerEvent& e) {
  Collider* trig = colliderBySerial(e.triggerUser);
  Collider* other = colliderBySerial(e.otherUser);
  if (!trig || !other) return;
  const uint64_t trigObj = trig->gameObject().id();
  const uint64_t otherObj = other->gameObject().id();
  auto send = [&](uint64_t objId, uint64_t partnerSerial) {
    GameObject* o = engine_.byId(objId);
    if (!o || o->destroyed() || !o->activeInHierarchy()) return;
    // An index with the size read anew each round, because a handler may add or remove components
    // and invalidate iterators.
    for (size_t i = 0; i < o->components().size(); ++i) {
      Collider* partner = colliderBySerial(partnerSerial);
      if (!partner) return;
      Component& comp = *o->components()[i];
      switch (e.phase) {
        case physics::TriggerPhase::Enter:
          comp.onTriggerEnter(*partner);
          break;
        case physics::TriggerPhase::Stay:
          comp.onTriggerStay(*partner);
          break;
        case physics::TriggerPhase::Exit:
          comp.onTriggerExit(*partner);
          break;
      }
      o = engine_.byId(objId);
      if (!o) return;
    }
  };
  send(trigObj, e.otherUser);
  // When both colliders sit on the same object, it is told only once, with the other collider as
  // partner.
  if (otherObj != trigObj) send(otherObj, e.triggerUser);
}

std::vector<std::pair<Collider*, float>> PhysicsBridge::collidersOverlapping(Vec2 centre,
                                                                             float radius,
                                                                             int layer) const {
  std::vector<std::pair<Collider*, float>> out;
  for (const physics::CircleOverlap& o :
       world_->queryCircle(wick::toPhysics(centre), radius, layer)) {
    // The world returns its own collider ids; the user value leads back to the component. A hit
    // whose serial is no longer registered is left out.
    if (Collider* c = colliderBySerial(world_->user(o.collider))) out.emplace_back(c, o.depth);
  }
  return out;
}

Collider* PhysicsBridge::colliderAt(Vec2 p, uint32_t layerMask) const {
  auto id = world_->queryPoint(wick::toPhysics(p), layerMask);
  if (!id) return nullptr;
  return colliderBySerial(world_->user(*id));
}

}  // namespace wick
