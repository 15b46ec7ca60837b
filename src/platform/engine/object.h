#pragma once
// Scene objects and the components attached to them.
//
// Lifecycle of a behaviour (the engine runs everything on one thread):
//
//   onCreate      once, when its object is first active in the hierarchy. For a
//                 scene that is being loaded, every active object's onCreate (and
//                 onActivate) runs, in creation order, after the whole scene is
//                 built and before any behaviour of that scene runs onStart.
//                 For an object cloned or activated at run time, or a component
//                 added to an active object, it runs at once inside that call.
//   onActivate    right after onCreate, and each later time the behaviour becomes
//                 active and enabled (object shown, or behaviour enabled).
//   onDeactivate  each time it stops being active and enabled (object hidden,
//                 behaviour disabled, object destroyed while active).
//   onStart       once, before the behaviour's first fixed step or frame step, in
//                 the first start pass after it became active and enabled.
//   onFixedStep   every fixed step (0.02 s of game time). Physics steps right after
//                 all behaviours' fixed steps; trigger events follow the physics step.
//   onTriggerEnter / onTriggerStay / onTriggerExit
//                 after each physics step, for a collider of this object that is a
//                 trigger or that touches a trigger.
//   onFrame       every frame.
//   onTaken / onReturned
//                 when the object pool hands the object out (after it is activated)
//                 or takes it back (before it is deactivated).
//   onDestroy     when the object is removed at the end of the frame, or the scene
//                 is unloaded.
//
// One frame, in order (Engine::runFrame):
//   1. input for the frame is set by the front end (touch, keys);
//   2. systems' beforeFrame: the widget toolkit dispatches presses and clicks, so
//      button handlers run here;
//   3. start pass;
//   4. fixed steps owed by the game clock (at most kMaxFixedStepsPerFrame): each is
//      onFixedStep for all, physics step, trigger events;
//   5. start pass again (behaviours created by handlers or triggers);
//   6. onFrame for all;
//   7. timed routines whose wait has passed;
//   8. systems' afterFrame (animators, tweens);
//   9. end of frame: destroyed objects are removed, then a requested scene load
//      takes effect (the old scene's objects are removed, except persistent ones,
//      the new scene is built and its creation steps run);
//  10. the front end draws.
// Behaviours run in creation order of their objects, then attachment order.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"

namespace wick {

class Engine;
class GameObject;
class Collider;

// Anything attached to a scene object.
class Component {
 public:
  virtual ~Component() = default;

  // The object this component sits on.
  GameObject& gameObject() const { return *owner_; }
  // The engine that runs the object.
  Engine& engine() const;

  // A copy of this component for a cloned object; components that cannot be
  // copied return null and are left out of clones.
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  // Whether this component takes part in the lifecycle (engine components are
  // always enabled; behaviours can be switched).
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const;

  // ---- Lifecycle hooks (see the header comment for their order) ----
  virtual void onCreate() {}
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void onStart() {}
  virtual void onFixedStep() {}
  virtual void onFrame() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onTaken() {}
  virtual void onReturned() {}
  virtual void onDestroy() {}

  // Whether the engine calls onFixedStep/onFrame (engine-internal components opt out).
  virtual bool wantsSteps() const { return true; }
  // Where a scripted tap on this object aims, in screen pixels (widgets and
  // colliders have such a point; widgets are preferred).
  virtual bool tapPoint(Vec2& /*screen*/, bool& /*isWidget*/) const { return false; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool activeNotified_ = false;  // onActivate delivered and not yet undone
};

// The base of every game behaviour.
class Behaviour : public Component {};

// Gives a component the copy used when its object is cloned.
#define WICK_CLONEABLE(Type)                                \
  std::unique_ptr<wick::Component> clone() const override { \
    return std::make_unique<Type>(*this);                   \
  }

// A scene object: name, tag, layer, activation, place in the hierarchy, transform
// and components. Owned by the engine; refer to objects that may be destroyed
// through ObjectRef.
class GameObject {
 public:
  GameObject(Engine& engine, std::string name, uint64_t id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  // Layer index 0..31 (names in Engine::layerName).
  int layer() const { return layer_; }
  void setLayer(int layer);

  uint64_t id() const { return id_; }
  Engine& engine() const { return *engine_; }

  // ---- Activation ----
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool on);
  // Survives scene loads.
  bool persistent() const { return persistent_; }
  void setPersistent(bool on) { persistent_ = on; }
  // Marked for removal at the end of the frame.
  bool destroyed() const { return destroyPending_; }

  // ---- Hierarchy ----
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents the object; keepWorld keeps its world placement.
  void setParent(GameObject* parent, bool keepWorld = true);
  // Direct child of that name (first found), or null.
  GameObject* child(const std::string& name) const;
  // Descendant of that name, depth first, or null.
  GameObject* findInChildren(const std::string& name) const;

  // ---- Transform (2D; rotation in radians counter-clockwise) ----
  Vec2 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec2 p);
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float r);
  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 s);
  Vec2 position() const;
  void setPosition(Vec2 p);
  float rotation() const;
  void setRotation(float r);
  // Scale of the object in the world (product of the chain of local scales).
  Vec2 worldScale() const;
  // Local point of this object to world, and back (scale included).
  Vec2 localToWorld(Vec2 local) const;
  Vec2 worldToLocal(Vec2 world) const;
  // Incremented whenever this object's or a parent's transform is set by code.
  uint64_t transformVersion() const;

  // ---- Components ----
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // The component on this object or its nearest ancestor that has one.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (auto* t = o->getComponent<T>()) return t;
    }
    return nullptr;
  }
  // Components on this object and all its descendants (inactive ones included).
  template <class T>
  std::vector<T*> getComponentsInChildren() const {
    std::vector<T*> out;
    collect<T>(out);
    return out;
  }
  // Removes (and destroys) a component at once.
  void removeComponent(Component& c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  template <class T>
  void collect(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (auto* ch : children_) ch->collect(out);
  }
  void attach(std::unique_ptr<Component> c);
  void touchTransform();
  void refreshActivation(bool wasActive);

  Engine* engine_;
  uint64_t id_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroyPending_ = false;
  bool loading_ = false;  // built by a scene load whose creation steps have not run
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec2 localPosition_;
  float localRotation_ = 0.0f;
  Vec2 localScale_{1.0f, 1.0f};
  uint64_t transformVersion_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

// A reference to an object that can tell when the object is gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* o);  // NOLINT: implicit on purpose
  // The object, or null once it has been removed.
  GameObject* get() const;
  GameObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  uint64_t id() const { return id_; }

 private:
  Engine* engine_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace wick
