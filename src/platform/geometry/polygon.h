#pragma once
// Plane polygons as point lists: area, point inside, distance to an edge, clipping and
// triangulation. The physics cuts its colliders with its own double-precision routines
// (platform/physics/geometry.h); everything else measures and cuts outlines here.

#include <span>
#include <vector>

#include "platform/geometry/vec2.h"

namespace wick {

// Signed area of a closed outline: positive when it runs counter-clockwise (y up).
float signedArea(std::span<const Vec2> polygon);

// True when p lies inside the closed outline (even-odd rule; any winding).
bool pointInPolygon(std::span<const Vec2> polygon, Vec2 p);

// Distance from p to the segment a–b (to a when the segment has no length).
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b);

// The part of `subject` inside the convex outline `convex` (counter-clockwise, y up), cut edge
// by edge; corners may repeat where the cut passes through them. Empty when nothing is left.
std::vector<Vec2> clipToConvex(std::span<const Vec2> subject, std::span<const Vec2> convex);

// Appends index triples (into `poly`) covering the simple polygon `poly`, convex or concave,
// either winding; repeated and collinear points are tolerated. Returns false when ear
// clipping got stuck (a self-crossing outline) and the rest was covered by a fan.
bool triangulate(std::span<const Vec2> poly, std::vector<int>& out);

}  // namespace wick
