// Nothing passes through a thin shelf: strokes and balls dropped or thrown at the speeds the
// game reaches (a fall from the top of the screen, a bomb's blast, the physics limit) land on
// it, whatever the angle. Strokes are made the way the pencil makes them (simplified outline,
// no bullet flag); the fire ball and small balls are bullets as in the levels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/stroke_pieces.h"
#include "platform/physics/world.h"

namespace wick::physics {
namespace {

enum class Thing { LongStroke, ShortStroke, StackedStrokes, FireBall, SmallBall };

const char* nameOf(Thing t) {
  switch (t) {
    case Thing::LongStroke:
      return "stroke of 20 points";
    case Thing::ShortStroke:
      return "stroke of 6 points";
    case Thing::StackedStrokes:
      return "stroke with another lying on it";
    case Thing::FireBall:
      return "fire ball";
    case Thing::SmallBall:
      return "small ball";
  }
  return "?";
}

// A bent stroke of `points` points 0.09 apart and 0.15 wide, centred on its body.
void addStroke(World& world, BodyId body, int points) {
  std::vector<Vec2> minus, plus;
  const float length = 0.09f * static_cast<float>(points - 1);
  for (int k = 0; k < points; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(points - 1);
    const Vec2 c{length * (t - 0.5f), 0.1f * std::sin(3.14159f * t)};
    minus.push_back(c - Vec2{0, 0.075f});
    plus.push_back(c + Vec2{0, 0.075f});
  }
  for (const ConvexPiece& piece : strokePieces(minus, plus, strokeTolerance(minus[0], plus[0]))) {
    world.addPolygon(body, piece.vertices(), {});
  }
  world.setMass(body, 10.0f * static_cast<float>(points + 1));
}

BodyId make(World& world, Thing thing, Vec2 at, float angle) {
  BodyDef def;
  def.position = at;
  def.angle = angle;
  def.bullet = thing == Thing::FireBall || thing == Thing::SmallBall;
  const BodyId b = world.createBody(def);
  switch (thing) {
    case Thing::LongStroke:
      addStroke(world, b, 20);
      break;
    case Thing::ShortStroke:
      addStroke(world, b, 6);
      break;
    case Thing::StackedStrokes:
      // The lower one of two strokes already touching: a body in contact gets its
      // continuous collision decided after the solver, unlike one falling alone.
      addStroke(world, b, 20);
      break;
    case Thing::FireBall:
      world.addCircle(b, {0, 0}, 0.28f, {});
      world.setMass(b, 15.0f);
      break;
    case Thing::SmallBall:
      world.addCircle(b, {0, 0}, 0.06f, {});
      break;
  }
  return b;
}

constexpr float kShelfHalfLength = 4.0f;

TEST(Tunnelling, NothingPassesThroughAThinShelfAtTheGamesSpeeds) {
  const Thing things[] = {Thing::LongStroke, Thing::ShortStroke, Thing::StackedStrokes,
                          Thing::FireBall, Thing::SmallBall};
  const float shelves[] = {0.06f, 0.14f};        // thickness; the levels' thinnest is 0.14
  const float speeds[] = {15.0f, 40.0f, 95.0f};  // a fall from the top, a blast, the limit
  const float headings[] = {0.0f, 0.6f};         // straight down, or slanting
  const float spins[] = {0.0f, 0.7f, 1.57f};     // how the body is turned as it comes
  int cases = 0;
  for (Thing thing : things) {
    for (float shelf : shelves) {
      for (float speed : speeds) {
        for (float heading : headings) {
          for (float spin : spins) {
            World world;
            BodyDef fixed;
            fixed.type = BodyType::Static;
            const BodyId ground = world.createBody(fixed);
            world.addBox(ground, {0, -0.5f * shelf}, {kShelfHalfLength, 0.5f * shelf}, 0, {});
            const BodyId body = make(world, thing, {-std::sin(heading) * 3.0f, 3.0f}, spin);
            const Vec2 velocity{std::sin(heading) * speed, -std::cos(heading) * speed};
            world.setLinearVelocity(body, velocity);
            if (thing == Thing::StackedStrokes) {
              const Vec2 up{-std::sin(spin) * 0.14f, std::cos(spin) * 0.14f};
              const BodyId top = make(world, Thing::LongStroke, world.position(body) + up, spin);
              world.setLinearVelocity(top, velocity);
            }
            // Passing through: the centre goes from above the shelf's middle to below it
            // where the shelf is (sliding off its end and falling past it is no fault).
            bool through = false;
            Vec2 before = world.position(body);
            for (int i = 0; i < 120 && !through; ++i) {
              world.step(kFixedStep);
              const Vec2 now = world.position(body);
              const float middle = -0.5f * shelf;
              if (before.y > middle && now.y <= middle) {
                const float t = (before.y - middle) / (before.y - now.y);
                through = std::fabs(before.x + (now.x - before.x) * t) < kShelfHalfLength;
              }
              before = now;
            }
            ++cases;
            const std::string what = std::string(nameOf(thing)) + " at " + std::to_string(speed) +
                                     " units/s onto a shelf " + std::to_string(shelf) +
                                     " thick, heading " + std::to_string(heading) + ", turned " +
                                     std::to_string(spin);
            EXPECT_FALSE(through) << what << ": passed through";
          }
        }
      }
    }
  }
  EXPECT_EQ(cases, 5 * 2 * 3 * 2 * 3);
}

// The fire ball thrown at a released stroke (a dynamic body) stops on it or bounces off.
TEST(Tunnelling, TheFireBallNeverPassesThroughAStroke) {
  for (float speed : {15.0f, 40.0f, 95.0f}) {
    World world;
    world.setGravity({0, 0});
    BodyDef def;
    const BodyId stroke = world.createBody(def);
    addStroke(world, stroke, 20);
    const BodyId ball = make(world, Thing::FireBall, {0, 3.0f}, 0);
    world.setLinearVelocity(ball, {0, -speed});
    float lowest = 1e9f;
    for (int i = 0; i < 60; ++i) {
      world.step(kFixedStep);
      lowest = std::min(lowest, world.position(ball).y - world.position(stroke).y);
    }
    EXPECT_GT(lowest, 0.0f) << "the ball at " << speed << " units/s passed through the stroke";
  }
}

}  // namespace
}  // namespace wick::physics
