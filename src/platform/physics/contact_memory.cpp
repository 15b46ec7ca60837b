#include "platform/physics/contact_memory.h"

#include <iterator>

namespace wick::physics {

void ContactMemory::save(b2Body& body) {
  for (b2ContactEdge* e = body.GetContactList(); e != nullptr; e = e->next) {
    b2Contact& c = *e->contact;
    if (!c.IsTouching() || c.GetManifold()->pointCount == 0) continue;
    kept_[{c.GetFixtureA(), c.GetFixtureB(), c.GetChildIndexA(), c.GetChildIndexB()}] =
        *c.GetManifold();
  }
}

void ContactMemory::restore(b2World& world) {
  if (kept_.empty()) return;
  for (b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext()) {
    if (c->IsTouching() || c->GetManifold()->pointCount != 0) continue;
    const auto it =
        kept_.find({c->GetFixtureA(), c->GetFixtureB(), c->GetChildIndexA(), c->GetChildIndexB()});
    if (it == kept_.end()) continue;
    // The library matches the points of the new manifold with these by their feature ids
    // and starts from their impulses.
    *c->GetManifold() = it->second;
    kept_.erase(it);
  }
  // What was not made again while one of its bodies moves has come apart.
  for (auto it = kept_.begin(); it != kept_.end();) {
    const bool moving = it->first.a->GetBody()->GetType() == b2_dynamicBody ||
                        it->first.b->GetBody()->GetType() == b2_dynamicBody;
    it = moving ? kept_.erase(it) : std::next(it);
  }
}

void ContactMemory::forget(const b2Fixture* fixture) {
  for (auto it = kept_.begin(); it != kept_.end();) {
    it = it->first.a == fixture || it->first.b == fixture ? kept_.erase(it) : std::next(it);
  }
}

void ContactMemory::forget(const b2Body& body) {
  for (auto it = kept_.begin(); it != kept_.end();) {
    const bool of = it->first.a->GetBody() == &body || it->first.b->GetBody() == &body;
    it = of ? kept_.erase(it) : std::next(it);
  }
}

}  // namespace wick::physics
