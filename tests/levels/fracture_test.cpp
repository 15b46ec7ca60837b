// The quad fracture: count + 1 convex quads that tile the piece, the largest cut
// each time, jitter from the seeded generator, and the trimming of an outline.

#include "level/fracture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace wick {
namespace {

bool convexCounterClockwise(const Quad& q) {
  for (size_t i = 0; i < 4; ++i) {
    const Vec2 a = q[i], b = q[(i + 1) % 4], c = q[(i + 2) % 4];
    const Vec2 e1 = b - a, e2 = c - b;
    if (e1.x * e2.y - e1.y * e2.x < -1e-6f) return false;
  }
  return true;
}

TEST(Fracture, QuadsTileThePieceForAnyCountAndIrregularity) {
  const Quad start = quadOf({{-0.8f, -0.15f}, {0.8f, 0.15f}});
  const float whole = signedArea(start);
  for (int count : {1, 2, 5, 9, 40}) {
    for (float irregularity : {0.0f, 0.5f, 2.0f}) {
      Random random(7);
      const auto quads = cutQuads(start, count, irregularity, random);
      ASSERT_EQ(quads.size(), static_cast<size_t>(count + 1));
      float sum = 0.0f;
      for (const Quad& q : quads) {
        EXPECT_TRUE(convexCounterClockwise(q)) << count << " cuts at " << irregularity;
        EXPECT_GT(signedArea(q), 0.0f);
        sum += signedArea(q);
      }
      EXPECT_NEAR(sum, whole, whole * 1e-4f) << count << " cuts at " << irregularity;
    }
  }
}

TEST(Fracture, TheLargestQuadIsCutAcrossItsLongerSide) {
  Random random(1);
  // Without jitter a 2 x 1 rectangle cut three times: first two unit squares, then
  // each of them in two (the larger always goes first), four halves in the end.
  const auto quads = cutQuads(quadOf({{0, 0}, {2, 1}}), 3, 0.0f, random);
  std::vector<float> areas;
  for (const Quad& q : quads) areas.push_back(signedArea(q));
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 0.5f, 1e-5f);
  EXPECT_NEAR(areas[1], 0.5f, 1e-5f);
  EXPECT_NEAR(areas[2], 0.5f, 1e-5f);
  EXPECT_NEAR(areas[3], 0.5f, 1e-5f);
  // The first cut runs across the long side: the two halves are 1 x 1.
  const auto two = cutQuads(quadOf({{0, 0}, {2, 1}}), 1, 0.0f, random);
  for (const Quad& q : two) {
    const Rect b = boundsOf(q);
    EXPECT_NEAR(b.max.x - b.min.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.max.y - b.min.y, 1.0f, 1e-5f);
  }
}

TEST(Fracture, JitterComesFromTheSeededGenerator) {
  const Quad start = quadOf({{0, 0}, {1, 1}});
  Random a(42), b(42), c(43);
  const auto qa = cutQuads(start, 5, 0.5f, a);
  const auto qb = cutQuads(start, 5, 0.5f, b);
  const auto qc = cutQuads(start, 5, 0.5f, c);
  EXPECT_EQ(qa, qb);
  EXPECT_NE(qa, qc);
  // With irregularity the cut ends leave the middle of their edges.
  Random d(42);
  const auto straight = cutQuads(start, 5, 0.0f, d);
  EXPECT_NE(qa, straight);
}

TEST(Fracture, ClippingAnOutlineToAQuad) {
  struct Case {
    const char* what;
    std::vector<Vec2> outline;
    Quad quad;
    float area;
  };
  const std::vector<Vec2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // An L: the unit square with its top-right quarter missing.
  const std::vector<Vec2> ell{{0, 0}, {1, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 1}};
  const Case cases[] = {
      {"left half", square, quadOf({{-1, -1}, {0.5f, 2}}), 0.5f},
      {"all inside", square, quadOf({{-1, -1}, {2, 2}}), 1.0f},
      {"outside", square, quadOf({{2, 2}, {3, 3}}), 0.0f},
      {"a slanted quad", square, Quad{Vec2{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0.5f},
      {"the missing corner of an L", ell, quadOf({{0.5f, 0.5f}, {1, 1}}), 0.0f},
      {"the top of an L", ell, quadOf({{0, 0.5f}, {1, 1}}), 0.25f},
  };
  for (const Case& c : cases) {
    const auto clipped = clipToQuad(c.outline, c.quad);
    EXPECT_NEAR(std::fabs(signedArea(clipped)), c.area, 1e-5f) << c.what;
  }
}

}  // namespace
}  // namespace wick
