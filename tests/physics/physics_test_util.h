// Helpers shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/geometry.h"
#include "platform/physics/world.h"

namespace wick::physics::test {

// Every piece must be something the physics library takes without stopping the process.
inline void expectValidPieces(const std::vector<ConvexPiece>& pieces) {
  for (const ConvexPiece& p : pieces) {
    ASSERT_GE(p.count, 3);
    ASSERT_LE(p.count, kMaxPieceVertices);
    for (int i = 0; i < p.count; ++i) {
      const Vec2 a = p.points[i];
      const Vec2 b = p.points[(i + 1) % p.count];
      const Vec2 c = p.points[(i + 2) % p.count];
      ASSERT_TRUE(isFinite(a));
      ASSERT_LE(std::fabs(a.x), kMaxShapeCoordinate);
      ASSERT_LE(std::fabs(a.y), kMaxShapeCoordinate);
      ASSERT_GE(length(b - a), 0.5f * kWeldDistance);
      ASSERT_GT(cross(b - a, c - b), 0.0f) << "not strictly convex and counter-clockwise";
    }
    ASSERT_GE(p.area(), kMinPieceArea * 0.99f);
  }
}

inline bool pieceContains(const ConvexPiece& piece, Vec2 p) {
  for (int i = 0; i < piece.count; ++i) {
    const Vec2 a = piece.points[i];
    const Vec2 b = piece.points[(i + 1) % piece.count];
    if (cross(b - a, p - a) < 0) return false;
  }
  return true;
}

inline bool piecesContain(const std::vector<ConvexPiece>& pieces, Vec2 p) {
  for (const ConvexPiece& piece : pieces) {
    if (pieceContains(piece, p)) return true;
  }
  return false;
}

inline double totalArea(const std::vector<ConvexPiece>& pieces) {
  double a = 0;
  for (const ConvexPiece& p : pieces) a += p.area();
  return a;
}

// Outline of a stroke along `centre` with constant width: the minus side from the last point
// back to the first, then the plus side from first to last. Normals come from the central
// difference of the neighbours, as the drawing tool makes them.
inline std::vector<Vec2> strokeOutline(const std::vector<Vec2>& centre, float width) {
  const std::size_t n = centre.size();
  std::vector<Vec2> minus(n), plus(n);
  Vec2 lastNormal{0, 1};
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 d = centre[std::min(i + 1, n - 1)] - centre[i > 0 ? i - 1 : 0];
    const float l = length(d);
    const Vec2 normal = l > 1e-6f && std::isfinite(l) ? Vec2{-d.y / l, d.x / l} : lastNormal;
    lastNormal = normal;
    minus[i] = centre[i] - normal * (0.5f * width);
    plus[i] = centre[i] + normal * (0.5f * width);
  }
  std::vector<Vec2> path;
  for (std::size_t i = n; i-- > 0;) path.push_back(minus[i]);
  for (std::size_t i = 0; i < n; ++i) path.push_back(plus[i]);
  return path;
}

// True when both lists hold the same pieces (bit for bit), in any order.
inline bool samePieceSets(std::vector<ConvexPiece> a, std::vector<ConvexPiece> b) {
  if (a.size() != b.size()) return false;
  std::vector<bool> used(b.size(), false);
  for (const ConvexPiece& p : a) {
    bool found = false;
    for (std::size_t i = 0; i < b.size() && !found; ++i) {
      if (!used[i] && p.sameAs(b[i])) used[i] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

// Small deterministic generator for test scenes.
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed)
      : state_(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // Uniform in [lo, hi).
  float uniform(float lo, float hi) { return lo + (hi - lo) * (next() / 2147483648.0f); }
  // True with probability p.
  bool chance(float p) { return uniform(0, 1) < p; }

 private:
  std::uint64_t state_;
};

}  // namespace wick::physics::test
