// The shared polygon routines: area and winding, point inside, distance to an edge, convex
// clipping and triangulation, on the outlines the game gives them (boxes, notched pieces,
// outlines run either way round).

#include "platform/geometry/polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace wick {
namespace {

const std::vector<Vec2> kSquare{{0, 0}, {2, 0}, {2, 2}, {0, 2}};  // counter-clockwise, area 4
// An L: the square with its upper-right quarter cut out (area 3).
const std::vector<Vec2> kNotched{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

std::vector<Vec2> reversed(std::vector<Vec2> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

float triangleArea(Vec2 a, Vec2 b, Vec2 c) {
  return 0.5f * std::fabs(cross(b - a, c - a));
}

TEST(Polygon, AreaIsSignedByWinding) {
  EXPECT_FLOAT_EQ(signedArea(kSquare), 4.0f);
  EXPECT_FLOAT_EQ(signedArea(reversed(kSquare)), -4.0f);
  EXPECT_FLOAT_EQ(signedArea(kNotched), 3.0f);
  EXPECT_FLOAT_EQ(signedArea(std::vector<Vec2>{}), 0.0f);
  EXPECT_FLOAT_EQ(signedArea(std::vector<Vec2>{{1, 1}, {3, 3}}), 0.0f);
}

TEST(Polygon, PointInsideFollowsTheOutlineNotItsBounds) {
  struct Case {
    Vec2 p;
    bool inside;
  } const cases[] = {
      {{0.5f, 0.5f}, true},   {{1.5f, 0.5f}, true},  {{0.5f, 1.5f}, true},
      {{1.5f, 1.5f}, false},  // in the notch: inside the bounds, outside the piece
      {{-0.1f, 1.0f}, false}, {{1.0f, 2.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << ", " << c.p.y);
    EXPECT_EQ(pointInPolygon(kNotched, c.p), c.inside);
    EXPECT_EQ(pointInPolygon(reversed(kNotched), c.p), c.inside);
  }
  EXPECT_FALSE(pointInPolygon(std::vector<Vec2>{}, {0, 0}));
}

TEST(Polygon, DistanceToSegmentClampsToTheEnds) {
  EXPECT_FLOAT_EQ(distanceToSegment({1, 1}, {0, 0}, {2, 0}), 1.0f);
  EXPECT_FLOAT_EQ(distanceToSegment({5, 4}, {0, 0}, {2, 0}), 5.0f);   // past the end
  EXPECT_FLOAT_EQ(distanceToSegment({-3, 4}, {0, 0}, {2, 0}), 5.0f);  // before the start
  EXPECT_FLOAT_EQ(distanceToSegment({3, 4}, {0, 0}, {0, 0}), 5.0f);   // no length
}

TEST(Polygon, ClippingKeepsWhatLiesInsideTheConvexOutline) {
  // The notched piece against the square shifted half out to the right: x in [1, 3].
  const std::vector<Vec2> window{{1, 0}, {3, 0}, {3, 2}, {1, 2}};
  const std::vector<Vec2> part = clipToConvex(kNotched, window);
  EXPECT_NEAR(std::fabs(signedArea(part)), 1.0f, 1e-6f);  // the lower-right quarter
  for (Vec2 p : part) EXPECT_GE(p.x, 1.0f - 1e-6f);
  // A subject wholly inside comes back whole; one wholly outside vanishes.
  EXPECT_NEAR(
      signedArea(clipToConvex(kSquare, std::vector<Vec2>{{-1, -1}, {5, -1}, {5, 5}, {-1, 5}})),
      4.0f, 1e-6f);
  EXPECT_TRUE(clipToConvex(kSquare, std::vector<Vec2>{{5, 5}, {6, 5}, {6, 6}, {5, 6}}).empty());
}

TEST(Polygon, TrianglesCoverTheOutlineEitherWayRound) {
  for (const std::vector<Vec2>& poly : {kSquare, kNotched, reversed(kNotched)}) {
    std::vector<int> tris;
    EXPECT_TRUE(triangulate(poly, tris));
    ASSERT_EQ(tris.size() % 3, 0u);
    EXPECT_EQ(tris.size() / 3, poly.size() - 2);
    float sum = 0.0f;
    for (size_t i = 0; i < tris.size(); i += 3) {
      const Vec2 a = poly[size_t(tris[i])], b = poly[size_t(tris[i + 1])],
                 c = poly[size_t(tris[i + 2])];
      sum += triangleArea(a, b, c);
      // No triangle spans a notch.
      if (!pointInPolygon(poly, {1.5f, 1.5f})) {
        EXPECT_FALSE(pointInPolygon(std::vector<Vec2>{a, b, c}, {1.5f, 1.5f}));
      }
    }
    EXPECT_NEAR(sum, std::fabs(signedArea(poly)), 1e-5f);
  }
}

}  // namespace
}  // namespace wick
