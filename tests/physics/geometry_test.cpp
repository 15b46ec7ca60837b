/*
 * Checks how point paths become convex pieces, first as plain geometry and then through a world. A
 * shared table of paths gives the expected area and probe points, and the same table is fed to
 * colliders on each body type. The stroke tests grow an outline step by step and demand the pieces
 * of a single full build, then compact it and compare again. Piece lists are compared as sets, so
 * their order is free but their coordinates must match exactly.
 */
#include "platform/physics/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "physics_test_util.h"
#include "platform/physics/stroke_pieces.h"
#include "platform/physics/world.h"

namespace wick::physics {
namespace {

using test::expectValidPieces;
using test::piecesContain;
using test::totalArea;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Runs counter-clockwise from angle 0 and leaves the path open: the first point is not repeated at
// the end.
std::vector<Vec2> circlePath(Vec2 c, float r, int n) {
  std::vector<Vec2> path;
  for (int i = 0; i < n; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * i / n;
    path.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return path;
}

// When expectPieces is false the test stops after checking for an empty result, so area and both
// point lists are not looked at.
struct PathCase {
  std::string name;
  std::vector<Vec2> path;
  bool expectPieces;          // false: no piece may come out
  double area;                // expected total area, or < 0 when overlap makes it meaningless
  std::vector<Vec2> inside;   // points some piece must cover
  std::vector<Vec2> outside;  // points no piece may cover
};

std::vector<PathCase> pathCases() {
  // Areas are worked out by hand. The comb is a 5 by 1 base plus two teeth of 1 by 2, so 9. The
  // bow tie is two triangles of area 1 with opposite winding; they must add up to 2, not cancel to
  // 0. The circle is 100 triangles of half r squared times the sine of the step, about 28.26, a
  // little less than the true disc. Some names are looked up by the stroke detection test, so
  // renaming a case there silently drops its check.
  return {
      {"convex square",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
       true,
       1.0,
       {{0.5f, 0.5f}},
       {{1.5f, 0.5f}}},
      {"clockwise square", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, true, 1.0, {{0.5f, 0.5f}}, {}},
      {"concave L",
       {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
       true,
       3.0,
       {{0.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}},
       {{1.5f, 1.5f}}},
      {"comb",
       {{0, 0},
        {5, 0},
        {5, 1},
        {4, 1},
        {4, 3},
        {3, 3},
        {3, 1},
        {2, 1},
        {2, 3},
        {1, 3},
        {1, 1},
        {0, 1}},
       true,
       9.0,
       {{3.5f, 2}, {1.5f, 2}, {2.5f, 0.5f}},
       {{2.5f, 2}, {0.5f, 2}, {4.5f, 2}}},
      {"U shape with stroke-like pairing",
       {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
       true,
       7.0,
       {{0.5f, 2}, {2.5f, 2}, {1.5f, 0.5f}},
       {{1.5f, 2}, {1.5f, 1.5f}}},
      {"dart", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}, true, 1.5, {{1, 1}}, {{0.2f, 1}}},
      {"figure-8 (bow tie)",
       {{0, 0}, {2, 2}, {2, 0}, {0, 2}},
       true,
       2.0,
       {{0.3f, 1}, {1.7f, 1}},
       {{1, 0.3f}, {1, 1.7f}}},
      {"pentagram",
       [] {
         std::vector<Vec2> p;
         for (int i = 0; i < 5; ++i) {
           // Each step turns 144 degrees, joining every second corner of a regular pentagon. The
           // path winds twice round the middle, and the inside point (0, 0) demands that this core
           // is filled.
           const float a = std::numbers::pi_v<float> / 2 + 4 * std::numbers::pi_v<float> * i / 5;
           p.push_back({std::cos(a), std::sin(a)});
         }
         return p;
       }(),
       true,
       -1,
       {{0, 0}, {0, 0.8f}},
       {{0.5f, 0.6f}, {0, -0.8f}}},
      {"doubled-back spike",
       {{0, 0}, {1, 0}, {1, 1}, {3, 1}, {1, 1}, {0, 1}},
       true,
       1.0,
       {{0.5f, 0.5f}},
       {{2, 1.2f}, {2, 0.8f}}},
      {"traced back and forth", {{0, 0}, {1, 0}, {0, 0}, {1, 0}}, false, 0, {}, {}},
      {"duplicate points",
       {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 0}},
       true,
       1.0,
       {{0.5f, 0.5f}},
       {}},
      {"all collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1.5f, 1.5f}}, false, 0, {}, {}},
      {"square with collinear midpoints",
       {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0, 1}},
       true,
       1.0,
       {{0.5f, 0.5f}},
       {}},
      {"tiny", {{0, 0}, {0.003f, 0}, {0.003f, 0.003f}, {0, 0.003f}}, false, 0, {}, {}},
      {"below the area limit",
       {{0, 0}, {0.0045f, 0}, {0.0045f, 0.0045f}, {0, 0.0045f}},
       false,
       0,
       {},
       {}},
      {"sliver", {{0, 0}, {1, 0}, {1, 0.00001f}, {0, 0.00002f}}, false, 0, {}, {}},
      {"far outside the shape range",
       {{1e6f, 1e6f}, {1e6f + 1, 1e6f}, {1e6f + 1, 1e6f + 1}},
       false,
       0,
       {},
       {}},
      {"large but in range",
       {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}},
       true,
       1e6,
       {{0, 0}, {499, 499}},
       {}},
      {"NaN and infinity",
       {{0, 0}, {kNaN, 1}, {1, 0}, {kInf, kInf}, {1, 1}, {-kInf, 0}, {0, 1}, {kNaN, kNaN}},
       true,
       1.0,
       {{0.5f, 0.5f}},
       {}},
      {"all NaN", {{kNaN, kNaN}, {kNaN, 0}, {0, kNaN}}, false, 0, {}, {}},
      {"no points", {}, false, 0, {}, {}},
      {"one point", {{1, 1}}, false, 0, {}, {}},
      {"two points", {{0, 0}, {1, 1}}, false, 0, {}, {}},
      {"circle of 100 points",
       circlePath({1, 2}, 3, 100),
       true,
       0.5 * 100 * 9 * std::sin(2 * std::numbers::pi / 100),
       {{1, 2}, {3.8f, 2}},
       {{4.2f, 2}}},
  };
}

TEST(PolygonPaths, EveryPathGivesValidPiecesCoveringItsInside) {
  for (const PathCase& c : pathCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<ConvexPiece> pieces = decomposePath(c.path);
    expectValidPieces(pieces);
    if (!c.expectPieces) {
      EXPECT_TRUE(pieces.empty());
      continue;
    }
    ASSERT_FALSE(pieces.empty());
    if (c.area >= 0) {
      // The relative part lets large shapes lose a little to rounding and welding, the fixed part
      // does so for small ones: a unit square may be off by 0.0021, the square of side 1000 by
      // about 2000.
      EXPECT_NEAR(totalArea(pieces), c.area, 2e-3 * c.area + 1e-4);
    }
    // A point on an edge counts as covered, so a probe on the seam between two pieces still
    // passes, while the outside probes have to lie clear of the edges.
    for (Vec2 p : c.inside) EXPECT_TRUE(piecesContain(pieces, p)) << p.x << "," << p.y;
    for (Vec2 p : c.outside) EXPECT_FALSE(piecesContain(pieces, p)) << p.x << "," << p.y;
  }
}

TEST(PolygonPaths, WorldTakesEveryCaseOnEveryBodyType) {
  for (BodyType type : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic}) {
    World world;
    BodyDef def;
    def.type = type;
    const BodyId body = world.createBody(def);
    for (const PathCase& c : pathCases()) {
      SCOPED_TRACE(c.name);
      const ColliderId id = world.addPolygon(body, c.path, {});
      // Paths that give no pieces must still yield a live collider, since its owner may set a
      // usable path later.
      ASSERT_TRUE(world.alive(id));
      EXPECT_TRUE(test::samePieceSets(world.pieces(id), decomposePath(c.path)));
    }
    // All the cases are on one body by now, so these steps run with every accepted shape attached
    // at once.
    for (int i = 0; i < 10; ++i) world.step(kFixedStep);
    EXPECT_TRUE(isFinite(world.position(body)));
  }
}

TEST(PolygonPaths, ConvexPieceRejectsWhatTheLibraryCannotTake) {
  const std::vector<std::vector<Vec2>> rejected = {
      {{0, 0}, {1, 0}},                    // too few points
      {{0, 0}, {0.001f, 0}, {0, 0.001f}},  // welds to one point
      {{0, 0}, {1, 0}, {2, 0.00001f}},     // collinear
      circlePath({0, 0}, 1, 9),            // nine hull vertices
  };
  for (const auto& pts : rejected) EXPECT_FALSE(makeConvexPiece(pts).has_value());
  const auto square =
      makeConvexPiece(std::vector<Vec2>{{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0.5f, 0.5f}});
  ASSERT_TRUE(square.has_value());
  EXPECT_EQ(square->count, 4);  // hull of a crossed order plus an inner point
  EXPECT_NEAR(square->area(), 1.0f, 1e-6f);
}

TEST(StrokeOutlines, DetectionTellsStrokesFromLevelOutlines) {
  std::vector<Vec2> centre;
  for (int i = 0; i < 20; ++i) centre.push_back({0.1f * i, 0.3f * std::sin(0.3f * i)});
  EXPECT_TRUE(isStrokeOutline(test::strokeOutline(centre, 0.1f)));
  // A hairpin drawn with constant width is still a stroke.
  std::vector<Vec2> hairpin;
  for (int i = 0; i < 10; ++i) hairpin.push_back({0.1f * i, 0});
  // The way back lies 0.05 above the way out, so with a width of 0.04 the two legs pass 0.01 apart
  // without touching.
  for (int i = 9; i >= 0; --i) hairpin.push_back({0.1f * i, 0.05f});
  EXPECT_TRUE(isStrokeOutline(test::strokeOutline(hairpin, 0.04f)));
  for (const PathCase& c : pathCases()) {
    // These four have an even number of points and so could be split into two equal sides; the
    // count alone must not make them strokes.
    if (c.name == "square with collinear midpoints" ||
        c.name == "U shape with stroke-like pairing" || c.name == "comb" || c.name == "concave L") {
      EXPECT_FALSE(isStrokeOutline(c.path)) << c.name;
    }
  }
}

TEST(StrokeOutlines, IncrementalUpdatesGiveTheSamePiecesAsAFullBuild) {
  struct Case {
    std::string name;
    BodyType type;
    // Edits the centre line after point i was added; returns true when it changed it.
    std::function<void(std::vector<Vec2>&, int)> edit;
  };
  const std::vector<Case> cases = {
      {"growing while kinematic", BodyType::Kinematic, [](std::vector<Vec2>&, int) {}},
      {"growing while dynamic", BodyType::Dynamic, [](std::vector<Vec2>&, int) {}},
      {"middle point moved now and then", BodyType::Kinematic,
       [](std::vector<Vec2>& c, int i) {
         // The moved point lies far behind the growing end, so pieces that were already settled
         // have to be cut again.
         if (i % 9 == 8) c[c.size() / 2].y += 0.05f;
       }},
      {"last points taken back now and then", BodyType::Kinematic,
       [](std::vector<Vec2>& c, int i) {
         // One point was just added and three go, so the outline really gets shorter: at i = 6 it
         // drops from 7 centre points to 4.
         if (i % 7 == 6 && c.size() > 4) c.resize(c.size() - 3);
       }},
      {"duplicate points", BodyType::Kinematic,
       [](std::vector<Vec2>& c, int i) {
         if (i % 4 == 0) c.push_back(c.back());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world({0, 0});
    BodyDef def;
    def.type = c.type;
    const BodyId body = world.createBody(def);
    const ColliderId stroke = world.addPolygon(body, {}, {});
    std::vector<Vec2> centre;
    std::vector<Vec2> path;
    for (int i = 0; i < 60; ++i) {
      centre.push_back({0.08f * i, 0.5f * std::sin(0.15f * i)});
      c.edit(centre, i);
      // The minus side is stored backwards, so a new centre point adds one outline point at the
      // front and one at the back and shifts all the old ones by one. The former last point also
      // gets a new normal, because it now has a neighbour on both sides.
      path = test::strokeOutline(centre, 0.1f);
      world.setPolygonPath(stroke, path);
      // Whatever way the stroke came to be, it is what one build of its outline gives.
      const ColliderId fresh = world.addPolygon(body, path, {});
      ASSERT_TRUE(test::samePieceSets(world.pieces(stroke), world.pieces(fresh))) << "point " << i;
      // Removed in every round, so the grown stroke is the only collider carried on to the next
      // point.
      world.removeCollider(fresh);
      // Its settled part is already cut as it will be finished; the rest is one quad a
      // segment.
      ASSERT_LE(world.pieces(stroke).size(), decomposePath(path).size()) << "point " << i;
    }
    // The comparison with strokePieces below only makes sense for an outline that is recognised as
    // a stroke.
    ASSERT_TRUE(isStrokeOutline(path));
    const ColliderId fresh = world.addPolygon(body, path, {});
    // Both are compacted, the grown one and the one built at once, to show that the history of
    // edits leaves no trace in the finished pieces either.
    world.compactStroke(stroke);
    world.compactStroke(fresh);
    EXPECT_TRUE(test::samePieceSets(world.pieces(stroke), world.pieces(fresh)));
    std::vector<Vec2> minus, plus;
    // Splits the outline back into its sides, both from first to last. With three centre points
    // the path is m2 m1 m0 p0 p1 p2 and k is 3, so i = 0 picks indices 2 and 3, which are m0 and
    // p0.
    const std::size_t k = path.size() / 2;
    for (std::size_t i = 0; i < k; ++i) {
      minus.push_back(path[k - 1 - i]);
      plus.push_back(path[k + i]);
    }
    // Ties the compacted collider to the free function, with the tolerance taken from the first
    // pair of points, which lie one stroke width apart.
    EXPECT_TRUE(test::samePieceSets(world.pieces(stroke),
                                    strokePieces(minus, plus, strokeTolerance(minus[0], plus[0]))));
  }
}

TEST(Chains, CleaningDropsBadPointsAndMergesNearDuplicates) {
  // Seven points become three: (0.001, 0) merges into the first, the NaN and the far point are
  // dropped, and (1, 0.004) merges into (1, 0).
  const std::vector<Vec2> raw = {{0, 0},      {0.001f, 0}, {kNaN, 0}, {1, 0},
                                 {1, 0.004f}, {1e7f, 0},   {2, 0}};
  const std::vector<Vec2> clean = cleanChain(raw);
  ASSERT_EQ(clean.size(), 3u);
  // The earlier of two near points survives unchanged, hence the exact comparison.
  EXPECT_EQ(clean[1], (Vec2{1, 0}));
  EXPECT_EQ(clean[2], (Vec2{2, 0}));
  EXPECT_TRUE(cleanChain(std::vector<Vec2>{{1, 1}, {1.001f, 1}}).size() == 1);
}

}  // namespace
}  // namespace wick::physics

namespace wick::physics::test {
namespace {

// Finished strokes join their quads: a straight run becomes one piece, a bend keeps
// as many as it needs, and the covered area hardly changes.
TEST(StrokeCompaction, JoinsQuadsWhereTheUnionStaysConvex) {
  struct Case {
    const char* name;
    std::vector<Vec2> centre;
    // An upper bound, not an exact count, so a better merge does not break the test.
    size_t maxPieces;
  };
  std::vector<Vec2> arc;
  for (int i = 0; i <= 40; ++i) {
    // Forty steps over half a turn give 4.5 degrees a segment, a bend gentle enough for
    // neighbouring quads to be joined.
    const float t = 3.1415926f * static_cast<float>(i) / 40.0f;
    arc.push_back({std::cos(t), std::sin(t)});
  }
  const Case cases[] = {
      {"straight", {{0, 0}, {0.5f, 0}, {1, 0}, {1.5f, 0}, {2, 0}, {2.5f, 0}}, 1},
      {"right angle", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}}, 3},
      {"half circle", arc, 20},
  };
  for (const auto& c : cases) {
    const auto path = strokeOutline(c.centre, 0.15f);
    std::vector<ConvexPiece> quads;
    for (size_t i = 0; i + 1 < c.centre.size(); ++i) {
      // Segment i runs from centre point i to i + 1, so n points give at most n - 1 quads; a
      // segment without a usable quad is left out.
      if (auto q = strokeQuad(path, i)) quads.push_back(*q);
    }
    const auto merged = mergeStrokeQuads(quads);
    EXPECT_LE(merged.size(), c.maxPieces) << c.name;
    // Asks for real merging in each case, whatever the limit in the table allows.
    EXPECT_LT(merged.size(), quads.size()) << c.name;
    // A curve may fill the thin notch on its inside, never more than 1 %.
    EXPECT_GE(totalArea(merged), totalArea(quads) * 0.999f) << c.name;
    EXPECT_LE(totalArea(merged), totalArea(quads) * 1.011f) << c.name;
    // Joining must stop at the vertex limit, even where a longer union would still be convex.
    for (const auto& p : merged) EXPECT_LE(p.count, kMaxPieceVertices) << c.name;
  }
}

TEST(StrokeCompaction, AWorldStrokeKeepsItsMassAndCanGrowAgain) {
  World w;
  BodyDef d;
  d.type = BodyType::Kinematic;
  const BodyId body = w.createBody(d);
  std::vector<Vec2> centre;
  for (int i = 0; i < 30; ++i) centre.push_back({0.1f * static_cast<float>(i), 0.0f});
  ColliderDef cd;
  // The form is set outright, so this test does not depend on stroke detection.
  cd.pathForm = PathForm::Stroke;
  const ColliderId stroke = w.addPolygon(body, strokeOutline(centre, 0.2f), cd);
  const size_t before = w.pieces(stroke).size();
  w.setType(body, BodyType::Dynamic);
  // Read after the switch to dynamic, so the two masses compared below differ by the compaction
  // alone.
  const float mass = w.mass(body);
  w.compactStroke(stroke);
  // All 29 segments lie on one line, so their union is a single rectangle.
  EXPECT_EQ(w.pieces(stroke).size(), 1u);
  EXPECT_GT(before, 20u);
  EXPECT_NEAR(w.mass(body), mass, mass * 2e-3f);
  // A later path rebuilds it whole, quads again.
  centre.push_back({3.0f, 0.0f});
  w.setPolygonPath(stroke, strokeOutline(centre, 0.2f));
  // 31 points give 30 quads: the joined piece is gone and nothing of it is mixed with the new
  // ones.
  EXPECT_EQ(w.pieces(stroke).size(), centre.size() - 1);
  // The rebuilt shapes must also get through a simulation step.
  w.step(0.02f);
}

}  // namespace
}  // namespace wick::physics::test
