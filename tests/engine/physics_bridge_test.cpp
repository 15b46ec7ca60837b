// Physics through components: triggers delivered to behaviours, point-query
// priority, the layer matrix, teleports and determinism of a long run.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick {
namespace {

// Drives physics through whole engine frames and checks what components and queries report. The
// helpers build the pieces: a ball has a rigid body and falls, while a wall has only a collider
// and serves as floor, query target or trigger zone. Tests place these in an engine of their own,
// run frames, then read the hook counts kept here, positions, point queries or a hash of the
// physics state.
class Counter : public Behaviour {
 public:
  int enter = 0, stay = 0, exit = 0;
  void onTriggerEnter(Collider&) override { ++enter; }
  void onTriggerStay(Collider&) override { ++stay; }
  void onTriggerExit(Collider&) override { ++exit; }
};

void frames(Engine& e, int n) {
  for (int i = 0; i < n; ++i) e.runFrame(1.0f / 60.0f, InputState{});
}

GameObject& ball(Engine& e, Vec2 at, float r = 0.25f) {
  GameObject& o = e.createObject("ball");
  o.setPosition(at);
  // Sleeping is off so that a ball at rest keeps being simulated.
  o.addComponent<RigidBody>().allowSleep = false;
  o.addComponent<CircleCollider>(r);
  return o;
}

GameObject& wall(Engine& e, Vec2 at, Vec2 size, bool trigger = false) {
  GameObject& o = e.createObject("wall");
  o.setPosition(at);
  auto& b = o.addComponent<BoxCollider>(size);
  b.setTrigger(trigger);
  return o;
}

TEST(PhysicsBridge, TriggerEnterStayExitReachBothObjects) {
  Engine e;
  GameObject& zone = wall(e, {0.0f, 0.0f}, {2.0f, 1.0f}, true);
  auto& zc = zone.addComponent<Counter>();
  GameObject& b = ball(e, {0.0f, 2.0f});
  auto& bc = b.addComponent<Counter>();
  // The zone spans y -0.5 to 0.5 and the ball has radius 0.25, so they overlap while its centre
  // falls from 0.75 to -0.75. Two seconds cover the whole way.
  frames(e, 120);  // falls through the zone and out below
  EXPECT_EQ(zc.enter, 1);
  EXPECT_EQ(zc.exit, 1);
  EXPECT_GT(zc.stay, 2);
  EXPECT_EQ(bc.enter, 1);
  EXPECT_EQ(bc.exit, 1);
}

TEST(PhysicsBridge, DeactivatingAColliderEndsItsOverlap) {
  Engine e;
  // Without gravity the ball stays inside the zone, so only switching it off and on can change the
  // overlap.
  e.physics().setGravity({0.0f, 0.0f});
  GameObject& zone = wall(e, {0.0f, 0.0f}, {2.0f, 2.0f}, true);
  auto& zc = zone.addComponent<Counter>();
  GameObject& b = ball(e, {0.0f, 0.0f});
  frames(e, 10);
  ASSERT_EQ(zc.enter, 1);
  b.setActive(false);
  frames(e, 5);
  EXPECT_EQ(zc.exit, 1);
  b.setActive(true);
  frames(e, 5);
  EXPECT_EQ(zc.enter, 2);
}

TEST(PhysicsBridge, PointQueryPrefersPriorityThenTheNewest) {
  Engine e;
  GameObject& low = wall(e, {0.0f, 0.0f}, {2.0f, 2.0f});
  GameObject& catchArea = wall(e, {0.0f, 0.0f}, {6.0f, 10.0f}, true);
  catchArea.getComponent<Collider>()->setQueryPriority(50);
  GameObject& newer = wall(e, {1.0f, 0.0f}, {1.0f, 1.0f});
  frames(e, 1);
  PhysicsBridge& pb = e.physicsBridge();
  // The catch area wins wherever it lies over other pieces, whatever their order.
  for (Vec2 p : {Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.0f}, Vec2{-2.5f, 4.0f}}) {
    ASSERT_NE(pb.colliderAt(p), nullptr);
    EXPECT_EQ(&pb.colliderAt(p)->gameObject(), &catchArea);
  }
  catchArea.setActive(false);
  // No frame runs after the deactivation, so the query must see it at once. This point lies in the
  // newer wall and on the right edge of the low one; the newer wins.
  EXPECT_EQ(&pb.colliderAt({1.0f, 0.0f})->gameObject(), &newer);
  EXPECT_EQ(&pb.colliderAt({-0.5f, 0.0f})->gameObject(), &low);
  EXPECT_EQ(pb.colliderAt({2.5f, 4.0f}), nullptr);
  // A layer mask leaves other layers out.
  low.setLayer(4);
  frames(e, 1);
  // The mask has every bit set except that of layer 4, where the low wall now is.
  EXPECT_EQ(pb.colliderAt({-0.5f, 0.0f}, ~(1u << 4)), nullptr);
}

TEST(PhysicsBridge, LayerMatrixLetsBodiesPass) {
  Engine e;
  wall(e, {0.0f, 0.0f}, {4.0f, 0.4f}).setLayer(4);
  GameObject& b = ball(e, {0.0f, 1.0f});
  b.setLayer(5);
  e.setLayerCollision(4, 5, false);
  frames(e, 60);
  EXPECT_LT(b.position().y, -0.5f);  // fell through the floor
  GameObject& c = ball(e, {0.0f, 1.0f});
  c.setLayer(6);
  frames(e, 60);
  // The floor's top is at 0.2 and the radius is 0.25, so the centre rests at 0.45. Only the pair 4
  // and 5 was switched off; layer 6 still collides.
  EXPECT_NEAR(c.position().y, 0.45f, 0.05f);  // rests on it
}

TEST(PhysicsBridge, SettingAPositionTeleportsTheBody) {
  Engine e;
  GameObject& b = ball(e, {0.0f, 0.0f});
  frames(e, 3);
  b.setPosition({3.0f, 4.0f});
  frames(e, 1);
  EXPECT_NEAR(b.position().x, 3.0f, 1e-4f);
  // The wider tolerance leaves room for gravity during the frame after the move.
  EXPECT_NEAR(b.position().y, 4.0f, 0.05f);
}

uint64_t runScene(int steps) {
  Engine e;
  wall(e, {0.0f, -4.0f}, {8.0f, 0.5f});
  // Neighbours start at least 0.6 apart in height, and balls at equal height 0.7 apart in x, so
  // none of them overlap at the start.
  for (int i = 0; i < 40; ++i) {
    GameObject& b = ball(
        e, {-2.0f + 0.1f * static_cast<float>(i % 40), 1.0f + 0.6f * static_cast<float>(i % 7)},
        0.15f);
    b.getComponent<RigidBody>()->addImpulseAt({0.1f * static_cast<float>(i % 3), 0.0f},
                                              b.position());
  }
  // Each frame lasts one fixed step of 0.02 s.
  for (int i = 0; i < steps; ++i) e.runFrame(0.02f, InputState{});
  return e.physics().stateHash();
}

TEST(PhysicsBridge, LongRunsAreBitIdentical) {
  // Each call builds a fresh engine, so a result that depended on state left by the first run
  // would change the hash.
  EXPECT_EQ(runScene(2000), runScene(2000));
}

}  // namespace
}  // namespace wick
