#pragma once
// Breakable pieces: a glass pane is cut into quadrilaterals, and every quadrilateral
// becomes a copy of the pane (same tag, same components) trimmed to it.

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/geometry/polygon.h"

namespace wick {

// ---- Geometry of the cut ----

// Four corners, counter-clockwise.
using Quad = std::array<Vec2, 4>;

// Axis-aligned rectangle.
struct Rect {
  Vec2 min;
  Vec2 max;
  Vec2 center() const { return (min + max) * 0.5f; }
};

// Bounds of a set of points (a zero rectangle for none).
Rect boundsOf(std::span<const Vec2> points);
// The rectangle as a counter-clockwise quad.
Quad quadOf(const Rect& r);

// Cuts `start` `count` times, each time cutting the largest quad in two across its
// longer direction. The ends of each cut slide along their edges by up to
// irregularity / 2 of the edge from the middle (random), so the quads stay convex
// and tile `start` with neither gaps nor overlaps. count + 1 quads come back.
std::vector<Quad> cutQuads(const Quad& start, int count, float irregularity, Random& random);

// The part of a closed outline that lies inside a convex counter-clockwise quad
// (empty when nothing of it does).
std::vector<Vec2> clipToQuad(std::span<const Vec2> outline, const Quad& quad);

// ---- The breakable piece ----

// Marks an object as a breakable piece and splits it on request. The object's
// polygon collider and shape renderer follow `outline`.
class BreakablePiece : public Component {
 public:
  WICK_CLONEABLE(BreakablePiece)
  BreakablePiece() = default;
  // Listeners belong to one fracture of one piece: copies start without them.
  BreakablePiece(const BreakablePiece& o)
      : Component(o), quad(o.quad), outline(o.outline), fragmentsFall(o.fragmentsFall) {}
  BreakablePiece& operator=(const BreakablePiece&) = delete;

  Quad quad{};                // the quadrilateral the next fracture starts from (local units)
  std::vector<Vec2> outline;  // the piece's shape (local units)
  bool fragmentsFall = true;  // fragments are free dynamic bodies whatever the piece was

  // Sets the shape: the quad becomes its bounding rectangle.
  void setOutline(std::vector<Vec2> shape);
  // The piece's shape rectangle in its own local coordinates.
  Rect shapeRect() const { return boundsOf(outline); }

  // Called with the list of fragments when a split has ended.
  using SplitEndListener = std::function<void(const std::vector<GameObject*>&)>;
  int addSplitEndListener(SplitEndListener listener);
  void removeSplitEndListener(int id);

  // Splits the piece at once into count + 1 fragments (fewer when some quads miss
  // the shape), tells the listeners, and removes the piece at the end of the frame.
  // Fragments keep the piece's placement, tag, layer and components, take its
  // velocity and their share of its mass, and lose its movement constraints; a pin
  // (target joint) stays only on the fragment that holds the pin point.
  std::vector<GameObject*> quadFracture(int count, float irregularity);

  bool wantsSteps() const override { return false; }

 private:
  std::vector<std::pair<int, SplitEndListener>> listeners_;
  int nextListener_ = 1;
};

// Points of a circle outline (breakable round pieces are polygons).
std::vector<Vec2> circleOutline(float radius, int segments = 20);

}  // namespace wick
