/*
 * Grows random, partly broken strokes point by point through the path updates of a world, then
 * releases them as falling bodies. For each stroke the pieces must be valid and the body's
 * position finite after a few steps. Worlds are replaced every 100 strokes, and the fixed seed
 * makes a failing stroke repeatable by its number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "physics_test_util.h"
#include "platform/physics/world.h"

namespace wick::physics {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Next centre-line point of a hostile stroke: mostly ordinary moves, with duplicates,
// reversals, specks, huge jumps, sharp zigzags and non-numbers mixed in.
Vec2 nextPoint(test::Lcg& rng, const std::vector<Vec2>& centre) {
  const Vec2 last = centre.back();
  const float roll = rng.uniform(0, 1);
  if (roll < 0.10f) return last;                                             // duplicate
  // With one point so far there is nothing to go back to: a roll of 0.15 then falls through to the
  // speck below, and a zigzag roll to the ordinary move.
  if (roll < 0.18f && centre.size() >= 2) return centre[centre.size() - 2];  // straight back
  if (roll < 0.24f) return last + Vec2{rng.uniform(-1e-5f, 1e-5f), 1e-5f};   // speck
  if (roll < 0.26f) return last + Vec2{rng.uniform(-1e6f, 1e6f), rng.uniform(-1e3f, 1e3f)};
  // Later points build on this one, so unless the very next one steps straight back, x stays
  // non-finite to the end of the stroke.
  if (roll < 0.28f) return rng.chance(0.5f) ? Vec2{kNaN, last.y} : Vec2{kInf, -kInf};
  if (roll < 0.40f && centre.size() >= 2) {  // sharp zigzag
    const Vec2 d = last - centre[centre.size() - 2];
    // For a last step d of (1, 0) and a factor of 1, the new point is last + (-1, -0.2).
    return last - d * rng.uniform(0.5f, 1.5f) + Vec2{d.y, -d.x} * 0.2f;
  }
  const float a = rng.uniform(0, 2 * std::numbers::pi_v<float>);
  const float l = rng.uniform(0.001f, 0.3f);
  return last + Vec2{l * std::cos(a), l * std::sin(a)};
}

float strokeWidth(test::Lcg& rng) {
  const float widths[] = {0.1f, 0.1f, 0.1f, 0.05f, 0.02f, 0.004f, 1e-4f, 0.0f, 1.0f, kNaN};
  return widths[rng.next() % 10];
}

TEST(StrokeFuzz, TwoThousandHostileStrokesNeverStopTheProcess) {
  test::Lcg rng(20240611);
  std::unique_ptr<World> world;
  std::vector<BodyId> released;
  int withPieces = 0;
  for (int s = 0; s < 2000; ++s) {
    if (s % 100 == 0) {
      world = std::make_unique<World>(Vec2{0, -10});
      // These ids belong to the world just replaced and mean nothing in the new one.
      released.clear();
      BodyDef floorDef;
      floorDef.type = BodyType::Static;
      floorDef.position = {0, -3};
      world->addBox(world->createBody(floorDef), {0, 0}, {50, 1}, 0, {});
    }
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.position =
        rng.chance(0.03f) ? Vec2{kNaN, 1} : Vec2{rng.uniform(-20, 20), rng.uniform(0, 5)};
    const BodyId body = world->createBody(def);
    ColliderDef cdef;
    cdef.trigger = rng.chance(0.2f);
    const float form = rng.uniform(0, 1);
    cdef.pathForm = form < 0.7f    ? PathForm::Auto
                    : form < 0.85f ? PathForm::Outline
                                   : PathForm::Stroke;
    const ColliderId collider = world->addPolygon(body, {}, cdef);
    std::vector<Vec2> centre = {{rng.uniform(-1, 1), rng.uniform(-1, 1)}};
    const float width = strokeWidth(rng);
    // With a count of 1 the loop never runs and the collider keeps its empty path.
    const int points = 1 + static_cast<int>(rng.next() % 80);
    for (int i = 1; i < points; ++i) {
      centre.push_back(nextPoint(rng, centre));
      std::vector<Vec2> path = test::strokeOutline(centre, width);
      const float twist = rng.uniform(0, 1);
      if (twist < 0.05f && path.size() > 4) {
        // In an outline of 2n points this index is n + 1, the second point of the plus side.
        path[path.size() / 2 + 1] =
            path[path.size() / 2 + 1] + Vec2{0.3f, -0.2f};  // edit mid-stroke
      } else if (twist < 0.08f) {
        path.pop_back();  // odd count
      } else if (twist < 0.10f) {
        for (Vec2& p : path) p = {rng.uniform(-1, 1), rng.uniform(-1, 1)};  // scribble
      }
      world->setPolygonPath(collider, path);
    }
    const auto pieces = world->pieces(collider);
    test::expectValidPieces(pieces);
    if (!pieces.empty()) ++withPieces;
    // Release: becomes dynamic, sometimes with a mass override, and falls.
    world->setType(body, BodyType::Dynamic);
    if (rng.chance(0.5f)) {
      world->setMass(body, rng.chance(0.9f) ? rng.uniform(0.01f, 50) : -1);
      world->setCenterOfMass(body, {rng.uniform(-3, 3), rng.uniform(-3, 3)});
    }
    released.push_back(body);
    // Only the two newest strokes stay in the world, which keeps the stepping cheap over 2000
    // rounds.
    if (released.size() > 2) {
      world->destroyBody(released.front());
      released.erase(released.begin());
    }
    for (int i = 0; i < 5; ++i) world->step(kFixedStep);
    ASSERT_TRUE(isFinite(world->position(body))) << "stroke " << s;
  }
  EXPECT_GT(withPieces, 1000);  // the fuzz built real bodies, not only rejected input
}

}  // namespace
}  // namespace wick::physics
