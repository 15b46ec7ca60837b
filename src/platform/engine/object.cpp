/*
 * Objects form a tree through parent pointers, and world placement and activity are worked out by
 * walking up it on demand, with nothing cached. Setters store local values and raise a version
 * number that others can compare. Changes of activity are found by comparing the state before and
 * after an edit, and the engine is told only when the effective state differs. While an object is
 * loading, these notices are held back.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/engine.h"

namespace wick {

// ---- Component ----

Engine& Component::engine() const {
  return owner_->engine();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Before attachment there is no object to be active in, so only the flag is kept; attach() acts
  // on it later.
  if (!owner_) {
    enabled_ = on;
    return;
  }
  const bool wasLive = isActiveAndEnabled();
  enabled_ = on;
  const bool live = isActiveAndEnabled();
  // During a load the flag alone changes.
  if (owner_->loading_) return;
  Engine& e = owner_->engine();
  if (!wasLive && live) {
    // A component attached while disabled, or to an inactive object, has not been created yet, so
    // creation comes before its first activation.
    if (!created_) e.createComponent(*this);
    e.activateComponent(*this);
  } else if (wasLive && !live) {
    e.deactivateComponent(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return owner_ && enabled_ && owner_->activeInHierarchy() && !owner_->destroyed();
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, std::string n, uint64_t id)
    : name(std::move(n)), engine_(&engine), id_(id) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer >= Engine::kLayerCount) return;
  if (layer_ == layer) return;
  layer_ = layer;
  touchTransform();  // colliders refresh their layer with the transform check
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return true;
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  const bool was = activeInHierarchy();
  activeSelf_ = on;
  // Under a hidden parent the effective state is false before and after, so flipping this flag
  // notifies nobody.
  refreshActivation(was);
}

void GameObject::refreshActivation(bool wasActive) {
  const bool now = activeInHierarchy();
  if (wasActive != now && !loading_) engine_->notifyActivation(*this, now);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    // Every upward walk here ends at a null parent, so a cycle would make them loop forever.
    if (p == this) return;  // would make a cycle
  }
  // World placement and activity must be read before the links change, as both depend on the old
  // parents.
  const Vec2 wp = position();
  const float wr = rotation();
  const bool was = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    // Under the new parent the same world point gets a new local value: world (5, 0) below an
    // unrotated, unscaled parent at (2, 0) becomes local (3, 0). Local scale is left alone, so
    // world size can change.
    setPosition(wp);
    setRotation(wr);
  } else {
    touchTransform();
  }
  refreshActivation(was);
}

GameObject* GameObject::child(const std::string& n) const {
  for (auto* c : children_) {
    if (c->name == n) return c;
  }
  return nullptr;
}

GameObject* GameObject::findInChildren(const std::string& n) const {
  for (auto* c : children_) {
    if (c->name == n) return c;
    // An earlier child's whole subtree is searched before the next sibling, so a deep match can
    // win over a later direct child.
    if (auto* d = c->findInChildren(n)) return d;
  }
  return nullptr;
}

void GameObject::touchTransform() {
  ++transformVersion_;
}

uint64_t GameObject::transformVersion() const {
  uint64_t v = 0;
  // Summing up the chain lets a parent's move show in its descendants without visiting them: own 3
  // plus parent 5 gives 8, and 9 after the parent moves.
  for (const GameObject* o = this; o; o = o->parent_) v += o->transformVersion_;
  return v;
}

void GameObject::setLocalPosition(Vec2 p) {
  localPosition_ = p;
  touchTransform();
}

void GameObject::setLocalRotation(float r) {
  localRotation_ = r;
  touchTransform();
}

void GameObject::setLocalScale(Vec2 s) {
  localScale_ = s;
  touchTransform();
}

Vec2 GameObject::localToWorld(Vec2 local) const {
  Vec2 p = local;
  for (const GameObject* o = this; o; o = o->parent_) {
    // Each level scales, then rotates, then translates. Local (1, 0) with scale 2, a quarter turn
    // and position (3, 0) goes to (2, 0), (0, 2) and finally (3, 2).
    p = rotate(Vec2{p.x * o->localScale_.x, p.y * o->localScale_.y}, o->localRotation_) +
        o->localPosition_;
  }
  return p;
}

Vec2 GameObject::worldToLocal(Vec2 world) const {
  // Undo the parents first, then this object's own placement.
  Vec2 p = parent_ ? parent_->worldToLocal(world) : world;
  p = rotate(p - localPosition_, -localRotation_);
  // An axis scaled to zero has no inverse; 0 is returned in place of a division by zero.
  p.x = localScale_.x != 0.0f ? p.x / localScale_.x : 0.0f;
  p.y = localScale_.y != 0.0f ? p.y / localScale_.y : 0.0f;
  return p;
}

Vec2 GameObject::position() const {
  return parent_ ? parent_->localToWorld(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec2 p) {
  // The local position lives in the parent's space, so the parent does the conversion, not this
  // object.
  localPosition_ = parent_ ? parent_->worldToLocal(p) : p;
  touchTransform();
}

float GameObject::rotation() const {
  float r = 0.0f;
  for (const GameObject* o = this; o; o = o->parent_) r += o->localRotation_;
  return r;
}

void GameObject::setRotation(float r) {
  // Parent angles add up, so a world angle of 90 degrees under parents totalling 30 is stored as
  // 60, in radians.
  localRotation_ = r - (parent_ ? parent_->rotation() : 0.0f);
  touchTransform();
}

Vec2 GameObject::worldScale() const {
  Vec2 s{1.0f, 1.0f};
  for (const GameObject* o = this; o; o = o->parent_) {
    s.x *= o->localScale_.x;
    s.y *= o->localScale_.y;
  }
  return s;
}

void GameObject::attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  components_.push_back(std::move(c));
  // On a loading or inactive object the component is only stored, and its creation hooks wait.
  if (!loading_ && ref.isActiveAndEnabled()) {
    engine_->createComponent(ref);
    engine_->activateComponent(ref);
  }
}

void GameObject::removeComponent(Component& c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it == components_.end()) return;
  // The delivered flag, not the current state, decides this, so each onActivate still outstanding
  // gets its onDeactivate. onDestroy likewise goes only to components that were created.
  if (c.activeNotified_) engine_->deactivateComponent(c);
  if (c.created_) c.onDestroy();
  // This frees the component, so the caller's reference is dead afterwards.
  components_.erase(it);
}

// ---- ObjectRef ----

ObjectRef::ObjectRef(const GameObject* o) {
  if (o) {
    // Only the engine and id are kept, and get() looks the object up afresh each time. The engine
    // must therefore outlive the reference.
    engine_ = &o->engine();
    id_ = o->id();
  }
}

GameObject* ObjectRef::get() const {
  return engine_ ? engine_->byId(id_) : nullptr;
}

}  // namespace wick
