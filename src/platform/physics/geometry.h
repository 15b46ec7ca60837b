// Plane geometry for the physics layer: the cutting of any closed path into convex pieces the
// physics library accepts without complaint.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry/vec2.h"

namespace wick::physics {

// A point or direction in world units: the tree's one vector, with its dot, cross, length and
// isFinite (platform/geometry/vec2.h).
using Vec2 = wick::Vec2;
using wick::cross;
using wick::dot;
using wick::isFinite;
using wick::length;
using wick::lengthSquared;

// Points closer than this are one point.
inline constexpr float kWeldDistance = 0.005f;
// Pieces with less area are dropped (the physics library cannot give them mass).
inline constexpr float kMinPieceArea = 2.5e-5f;
// Most vertices a convex piece may have.
inline constexpr int kMaxPieceVertices = 8;
// Shape points farther than this from their body's origin are dropped.
inline constexpr float kMaxShapeCoordinate = 1000.0f;
// Longer outlines are thinned to this many points before they are cut.
inline constexpr std::size_t kMaxOutlinePoints = 1024;

// A convex polygon of 3..8 counter-clockwise vertices that has been checked to pass every
// test the physics library makes, in the vertex order the library will keep.
struct ConvexPiece {
  std::array<Vec2, kMaxPieceVertices> points{};
  int count = 0;

  // The vertices in use.
  std::span<const Vec2> vertices() const {
    return {points.data(), static_cast<std::size_t>(count)};
  }
  // Enclosed area.
  float area() const;
  // True when both pieces have the same vertices in the same order (bit for bit).
  bool sameAs(const ConvexPiece& other) const;
};

// How a closed path is cut into pieces.
enum class PathForm {
  Auto,     // a stroke outline when isStrokeOutline() says so (or the path extends the stroke
            // the collider already has), otherwise a general outline
  Outline,  // always a general outline
  Stroke,   // always one quad per stroke segment (an odd point count falls back to Outline)
};

// Welds points closer than kWeldDistance, takes the convex hull and validates it; nullopt when
// no safe piece results (too few points, a sliver, too small, or more than 8 hull vertices).
std::optional<ConvexPiece> makeConvexPiece(std::span<const Vec2> points);

// True for a path shaped like a stroke outline of 2k points (k >= 3): the minus side from the
// last stroke point back to the first, then the plus side from first to last. It must look
// like one: rungs (minus[i] to plus[i]) within 1.5x of each other in width, and at most a
// quarter of the centre-line segments running within 45 degrees of their rungs. Unusable
// points are ignored by the check (their quads are simply skipped).
bool isStrokeOutline(std::span<const Vec2> path);

// Number of segments (quads) of a stroke outline of path.size() points.
inline std::size_t strokeSegmentCount(std::size_t pathSize) {
  return pathSize >= 4 ? pathSize / 2 - 1 : 0;
}

// The quad of stroke segment i (minus[i], minus[i+1], plus[i+1], plus[i]) made safe; nullopt
// when it cannot make a piece.
std::optional<ConvexPiece> strokeQuad(std::span<const Vec2> path, std::size_t segment);

// Convex pieces of any closed outline: self-crossings are cut into simple loops, each loop is
// ear-clipped and the triangles merged greedily into convex pieces of at most 8 vertices.
// Overlapping loops all count as inside. Never fails: what cannot make a piece is dropped.
std::vector<ConvexPiece> decomposeOutline(std::span<const Vec2> path);

// Joins runs of neighbouring stroke quads into single convex pieces (at most
// kMaxPieceVertices corners) wherever their union is convex or nearly so (the hull
// adds at most 1 % of area, the notch inside a gentle curve): a finished
// stroke then has a handful of pieces instead of one per segment. Quads that cannot
// join stay as they are.
std::vector<ConvexPiece> mergeStrokeQuads(std::span<const ConvexPiece> quads);

// Convex pieces of a closed path cut as `form` says.
std::vector<ConvexPiece> decomposePath(std::span<const Vec2> path, PathForm form = PathForm::Auto);

// The usable points of an open chain: non-finite or out-of-range points dropped, points closer
// than kWeldDistance to the previous kept point merged into it.
std::vector<Vec2> cleanChain(std::span<const Vec2> points);

}  // namespace wick::physics
