#include "platform/physics/stroke_pieces.h"

#include <algorithm>
#include <cmath>

namespace wick::physics {
namespace {

bool usablePoint(Vec2 p) {
  return isFinite(p) && std::fabs(p.x) <= kMaxShapeCoordinate &&
         std::fabs(p.y) <= kMaxShapeCoordinate;
}

// Squared distance from p to the segment a-b.
float distanceToSegmentSquared(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float l2 = lengthSquared(ab);
  float t = l2 > 0 ? dot(p - a, ab) / l2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return lengthSquared(p - (a + ab * t));
}

// Whether every side point strictly between rungs a and b lies within the tolerance of
// the straight sides from a to b.
bool straightEnough(std::span<const Vec2> minus, std::span<const Vec2> plus, std::size_t a,
                    std::size_t b, float tolerance2) {
  for (std::size_t j = a + 1; j < b; ++j) {
    if (distanceToSegmentSquared(minus[j], minus[a], minus[b]) > tolerance2) return false;
    if (distanceToSegmentSquared(plus[j], plus[a], plus[b]) > tolerance2) return false;
  }
  return true;
}

}  // namespace

std::vector<std::size_t> simplifiedRungs(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                         float tolerance) {
  std::vector<std::size_t> kept;
  const std::size_t n = std::min(minus.size(), plus.size());
  // Rungs with an unusable end are left out altogether (their quads could make no piece).
  std::vector<std::size_t> usable;
  usable.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (usablePoint(minus[i]) && usablePoint(plus[i])) usable.push_back(i);
  }
  if (usable.empty()) return kept;
  std::vector<Vec2> m, p;
  m.reserve(usable.size());
  p.reserve(usable.size());
  for (std::size_t i : usable) {
    m.push_back(minus[i]);
    p.push_back(plus[i]);
  }
  const float tolerance2 = tolerance > 0 ? tolerance * tolerance : 0.0f;
  std::size_t a = 0;
  kept.push_back(usable[0]);
  while (a + 1 < m.size()) {
    // Reach as far as the sides stay straight; the next rung always makes a segment.
    std::size_t b = a + 1;
    while (b + 1 < m.size() && b + 1 - a <= kMaxSimplifiedSpan &&
           straightEnough(m, p, a, b + 1, tolerance2)) {
      ++b;
    }
    kept.push_back(usable[b]);
    a = b;
  }
  return kept;
}

std::vector<ConvexPiece> strokePieces(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                      float tolerance) {
  const std::size_t n = std::min(minus.size(), plus.size());
  if (tolerance <= 0) {
    std::vector<float> widths;
    widths.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (usablePoint(minus[i]) && usablePoint(plus[i]))
        widths.push_back(length(plus[i] - minus[i]));
    }
    if (!widths.empty()) {
      std::nth_element(widths.begin(), widths.begin() + widths.size() / 2, widths.end());
      tolerance = kStrokeToleranceOfWidth * widths[widths.size() / 2];
    }
  }
  const std::vector<std::size_t> rungs = simplifiedRungs(minus, plus, tolerance);
  std::vector<ConvexPiece> quads;
  quads.reserve(rungs.size());
  for (std::size_t r = 0; r + 1 < rungs.size(); ++r) {
    const std::size_t a = rungs[r], b = rungs[r + 1];
    const Vec2 quad[4] = {minus[a], minus[b], plus[b], plus[a]};
    if (auto piece = makeConvexPiece(quad)) quads.push_back(*piece);
  }
  return mergeStrokeQuads(quads);
}

}  // namespace wick::physics
