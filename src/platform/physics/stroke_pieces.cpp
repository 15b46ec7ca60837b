#include "platform/physics/stroke_pieces.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

// The next kept rung after anchor a among rungs [0, n), and whether rungs up to n decide it
// (the reach stopped on a rung that bends away or on the span limit, not on the end).
std::size_t reach(std::span<const Vec2> minus, std::span<const Vec2> plus, std::size_t a,
                  std::size_t n, float tolerance2, bool& decided) {
  std::size_t b = a + 1;
  while (b + 1 < n && b + 1 - a <= kMaxSimplifiedSpan &&
         straightEnough(minus, plus, a, b + 1, tolerance2)) {
    ++b;
  }
  decided = b + 1 < n;
  return b;
}

std::optional<ConvexPiece> quadOf(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                  std::size_t a, std::size_t b) {
  const Vec2 quad[4] = {minus[a], minus[b], plus[b], plus[a]};
  return makeConvexPiece(quad);
}

// Joins quads in order as mergeStrokeQuads does, one at a time.
class Joiner {
 public:
  // Adds the next quad; returns the piece it closes, if it closes one.
  std::optional<ConvexPiece> add(const ConvexPiece& q) {
    if (current_) {
      points_.assign(current_->vertices().begin(), current_->vertices().end());
      points_.insert(points_.end(), q.vertices().begin(), q.vertices().end());
      const float area = area_ + q.area();
      if (auto joined = makeConvexPiece(points_);
          joined && joined->area() <= area * 1.01f + 1e-7f) {
        current_ = joined;
        area_ = area;
        return std::nullopt;
      }
    }
    std::optional<ConvexPiece> closed = current_;
    current_ = q;
    area_ = q.area();
    return closed;
  }
  const std::optional<ConvexPiece>& open() const { return current_; }

 private:
  std::optional<ConvexPiece> current_;
  float area_ = 0;
  std::vector<Vec2> points_;
};

}  // namespace

float strokeTolerance(Vec2 minus, Vec2 plus) {
  return kStrokeToleranceOfWidth * length(plus - minus);
}

std::vector<std::size_t> simplifiedRungs(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                         float tolerance) {
  std::vector<std::size_t> kept;
  const std::size_t n = std::min(minus.size(), plus.size());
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
  kept.push_back(usable[0]);
  for (std::size_t a = 0; a + 1 < m.size();) {
    bool decided = false;
    const std::size_t b = reach(m, p, a, m.size(), tolerance2, decided);
    kept.push_back(usable[b]);
    a = b;
  }
  return kept;
}

std::vector<ConvexPiece> strokePieces(std::span<const Vec2> minus, std::span<const Vec2> plus,
                                      float tolerance) {
  const std::vector<std::size_t> rungs = simplifiedRungs(minus, plus, tolerance);
  std::vector<ConvexPiece> out;
  Joiner joiner;
  for (std::size_t r = 0; r + 1 < rungs.size(); ++r) {
    if (auto q = quadOf(minus, plus, rungs[r], rungs[r + 1])) {
      if (auto closed = joiner.add(*q)) out.push_back(*closed);
    }
  }
  if (joiner.open()) out.push_back(*joiner.open());
  return out;
}

std::vector<ConvexPiece> settledStrokePieces(std::span<const Vec2> minus,
                                             std::span<const Vec2> plus, std::size_t finalRungs,
                                             float tolerance, std::size_t& endRung) {
  std::vector<ConvexPiece> out;
  const std::size_t n = std::min({minus.size(), plus.size(), finalRungs});
  for (std::size_t i = 0; i < n; ++i) {
    if (!usablePoint(minus[i]) || !usablePoint(plus[i])) return out;
  }
  const float tolerance2 = tolerance > 0 ? tolerance * tolerance : 0.0f;
  Joiner joiner;
  endRung = 0;
  std::size_t a = 0;
  while (a + 1 < n) {
    bool decided = false;
    const std::size_t b = reach(minus, plus, a, n, tolerance2, decided);
    if (!decided) break;
    if (auto q = quadOf(minus, plus, a, b)) {
      // A quad that does not join closes the open piece: the rest starts on its first rung.
      if (auto closed = joiner.add(*q)) {
        out.push_back(*closed);
        endRung = a;
      }
    }
    a = b;
  }
  return out;
}

}  // namespace wick::physics
