/*
 * Implements sound sources, keyframed animation and the object pool on top of the engine's
 * services. Sound calls go to the engine's audio backend, and the voice number kept from the last
 * play is what later stops or queries act on. An animator advances its own time each frame,
 * samples its keyframes and places its object, or steers a kinematic body. The pool clones
 * templates through the engine and keeps the clones as references, both in a full list and in a
 * free list, so taking and giving back move an object between in use and free without destroying
 * it.
 */
#include "platform/engine/components.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {

// ---- AudioSource ----

void AudioSource::play() {
  AudioBackend& a = engine().audio();
  if (voice_) a.stop(voice_);
  // The stored voice is what stop() and isPlaying() act on; 0 means this source holds none.
  voice_ = a.play(clip, volume, loop);
  ++playCount_;
}

void AudioSource::playDelayed(float seconds) {
  // The delay may outlast the object, so the callback goes through the reference first and touches
  // `me` only if the object still resolves. Activity is checked when the time comes, not when the
  // delay is set.
  ObjectRef self(&gameObject());
  AudioSource* me = this;
  engine().after(gameObject(), seconds, [self, me]() {
    if (GameObject* o = self.get(); o && o->activeInHierarchy()) me->play();
  });
}

void AudioSource::stop() {
  if (voice_) engine().audio().stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  return voice_ && engine().audio().isPlaying(voice_);
}

void AudioSource::playOneShot(const std::string& c, float v) {
  // The voice is not kept, so a later stop() on this source does not end a one-shot.
  engine().audio().play(c, v, false);
}

// ---- Animator ----

void Animator::setTrigger(const std::string& name) {
  lastTrigger_ = name;
  triggerTime_ = engine().clock().time;
  // The count lets a reader notice the same trigger firing twice in a row, which the name alone
  // would not show.
  ++triggerCount_;
}

// Folds t into the span of the keys, then blends the two keys around it. No keys give a default
// placement, a single key is returned as it is, and pingPong wins over loop when both are set. The
// search stops at the first key at or after the time, so keys must be in ascending time order.
Keyframe Animator::sample(float t) const {
  if (keyframes.empty()) return {};
  if (keyframes.size() == 1) return keyframes.front();
  const float length = keyframes.back().time - keyframes.front().time;
  float u = t;
  if (length > 0.0f) {
    if (pingPong) {
      const float period = 2.0f * length;
      float m = std::fmod(u, period);
      if (m < 0.0f) m += period;
      // With keys from 0 to 2 the period is 4: time 3 exceeds the length, so it is mirrored to 4 -
      // 3 = 1, on the way back.
      u = keyframes.front().time + (m <= length ? m : period - m);
    } else if (loop) {
      float m = std::fmod(u, length);
      // std::fmod keeps the sign of its first argument, so a negative time, as a negative speed
      // produces, is shifted back into range.
      if (m < 0.0f) m += length;
      u = keyframes.front().time + m;
    } else {
      u = std::clamp(u, keyframes.front().time, keyframes.back().time);
    }
  }
  for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
    const Keyframe& a = keyframes[i];
    const Keyframe& b = keyframes[i + 1];
    if (u <= b.time) {
      const float span = b.time - a.time;
      // Two keys at the same time would divide by zero; the later key is used instead.
      const float k = span > 0.0f ? (u - a.time) / span : 1.0f;
      // Smooth in and out between keys, as machine parts move.
      const float s = k * k * (3.0f - 2.0f * k);
      return {u, a.position + (b.position - a.position) * s,
              a.rotation + (b.rotation - a.rotation) * s};
    }
  }
  return keyframes.back();
}

void Animator::onFrame() {
  if (keyframes.empty() || speed == 0.0f) return;
  time += engine().clock().deltaTime * speed;
  const Keyframe k = sample(time);
  GameObject& o = gameObject();
  auto* rb = o.getComponent<RigidBody>();
  if (rb && rb->bodyType() == BodyType::Kinematic) {
    // Keyframes are local but a body moves in world space, so the parent's placement is applied
    // first. Going through moveTo rather than setting the transform leaves the motion to the body.
    const Vec2 world = o.parent() ? o.parent()->localToWorld(k.position) : k.position;
    const float rot = k.rotation + (o.parent() ? o.parent()->rotation() : 0.0f);
    rb->moveTo(world, rot);
  } else {
    o.setLocalPosition(k.position);
    o.setLocalRotation(k.rotation);
  }
}

// ---- ObjectPool ----

ObjectPool* ObjectPool::find(Engine& engine, const std::string& name) {
  GameObject* o = engine.find(name);
  return o ? o->getComponent<ObjectPool>() : nullptr;
}

GameObject& ObjectPool::makeCopy(Entry& e) {
  GameObject* src = e.source.get();
  // Templates are kept inactive, so the copy starts inactive too.
  GameObject& copy = engine().instantiate(*src, src->position(), src->rotation());
  copy.setActive(false);
  copy.name = src->name;
  e.all.push_back(&copy);
  return copy;
}

void ObjectPool::addTemplate(const std::string& name, const GameObject& source, int warm) {
  entries_.push_back({name, &source, {}, {}});
  Entry& e = entries_.back();
  for (int i = 0; i < warm; ++i) e.free.push_back(&makeCopy(e));
}

ObjectPool::Entry* ObjectPool::entryFor(const GameObject& source) {
  for (auto& e : entries_) {
    if (e.source.get() == &source) return &e;
  }
  return nullptr;
}

GameObject* ObjectPool::takeFrom(Entry& e, Vec2 position, float rotation, bool grow) {
  GameObject* item = nullptr;
  while (!e.free.empty() && !item) {
    // The most recently returned copy goes out first. References that no longer resolve are
    // dropped on the way.
    item = e.free.back().get();
    e.free.pop_back();
  }
  if (!item) {
    if (!grow || !e.source.get()) return nullptr;
    item = &makeCopy(e);
    // Also counts the first take of a template registered with no warm copies.
    ++extra_;
  }
  // Placed before activation, so that activation hooks already see the new position and rotation.
  item->setPosition(position);
  item->setRotation(rotation);
  item->setActive(true);
  for (size_t i = 0; i < item->components().size(); ++i) item->components()[i]->onTaken();
  // Children hear it too (a bomb's countdown label).
  std::vector<GameObject*> stack(item->children().begin(), item->children().end());
  while (!stack.empty()) {
    GameObject* c = stack.back();
    stack.pop_back();
    for (size_t i = 0; i < c->components().size(); ++i) c->components()[i]->onTaken();
    stack.insert(stack.end(), c->children().begin(), c->children().end());
  }
  return item;
}

const GameObject* ObjectPool::templateOf(const std::string& name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return e.source.get();
  }
  return nullptr;
}

GameObject* ObjectPool::take(const std::string& name, Vec2 position, float rotation) {
  for (auto& e : entries_) {
    if (e.name == name) return takeFrom(e, position, rotation);
  }
  engine().log().warn("the pool has no item named " + name);
  return nullptr;
}

GameObject* ObjectPool::takeIfFree(const std::string& name, Vec2 position, float rotation) {
  for (auto& e : entries_) {
    if (e.name == name) return takeFrom(e, position, rotation, false);
  }
  return nullptr;
}

GameObject* ObjectPool::take(const GameObject& source, Vec2 position, float rotation) {
  Entry* e = entryFor(source);
  if (!e) {
    // An unknown template joins the pool on first use.
    addTemplate(source.name, source, 0);
    // addTemplate may reallocate entries_, so the entry is fetched afterwards.
    e = &entries_.back();
  }
  return takeFrom(*e, position, rotation);
}

void ObjectPool::giveBack(GameObject& item) {
  for (auto& e : entries_) {
    const bool ours = std::any_of(e.all.begin(), e.all.end(),
                                  [&](const ObjectRef& r) { return r.get() == &item; });
    if (!ours) continue;
    // Giving an item back twice is ignored; a second free entry would hand the same object to two
    // takers.
    const bool alreadyFree = std::any_of(e.free.begin(), e.free.end(),
                                         [&](const ObjectRef& r) { return r.get() == &item; });
    if (alreadyFree) return;
    std::vector<GameObject*> all{&item};
    // The list grows while it is walked, which gathers the whole tree, parents before children.
    for (size_t k = 0; k < all.size(); ++k) {
      for (auto* c : all[k]->children()) all.push_back(c);
    }
    for (GameObject* o : all) {
      for (size_t i = 0; i < o->components().size(); ++i) o->components()[i]->onReturned();
    }
    item.setActive(false);
    e.free.push_back(&item);
    return;
  }
  engine().log().warn("an object that the pool did not hand out was given back: " + item.name);
}

}  // namespace wick
