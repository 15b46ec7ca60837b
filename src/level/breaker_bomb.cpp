#include "level/breaker_bomb.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "level/fracture.h"
#include "level/level_catalog.h"
#include "level/moments.h"
#include "platform/geometry/polygon.h"
#include "platform/ui/widgets.h"
#include "state/game_state.h"

namespace wick {

namespace {

constexpr const char* kPoolName = "GamePool";
constexpr const char* kLevelSceneName = "Level";
// A bomb reaching less than this into a body only touches it.
constexpr float kBombTouchDepth = 0.02f;
// A body slower than this where the bomb would sit is at rest: a bomb may be dropped into
// it (into a slot, onto a pile, against a held pane) and settles there. Dropped into a
// moving body, the bomb and the body would be thrown apart by the overlap alone, so that
// drop is refused like a drop onto a piece.
constexpr float kBombMovingSpeed = 0.05f;

// The bomb of the level being played; a level without a file gets the plain bomb.
BombSection bombOfLevel() {
  const LevelData* level = currentLevelData();
  return level ? level->bomb : BombSection{};
}

// ---- Distances to shapes ----

float distanceToOutline(const std::vector<Vec2>& poly, Vec2 p, bool closed) {
  // A shape without points is infinitely far away, so it never wins a minimum and never falls
  // within a blast radius.
  if (poly.empty()) return std::numeric_limits<float>::infinity();
  if (closed && poly.size() >= 3 && pointInPolygon(poly, p)) return 0.0f;
  float best = distance(p, poly[0]);
  const size_t n = poly.size();
  // A closed outline gets one extra segment from the last point back to the first: four points
  // give i = 0 to 3, with 3 joining 0, while an open line of four points stops at i = 2.
  for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    best = std::min(best, distanceToSegment(p, poly[i], poly[(i + 1) % n]));
  }
  return best;
}

}  // namespace

// ---- ClickToExplode ----

Vec2 ClickToExplode::pointerInWorld() const {
  // An orthographic camera looks straight down the view axis, so the pointer meets
  // the plane z = Intercept at the same x and y whatever its depth.
  return engine().camera().screenToWorld(engine().input().touch.screen);
}

// Press is handled before release, so a tap that begins and ends within one frame still goes
// through both. Only the press needs the level scene here.
void ClickToExplode::onFrame() {
  if (FractureCount < 1) return;
  const Touch& t = engine().input().touch;
  if (t.began && engine().activeSceneName() == kLevelSceneName) press();
  if (t.ended) release();
}

void ClickToExplode::press() {
  touchedPosition = pointerInWorld();
  Collider* c = engine().physicsBridge().colliderAt(touchedPosition);
  if (!c) return;
  if (c->gameObject().tag == "ClickToExplodeCollider") {
    // This flag is what lets release() use a tool; a press that lands on another collider or on
    // nothing does not set it.
    _Singleton::Instance().onGameClicked = true;
    // The release must see what lies behind the catch area.
    if (ClickToExplodeCollider) ClickToExplodeCollider->setActive(false);
  }
}

void ClickToExplode::release() {
  explosionPosition = pointerInWorld();
  _Singleton& s = _Singleton::Instance();
  if (s.currentMenu == _Singleton::MenuSelect::Breaker && s.BreakerRemnants >= 1 && !s.TutorialOn &&
      s.onGameClicked) {
    breakGlass();
  } else if (s.currentMenu == _Singleton::MenuSelect::TimerBomb && s.TimerBombRemnants >= 1 &&
             !s.TutorialOn && s.onGameClicked) {
    dropBomb();
  }
  // The catch area comes back after the tool has acted, because the collider queries in
  // breakGlass() and dropBomb() must not find it. It returns even when no tool was used.
  if (engine().activeSceneName() == kLevelSceneName && ClickToExplodeCollider)
    ClickToExplodeCollider->setActive(true);
}

void ClickToExplode::breakGlass() {
  Collider* c = engine().physicsBridge().colliderAt(explosionPosition);
  if (!c) return;
  auto* piece = c->gameObject().getComponentInParent<BreakablePiece>();
  if (!piece || piece->gameObject().tag != "Glass") return;
  std::vector<GameObject*> shards;
  const int id =
      piece->addSplitEndListener([this, &shards](const std::vector<GameObject*>& pieces) {
        OnEndSplit(pieces);
        shards = pieces;
      });
  piece->quadFracture(FractureCount, 0.5f);
  piece->removeSplitEndListener(id);
  if (auto* sound = gameObject().getComponent<AudioSource>()) {
    // No two panes crack quite alike.
    static const char* const kCracks[] = {"glass_break", "glass_break_2", "glass_break_3"};
    sound->clip = kCracks[effectRandom().below(3)];
    sound->play();
  }
  glassMoment(engine(), shards, explosionPosition);
  if (!ExplosionEffect) return;
  _Singleton& s = _Singleton::Instance();
  s.BreakerRemnants -= 1;
  if (ObjectPool* pool = ObjectPool::find(engine(), kPoolName)) {
    const float angle = engine().random().range(0.0f, 360.0f) * kDegToRad;
    pool->take("WhiteFlash", explosionPosition, angle);
  }
}

void ClickToExplode::dropBomb() {
  if (engine().physicsBridge().colliderAt(explosionPosition)) return;
  if (bombWouldHitMovingBody()) return;
  _Singleton& s = _Singleton::Instance();
  if (s.ClickedMenu) return;
  s.TimerBombRemnants -= 1;
  if (ObjectPool* pool = ObjectPool::find(engine(), kPoolName))
    pool->take("TimerBomb", explosionPosition, 0.0f);
}

bool ClickToExplode::bombWouldHitMovingBody() const {
  ObjectPool* pool = ObjectPool::find(engine(), kPoolName);
  const GameObject* bomb = pool ? pool->templateOf("TimerBomb") : nullptr;
  const CircleCollider* shape = bomb ? bomb->getComponent<CircleCollider>() : nullptr;
  if (!shape) return false;
  const Vec2 scale = bomb->worldScale();
  const float radius = shape->radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
  const Vec2 at = explosionPosition + Vec2{shape->offset.x * scale.x, shape->offset.y * scale.y};
  for (auto [collider, depth] :
       engine().physicsBridge().collidersOverlapping(at, radius, bomb->layer())) {
    if (depth <= kBombTouchDepth) break;  // deepest first: the rest only touch
    const RigidBody* rb = collider->attachedBody();
    if (!rb || rb->bodyType() == BodyType::Static || !rb->hasBody()) continue;
    // The speed of the body's material where the bomb would sit.
    const GameObject& o = rb->gameObject();
    const Vec2 com = o.position() + rotate(rb->centerOfMass(), o.rotation());
    const Vec2 r = at - com;
    const Vec2 v = rb->velocity() + Vec2{-r.y, r.x} * rb->angularVelocity();
    if (v.length() > kBombMovingSpeed) return true;
  }
  return false;
}

void ClickToExplode::OnEndSplit(const std::vector<GameObject*>& pieces) {
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    GameObject* p = *it;
    auto* rb = p ? p->getComponent<RigidBody>() : nullptr;
    if (!rb) continue;
    // Both points are in the piece's own frame, matching addImpulseLocal. The push runs from the
    // tap towards the piece's centre and grows with their distance: centre (2, 0), tap (0.5, 0)
    // and Force 10 give (15, 0).
    const Vec2 local = p->worldToLocal(explosionPosition);
    auto* bp = p->getComponent<BreakablePiece>();
    const Vec2 centre = bp ? bp->shapeRect().center() : Vec2{};
    rb->addImpulseLocal((centre - local) * Force);
  }
}

// ---- TimerBomb ----

namespace {

// The bomb's face follows the skin parameters of its animator (the last skin wins).
void showSkin(GameObject& bomb) {
  auto* anim = bomb.getComponent<Animator>();
  auto* sprite = bomb.getComponent<SpriteRenderer>();
  if (!anim || !sprite) return;
  const char* face = "TimerBomb_Skin01";
  if (anim->getBool("TimerBombSkin02")) face = "TimerBomb_Skin02";
  if (anim->getBool("TimerBombSkin03")) face = "TimerBomb_Skin03";
  sprite->sprite = face;
}

}  // namespace

void TimerBomb::onTaken() {
  _Singleton& s = _Singleton::Instance();
  if (auto* a = gameObject().getComponent<AudioSource>()) a->play();
  passTime = 0.0f;
  const BombSection bomb = bombOfLevel();
  explosionTime = bomb.fuse;
  if (auto* rb = gameObject().getComponent<RigidBody>()) {
    // A bomb from the pool starts at rest, not with the speed it had when it burst.
    rb->setVelocity({0.0f, 0.0f});
    rb->setAngularVelocity(0.0f);
    rb->setMass(bomb.mass);
  }
  if (auto* anim = gameObject().getComponent<Animator>()) {
    switch (s.currentTimerBombSkin) {
      case _Singleton::TimerBombSkin::skin01:
        anim->setBool("TimerBombSkin01", true);
        break;
      case _Singleton::TimerBombSkin::skin02:
        anim->setBool("TimerBombSkin02", true);
        break;
      case _Singleton::TimerBombSkin::skin03:
        anim->setBool("TimerBombSkin03", true);
        break;
    }
  }
  // Must follow the switch above, since the face is chosen from the animator flags set there.
  showSkin(gameObject());
}

// Sets fuse, mass and timer again, so they do not depend on onTaken having run.
void TimerBomb::onStart() {
  const BombSection bomb = bombOfLevel();
  explosionTime = bomb.fuse;
  if (auto* rb = gameObject().getComponent<RigidBody>()) {
    rb->setMass(30.0f);
    rb->setMass(bomb.mass);
  }
  passTime = 0.0f;
}

void TimerBomb::onFrame() {
  passTime += engine().clock().deltaTime;
  if (!(passTime > explosionTime) || !ImpactEffect) return;
  passTime = 0.0f;
  ObjectPool* pool = ObjectPool::find(engine(), kPoolName);
  if (!pool) return;
  const Vec2 at = gameObject().position();
  const float turn = gameObject().rotation();
  // Offsets along the world axes, whatever the bomb's rotation.
  for (Vec2 off : {Vec2{0.3f, 0.0f}, Vec2{-0.3f, 0.0f}, Vec2{0.0f, 0.3f}, Vec2{0.0f, -0.5f}})
    pool->take(*ImpactEffect, at + off, turn);
  if (auto* a = gameObject().getComponent<AudioSource>()) a->playOneShot("bomb_burst");
  blastMoment(engine(), at);
  pool->giveBack(gameObject());
}

// ---- TimerBombLabel ----

void TimerBombLabel::onStart() {
  rotation = 0.0f;
}

void TimerBombLabel::onTaken() {
  const BombSection bomb = bombOfLevel();
  if (!bomb.countdown.empty()) {
    if (auto* anim = gameObject().getComponent<Animator>()) anim->setTrigger(bomb.countdown);
  }
  // The number shown counts the label's own animation: 3 or 8 seconds by its
  // trigger, else the bomb's fuse.
  countFrom_ = bomb.countdown.empty() ? bomb.fuse : (bomb.countdown == "8Sec" ? 8.0f : 3.0f);
  takenAt_ = engine().clock().time;
}

void TimerBombLabel::onFrame() {
  // Applied every frame, so the number stays upright even if something else turns the label.
  gameObject().setRotation(rotation);
  auto* label = gameObject().getComponent<Label>();
  if (!label) return;
  const double left = countFrom_ - (engine().clock().time - takenAt_);
  // Rounding up keeps a number on show until its second has fully passed: 2.1 s left shows 3,
  // exactly 2 s shows 2, and at 0 the text becomes empty.
  const int shown = left > 0.0 ? static_cast<int>(std::ceil(left)) : 0;
  const std::string text = shown > 0 ? std::to_string(shown) : std::string();
  if (label->text != text) label->setText(text);
}

// ---- BombNumberChecker ----

void BombNumberChecker::onActivate() {
  _Singleton::Instance().BombsInScreen += 1;
}

void BombNumberChecker::onDeactivate() {
  // A bomb torn down with its scene is not counted off: the next level scene's
  // controller starts the count at 0 when it is created.
  if (gameObject().destroyed()) return;
  _Singleton::Instance().BombsInScreen -= 1;
}

// ---- WhiteFlash_Despawn ----

void WhiteFlash_Despawn::onFrame() {
  // The timer runs down, so the seconds left serve directly as opacity: 0.25 s left gives alpha
  // 0.25.
  passTime -= engine().clock().deltaTime;
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>())
    sprite->color.a = std::clamp(passTime, 0.0f, 1.0f);
  if (passTime < 0.0f) {
    if (ObjectPool* pool = ObjectPool::find(engine(), kPoolName)) pool->giveBack(gameObject());
  }
}

void WhiteFlash_Despawn::onReturned() {
  // Rewound for the next use; a timer left below zero would send the flash back on its first
  // frame.
  passTime = 1.0f;
}

// ---- MobileExplosion3D_7 ----

void MobileExplosion3D_7::onTaken() {
  passTime = 0.0f;
}

void MobileExplosion3D_7::onFrame() {
  passTime += engine().clock().deltaTime;
  // The burst shows for its first half second; the item stays out until 3 s.
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>())
    sprite->color.a = std::clamp(1.0f - passTime / 0.5f, 0.0f, 1.0f);
  if (passTime > 3.0f) {
    if (ObjectPool* pool = ObjectPool::find(engine(), kPoolName)) pool->giveBack(gameObject());
  }
}

// ---- Blast ----

float distanceToShapes(const GameObject& object, Vec2 p) {
  // The result is the distance to the nearest collider of the object or its children, 0 inside a
  // closed shape, and infinity when no collider counts.
  float best = std::numeric_limits<float>::infinity();
  for (Collider* c : object.getComponentsInChildren<Collider>()) {
    if (!c->colliderId().valid()) continue;
    const GameObject& o = c->gameObject();
    std::vector<Vec2> pts;
    bool closed = true;
    if (auto* circle = dynamic_cast<CircleCollider*>(c)) {
      const Vec2 s = o.worldScale();
      // A circle stays a circle under uneven scale by taking the larger axis; the absolute value
      // covers mirrored objects. Radius 0.5 at scale (2, -3) gives 1.5.
      const float r = circle->radius * std::max(std::fabs(s.x), std::fabs(s.y));
      best = std::min(best, std::max(0.0f, distance(p, o.localToWorld(circle->offset)) - r));
      continue;
    }
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      const Vec2 h = box->size * 0.5f;
      // Corners go round the box in order, as the outline test needs, and each is transformed
      // alone so that rotation and scale are included.
      for (Vec2 k : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        pts.push_back(o.localToWorld(k + box->offset));
    } else if (auto* poly = dynamic_cast<PolygonCollider*>(c)) {
      for (Vec2 k : poly->path()) pts.push_back(o.localToWorld(k));
    } else if (auto* edge = dynamic_cast<EdgeCollider*>(c)) {
      for (Vec2 k : edge->points()) pts.push_back(o.localToWorld(k));
      closed = false;
    }
    best = std::min(best, distanceToOutline(pts, p, closed));
  }
  return best;
}

void blastAt(Engine& engine, Vec2 centre, const BlastWave& blast) {
  // Also keeps the division by the radius further down away from zero.
  if (blast.radius <= 0.0f) return;
  std::vector<GlassHinge*> hinges;
  std::vector<RigidBody*> bodies;
  // Targets are gathered first and changed afterwards, so nothing is altered during the walk over
  // the objects.
  engine.forEachObject([&](GameObject& o) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    if (auto* h = o.getComponent<GlassHinge>()) hinges.push_back(h);
    if (auto* rb = o.getComponent<RigidBody>()) bodies.push_back(rb);
  });
  // Hinges first: a pane held still would not take the push.
  for (GlassHinge* h : hinges) {
    if (distanceToShapes(h->gameObject(), centre) <= blast.radius) h->Damaged();
  }
  for (RigidBody* rb : bodies) {
    if (rb->bodyType() != BodyType::Dynamic || !rb->hasBody()) continue;
    const GameObject& o = rb->gameObject();
    const float d = distanceToShapes(o, centre);
    if (!(d < blast.radius)) continue;
    // Pushing through the centre of mass moves the body without spinning it. The centre is stored
    // in the body's frame, hence the rotation.
    const Vec2 com = o.position() + rotate(rb->centerOfMass(), o.rotation());
    Vec2 dir = com - centre;
    const float len = dir.length();
    // A blast right on the centre of mass has no direction to normalise, so the body goes straight
    // up.
    dir = len > 1e-4f ? dir / len : Vec2{0.0f, 1.0f};
    // The push fades linearly to zero at the radius, then is capped by mass so light bodies do not
    // shoot off. With impulse 20, radius 4 and d = 1 it is 15; a mass of 2 and a speed limit of 5
    // cut it to 10.
    const float strength = blast.impulse * (1.0f - d / blast.radius);
    const float push = std::min(strength, rb->mass() * blast.maxSpeedChange);
    rb->addImpulseAt(dir * push, com);
  }
}

void BlastWave::onTaken() {
  // Reads the object's position at once, so the item must already be in place when this is called.
  blastAt(engine(), gameObject().position(), *this);
}

// ---- GlassHinge ----

void GlassHinge::Damaged() {
  // Lifts all three constraints, so the pane can take the impulse that blastAt applies next; a
  // repeated call changes nothing more.
  if (auto* rb = gameObject().getComponent<RigidBody>()) rb->setConstraints(false, false, false);
}

}  // namespace wick
