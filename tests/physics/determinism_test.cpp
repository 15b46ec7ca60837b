#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics_test_util.h"
#include "platform/physics/world.h"

namespace wick::physics {
namespace {

struct Scene {
  JointId pointer;
};

// About fifty bodies of every kind: boxes, balls, concave pieces, a released stroke, a moving
// platform, a spinning wheel, a trigger zone and a dragged pointer.
Scene buildScene(World& world) {
  test::Lcg rng(7);
  BodyDef staticDef;
  staticDef.type = BodyType::Static;
  const BodyId ground = world.createBody(staticDef);
  world.addBox(ground, {0, -1}, {20, 1}, 0, {});
  world.addBox(ground, {-10, 5}, {0.5f, 6}, 0, {});
  world.addBox(ground, {10, 5}, {0.5f, 6}, 0, {});
  ColliderDef zone;
  zone.trigger = true;
  world.addBox(ground, {0, 2}, {3, 1}, 0, zone);
  const std::vector<Vec2> lShape = {{0, 0},       {0.8f, 0},    {0.8f, 0.3f},
                                    {0.3f, 0.3f}, {0.3f, 0.8f}, {0, 0.8f}};
  for (int i = 0; i < 45; ++i) {
    BodyDef def;
    // Braced lists evaluate left to right, so x is drawn before y in both worlds. Adding or moving
    // a draw changes every body built after it.
    def.position = {rng.uniform(-8, 8), rng.uniform(1, 25)};
    def.angle = rng.uniform(-3, 3);
    // Bodies 0, 10, 20, 30 and 40 are bullets; modulo 3 these are box, circle, L, box, circle, so
    // each shape is covered.
    def.bullet = i % 10 == 0;
    const BodyId body = world.createBody(def);
    ColliderDef c;
    c.material = {rng.uniform(0.1f, 0.9f), rng.uniform(0, 0.5f)};
    c.density = rng.uniform(0.5f, 3);
    switch (i % 3) {
      case 0:
        world.addBox(body, {0, 0}, {rng.uniform(0.1f, 0.6f), rng.uniform(0.1f, 0.6f)}, 0, c);
        break;
      case 1:
        world.addCircle(body, {0, 0}, rng.uniform(0.1f, 0.5f), c);
        break;
      default:
        world.addPolygon(body, lShape, c);
        break;
    }
  }
  BodyDef strokeDef;
  strokeDef.type = BodyType::Kinematic;
  strokeDef.position = {-4, 8};
  const BodyId stroke = world.createBody(strokeDef);
  // The collider starts empty and gets a new outline 30 times, so growing a stroke is part of the
  // compared history.
  const ColliderId strokeCollider = world.addPolygon(stroke, {}, {});
  std::vector<Vec2> centre;
  for (int i = 0; i < 30; ++i) {
    centre.push_back({0.25f * i, 0.5f * std::sin(0.4f * i)});
    world.setPolygonPath(strokeCollider, test::strokeOutline(centre, 0.15f));
  }
  world.setType(stroke, BodyType::Dynamic);
  world.setMass(stroke, 2);
  world.setCenterOfMass(stroke, {3, 0});

  BodyDef platformDef;
  platformDef.type = BodyType::Kinematic;
  platformDef.position = {-6, 4};
  const BodyId platform = world.createBody(platformDef);
  world.addBox(platform, {0, 0}, {1.5f, 0.1f}, 0, {});
  world.setLinearVelocity(platform, {0.5f, 0});

  BodyDef wheelDef;
  wheelDef.position = {5, 3};
  wheelDef.allowSleep = false;
  const BodyId wheel = world.createBody(wheelDef);
  world.addCircle(wheel, {0, 0}, 0.7f, {});
  world.setConstantTorque(wheel, 3);
  world.setConstraints(wheel, true, false, false);

  BodyDef pointerDef;
  pointerDef.position = {0, 10};
  const BodyId pointer = world.createBody(pointerDef);
  world.addCircle(pointer, {0, 0}, 0.2f, {});
  return {world.createTargetJoint(pointer, {0, 10}, 50, 0.7f, 1000 * 9.81f)};
}

// Steps two worlds side by side with the pointer led along the same path, and says at which
// step (if any) their states or trigger events first differ. Counts the events seen.
::testing::AssertionResult playInStep(World& a, const Scene& sa, World& b, const Scene& sb,
                                      int steps, std::size_t* events = nullptr) {
  for (int i = 0; i < steps; ++i) {
    const Vec2 target{3 * std::sin(0.01f * i), 10 + std::cos(0.013f * i)};
    a.setTarget(sa.pointer, target);
    b.setTarget(sb.pointer, target);
    a.step(kFixedStep);
    b.step(kFixedStep);
    if (a.stateHash() != b.stateHash())
      return ::testing::AssertionFailure() << "states differ at step " << i;
    if (a.triggerEvents().size() != b.triggerEvents().size())
      return ::testing::AssertionFailure() << "trigger events differ at step " << i;
    if (events) *events += a.triggerEvents().size();
  }
  return ::testing::AssertionSuccess();
}

TEST(Determinism, TwoWorldsRunTwoThousandStepsBitForBitAlike) {
  World a;
  World b;
  const Scene sa = buildScene(a);
  const Scene sb = buildScene(b);
  ASSERT_EQ(a.bodyCount(), 50u);
  const std::uint64_t start = a.stateHash();
  ASSERT_EQ(start, b.stateHash());
  std::size_t events = 0;
  ASSERT_TRUE(playInStep(a, sa, b, sb, 2000, &events));
  EXPECT_NE(a.stateHash(), start);
  EXPECT_GT(events, 0u);
}

// A world that has played other bodies and lost them all, started afresh, plays a scene bit
// for bit as a new world does: nothing of the library's broad phase and contact order, of
// the slots handed out or of the resting memories is left. Its layer matrix stays, and the
// ids from before stay stale.
TEST(Determinism, AWorldStartedAfreshPlaysAsANewOne) {
  World fresh;
  World used;
  for (World* w : {&fresh, &used}) w->setLayerCollision(2, 3, false);
  test::Lcg rng(3);
  BodyDef staticDef;
  staticDef.type = BodyType::Static;
  std::vector<BodyId> before{used.createBody(staticDef)};
  used.addBox(before.front(), {0, -1}, {20, 1}, 0, {});
  auto drop = [&](int n) {
    for (int i = 0; i < n; ++i) {
      BodyDef def;
      def.position = {rng.uniform(-6, 6), rng.uniform(1, 12)};
      before.push_back(used.createBody(def));
      used.addCircle(before.back(), {0, 0}, rng.uniform(0.1f, 0.5f), {});
    }
  };
  drop(30);
  for (int i = 0; i < 200; ++i) used.step(kFixedStep);
  for (size_t i = 1; i < before.size(); i += 2) used.destroyBody(before[i]);
  drop(10);
  for (int i = 0; i < 100; ++i) used.step(kFixedStep);
  for (size_t i = 1; i < before.size(); ++i) used.destroyBody(before[i]);
  EXPECT_FALSE(used.startAfresh()) << "a body still lives";
  used.destroyBody(before.front());
  ASSERT_TRUE(used.startAfresh());

  const Scene sf = buildScene(fresh);
  const Scene su = buildScene(used);
  for (BodyId id : before) EXPECT_FALSE(used.alive(id));
  EXPECT_FALSE(used.layersCollide(2, 3));
  ASSERT_EQ(used.stateHash(), fresh.stateHash());
  ASSERT_TRUE(playInStep(fresh, sf, used, su, 1000));
}

}  // namespace
}  // namespace wick::physics
