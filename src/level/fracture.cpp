/*
 * Splits a breakable piece into smaller copies of itself. The geometry half cuts the piece's quad
 * into smaller quads and clips the outline to each one. quadFracture then clones the piece once
 * per usable shape, trims colliders and renderer to it, and passes on motion and mass. The order
 * matters: motion and pin are read first, the piece is deactivated, the clones are shaped while
 * inactive, and only then are they activated and given their velocity. Listeners hear of the
 * result before the piece is destroyed.
 */
#include "level/fracture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"
#include "platform/geometry/polygon.h"

namespace wick {

namespace {

Vec2 lerpPoint(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

// Cuts one convex quad in two across its longer direction.
std::pair<Quad, Quad> cutOne(const Quad& q, float irregularity, Random& random) {
  // Gives the position of a cut end along its edge, drawn afresh for each end, so cuts may slant.
  // With irregularity 0.4 it falls between 0.3 and 0.7; with 0 it is the exact middle.
  auto along = [&] { return 0.5f + irregularity * random.range(-0.5f, 0.5f); };
  const float across01 = distance(q[0], q[1]) + distance(q[3], q[2]);
  const float across12 = distance(q[1], q[2]) + distance(q[0], q[3]);
  // Opposite sides are summed in pairs, and the cut joins the longer pair, which keeps the halves
  // from getting ever thinner. Both halves list their corners in the same turning direction as q,
  // because clipToQuad needs counter-clockwise quads.
  if (across01 >= across12) {
    const Vec2 p = lerpPoint(q[0], q[1], along());
    const Vec2 r = lerpPoint(q[3], q[2], along());
    return {Quad{q[0], p, r, q[3]}, Quad{p, q[1], q[2], r}};
  }
  const Vec2 p = lerpPoint(q[1], q[2], along());
  const Vec2 r = lerpPoint(q[0], q[3], along());
  return {Quad{q[0], q[1], p, r}, Quad{r, p, q[2], q[3]}};
}

// Drops points that repeat their predecessor (clipping makes them at the corners).
void dropRepeats(std::vector<Vec2>& pts) {
  constexpr float kClose = 1e-5f;
  std::vector<Vec2> out;
  for (Vec2 p : pts) {
    if (out.empty() || distance(out.back(), p) > kClose) out.push_back(p);
  }
  while (out.size() > 1 && distance(out.front(), out.back()) <= kClose) out.pop_back();
  pts.swap(out);
}

// Gives a fragment its shape: the polygon collider takes the outline (box and
// circle colliders of the piece become polygons), and so does the renderer.
void trimTo(GameObject& f, const std::vector<Vec2>& shape) {
  // Every collider ends up with the same outline. A collider of another kind is replaced, and its
  // settings are copied before it is removed.
  for (Collider* c : f.getComponents<Collider>()) {
    if (auto* pc = dynamic_cast<PolygonCollider*>(c)) {
      pc->setPath(shape);
      continue;
    }
    auto& pc = f.addComponent<PolygonCollider>(shape);
    pc.setTrigger(c->isTrigger());
    pc.setMaterial(c->material());
    pc.setDensity(c->density());
    pc.setQueryPriority(c->queryPriority());
    f.removeComponent(*c);
  }
  if (auto* sr = f.getComponent<ShapeRenderer>()) sr->polygon = shape;
}

}  // namespace

// ---- Geometry ----

Rect boundsOf(std::span<const Vec2> pts) {
  if (pts.empty()) return {};
  // Starts from the first point rather than from zero, so that points far from the origin do not
  // stretch the rectangle to it.
  Rect r{pts[0], pts[0]};
  for (Vec2 p : pts) {
    r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
    r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
  }
  return r;
}

Quad quadOf(const Rect& r) {
  return {r.min, Vec2{r.max.x, r.min.y}, r.max, Vec2{r.min.x, r.max.y}};
}

std::vector<Quad> cutQuads(const Quad& start, int count, float irregularity, Random& random) {
  // Past 0.9 a cut end could reach a corner and leave a sliver of no area.
  irregularity = std::clamp(irregularity, 0.0f, 0.9f);
  std::vector<Quad> quads{start};
  for (int i = 0; i < count; ++i) {
    size_t largest = 0;
    // Starting below zero lets even a quad of no area be chosen, and the strict comparison gives
    // ties to the earliest quad. Two even cuts of a unit square give areas 0.5 and 0.5, then 0.25,
    // 0.5 and 0.25.
    float best = -1.0f;
    for (size_t k = 0; k < quads.size(); ++k) {
      const float a = std::fabs(signedArea(quads[k]));
      if (a > best) {
        best = a;
        largest = k;
      }
    }
    auto [a, b] = cutOne(quads[largest], irregularity, random);
    quads[largest] = a;
    quads.push_back(b);
  }
  return quads;
}

std::vector<Vec2> clipToQuad(std::span<const Vec2> outline, const Quad& quad) {
  std::vector<Vec2> out = clipToConvex(outline, quad);
  dropRepeats(out);
  // Fewer than three distinct points enclose no area, so a mere touch along an edge or at a corner
  // counts as a miss.
  if (out.size() < 3) out.clear();
  return out;
}

std::vector<Vec2> circleOutline(float radius, int segments) {
  std::vector<Vec2> pts;
  // The first point is not repeated at the end; the outline closes by itself. Radius 1 with 4
  // segments gives (1,0), (0,1), (-1,0), (0,-1).
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    pts.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return pts;
}

// ---- BreakablePiece ----

void BreakablePiece::setOutline(std::vector<Vec2> shape) {
  outline = std::move(shape);
  quad = quadOf(boundsOf(outline));
}

int BreakablePiece::addSplitEndListener(SplitEndListener listener) {
  // Ids only count up and are not reused, so removing an old id cannot drop a later listener.
  const int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void BreakablePiece::removeSplitEndListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::vector<GameObject*> BreakablePiece::quadFracture(int count, float irregularity) {
  std::vector<GameObject*> fragments;
  GameObject& piece = gameObject();
  // When nothing can be split, the piece stays as it is and no listener is told.
  if (count < 1 || outline.size() < 3 || piece.destroyed()) return fragments;
  Engine& e = engine();
  const float wholeArea = std::fabs(signedArea(outline));
  if (wholeArea <= 0.0f) return fragments;

  Vec2 velocity;
  float spin = 0.0f;
  float mass = 0.0f;
  if (auto* rb = piece.getComponent<RigidBody>()) {
    velocity = rb->velocity();
    spin = rb->angularVelocity();
    mass = rb->mass();
  }
  Vec2 pinLocal;
  bool hasPin = false;
  if (auto* pin = piece.getComponent<TargetJoint>()) {
    pinLocal = piece.worldToLocal(pin->target());
    hasPin = true;
  }

  // The pane leaves the world first, so its copies are made inactive and get their
  // own shape before their bodies are built.
  const bool wasActive = piece.activeSelf();
  piece.setActive(false);
  const std::vector<Quad> quads = cutQuads(quad, count, irregularity, e.random());
  std::vector<std::pair<GameObject*, std::vector<Vec2>>> made;
  for (const Quad& q : quads) {
    std::vector<Vec2> shape = clipToQuad(outline, q);
    const float area = std::fabs(signedArea(shape));
    // Quads that miss the outline, or catch only a sliver of it, make no fragment. Their share of
    // the mass is not spread over the others.
    if (area < 1e-4f) continue;
    GameObject& f = e.instantiate(piece, piece.position(), piece.rotation(), piece.parent());
    f.name = piece.name;
    trimTo(f, shape);
    auto* bp = f.getComponent<BreakablePiece>();
    bp->outline = shape;
    // The fragment keeps the cut quad, not the bounding rectangle setOutline would give, so a
    // second fracture starts from the slanted shape.
    bp->quad = q;
    if (auto* rb = f.getComponent<RigidBody>()) {
      if (fragmentsFall) rb->setBodyType(BodyType::Dynamic);
      rb->setConstraints(false, false, false);
      // Mass follows area: a fragment of area 1 from a piece of area 4 and mass 2 gets 0.5.
      if (mass > 0.0f) rb->setMass(mass * area / wholeArea);
    }
    if (auto* pin = f.getComponent<TargetJoint>()) {
      if (!hasPin || !pointInPolygon(shape, pinLocal)) f.removeComponent(*pin);
    }
    made.emplace_back(&f, std::move(shape));
  }
  // A second pass, so that every fragment has its final shape before the first one enters the
  // world. A piece that was inactive yields inactive fragments.
  for (auto& [f, shape] : made) {
    f->setActive(wasActive);
    if (auto* rb = f->getComponent<RigidBody>(); rb && rb->bodyType() == BodyType::Dynamic) {
      rb->setVelocity(velocity);
      rb->setAngularVelocity(spin);
    }
    fragments.push_back(f);
  }
  // Listeners may change while they are told (one fracture registers one).
  const auto listeners = listeners_;
  for (const auto& [id, fn] : listeners) fn(fragments);
  e.destroy(piece);
  return fragments;
}

}  // namespace wick
