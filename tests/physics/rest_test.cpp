// Heaps come to rest: still groups of touching bodies sleep even where the physics library
// keeps them awake, and nothing that moves, or is kept awake, is stopped.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/physics/stroke_pieces.h"
#include "platform/physics/world.h"

namespace wick::physics {
namespace {

BodyId floorOf(World& world, float friction = 0.6f) {
  BodyDef def;
  def.type = BodyType::Static;
  const BodyId floor = world.createBody(def);
  ColliderDef c;
  c.material.friction = friction;
  world.addBox(floor, {0, -0.5f}, {20, 0.5f}, 0, c);
  return floor;
}

BodyId plank(World& world, Vec2 at, float angle, bool allowSleep = true) {
  BodyDef def;
  def.position = at;
  def.angle = angle;
  def.allowSleep = allowSleep;
  const BodyId b = world.createBody(def);
  ColliderDef c;
  c.material.friction = 0.6f;
  world.addBox(b, {0, 0}, {0.8f, 0.075f}, 0, c);
  return b;
}

// A box as wide as the screen with walls at x ±2.9.
void walledBox(World& world) {
  floorOf(world);
  BodyDef wallDef;
  wallDef.type = BodyType::Static;
  const BodyId walls = world.createBody(wallDef);
  world.addBox(walls, {-2.9f, 8}, {0.2f, 9}, 0, {});
  world.addBox(walls, {2.9f, 8}, {0.2f, 9}, 0, {});
}

// A stroke bent up or down over 1.7 units, 0.15 wide, made as the pencil makes it.
BodyId bentStroke(World& world, float bend, Vec2 at, float angle) {
  std::vector<Vec2> minus, plus;
  for (int k = 0; k < 20; ++k) {
    const float t = static_cast<float>(k) / 19.0f;
    const Vec2 c{1.7f * t, bend * std::sin(3.14159f * t)};
    minus.push_back(c - Vec2{0, 0.075f});
    plus.push_back(c + Vec2{0, 0.075f});
  }
  BodyDef def;
  def.position = at;
  def.angle = angle;
  const BodyId b = world.createBody(def);
  ColliderDef c;
  c.material.friction = 0.6f;
  for (const ConvexPiece& piece : strokePieces(minus, plus, strokeTolerance(minus[0], plus[0]))) {
    world.addPolygon(b, piece.vertices(), c);
  }
  world.setMass(b, 210.0f);
  return b;
}

// Steps until every one of the bodies sleeps: how many it took, or -1 if they were still
// awake after `limit` steps.
int stepsUntilAsleep(World& world, const std::vector<BodyId>& bodies, int limit) {
  for (int i = 1; i <= limit; ++i) {
    world.step(kFixedStep);
    bool all = true;
    for (BodyId b : bodies) all = all && !world.awake(b);
    if (all) return i;
  }
  return -1;
}

// Bent strokes dropped into a box one after another, as a player scribbling a heap: they
// fall into each other, end up wedged a little too deep, and the library alone keeps the
// heap awake for ever (trembling in place).
TEST(Rest, AHeapOfDroppedStrokesComesToRest) {
  World world;
  walledBox(world);
  std::vector<BodyId> strokes;
  for (int i = 0; i < 12; ++i) {
    const float bend = (i % 2 == 0 ? 0.12f : -0.1f);
    strokes.push_back(bentStroke(world, bend, {-2.4f + 0.37f * static_cast<float>(i % 8), 5.0f},
                                 0.15f * static_cast<float>(i % 5) - 0.3f));
    for (int s = 0; s < 8; ++s) world.step(kFixedStep);
  }
  const int steps = stepsUntilAsleep(world, strokes, 50 * 20);
  EXPECT_GT(steps, 0) << "the heap was still awake 20 s after the last stroke";
  // At rest it stays put; a new body landing on it wakes it.
  const Vec2 at = world.position(strokes[0]);
  for (int i = 0; i < 50; ++i) world.step(kFixedStep);
  EXPECT_EQ(world.position(strokes[0]).x, at.x);
  const BodyId dropped = plank(world, {0, 3.0f}, 0.0f);
  bool woke = false;
  for (int i = 0; i < 100 && !woke; ++i) {
    world.step(kFixedStep);
    for (BodyId b : strokes) woke = woke || world.awake(b);
  }
  EXPECT_TRUE(woke) << "a plank landed on the heap without waking it";
  EXPECT_TRUE(world.alive(dropped));
}

// A block asleep on a shelf falls the moment the shelf goes, however it goes: nothing
// else would ever wake it, and it must not be put straight back to sleep for having been
// still before.
TEST(Rest, ASleepingBodyFallsWhenWhatItRestsOnGoes) {
  struct Shelf {
    BodyId body;
    ColliderId top;
    BodyId block;  // a plank between shelf and block, or the block itself
  };
  struct Case {
    const char* what;
    bool onAPlank;  // the block lies on a sleeping plank that lies on the shelf
    std::function<void(World&, const Shelf&)> remove;
    float below;  // where the block must have fallen to: the floor, or the shelf
  };
  const Case cases[] = {
      {"the shelf destroyed", false, [](World& w, const Shelf& s) { w.destroyBody(s.body); }, 1.0f},
      {"the shelf's collider removed", false,
       [](World& w, const Shelf& s) { w.removeCollider(s.top); }, 1.0f},
      {"the shelf's collider disabled", false,
       [](World& w, const Shelf& s) { w.setColliderEnabled(s.top, false); }, 1.0f},
      {"the shelf's collider made a trigger", false,
       [](World& w, const Shelf& s) { w.setTrigger(s.top, true); }, 1.0f},
      {"the shelf's collider moved to a layer the block passes through", false,
       [](World& w, const Shelf& s) {
         w.setLayerCollision(0, 5, false);
         w.setLayer(s.top, 5);
       },
       1.0f},
      {"the shelf's collider shrunk to a ledge beside it", false,
       [](World& w, const Shelf& s) {
         w.setBox(s.top, {1.5f, 0}, {0.1f, 0.05f}, 0);
       },
       1.0f},
      {"the shelf disabled", false, [](World& w, const Shelf& s) { w.setEnabled(s.body, false); },
       1.0f},
      {"the plank under it destroyed", true,
       [](World& w, const Shelf& s) { w.destroyBody(s.block); }, 2.2f},
  };
  for (const Case& k : cases) {
    World world;
    floorOf(world);
    BodyDef shelfDef;
    shelfDef.type = BodyType::Static;
    shelfDef.position = {0, 2};
    Shelf shelf;
    shelf.body = world.createBody(shelfDef);
    shelf.top = world.addBox(shelf.body, {0, 0}, {0.5f, 0.05f}, 0, {});
    float y = 2.13f;
    std::vector<BodyId> resting;
    if (k.onAPlank) {
      shelf.block = plank(world, {0, y}, 0.0f);
      resting.push_back(shelf.block);
      y += 0.155f;
    }
    const BodyId block = plank(world, {0, y}, 0.0f);
    resting.push_back(block);
    if (!k.onAPlank) shelf.block = block;
    ASSERT_GT(stepsUntilAsleep(world, resting, 600), 0) << k.what << ": the block never rested";
    // Long asleep: a second later nothing of its rest is fresh.
    for (int i = 0; i < 50; ++i) world.step(kFixedStep);
    ASSERT_FALSE(world.awake(block)) << k.what;
    k.remove(world, shelf);
    for (int i = 0; i < 60; ++i) world.step(kFixedStep);
    EXPECT_LT(world.position(block).y, k.below) << k.what << ": the block stayed in the air";
  }
}

TEST(Rest, WhatMovesOrIsKeptAwakeIsNeverStopped) {
  struct Case {
    const char* what;
    Vec2 velocity;
    bool allowSleep;
    int planks;  // stacked on the first one: they all join its group
  };
  const Case cases[] = {
      {"sliding at 0.3 units a second on ice", {0.3f, 0}, true, 2},
      {"kept awake by its owner", {0, 0}, false, 2},
      // Every plank creeps, but the heap as a whole glides away: a big group is only put
      // to rest for creeping when it goes nowhere.
      {"a stack of 24 gliding at 0.15 units a second on ice", {0.15f, 0}, true, 24},
  };
  for (const Case& k : cases) {
    World world;
    floorOf(world, 0.0f);
    std::vector<BodyId> stack{plank(world, {0, 0.08f}, 0.0f, k.allowSleep)};
    for (int i = 1; i < k.planks; ++i) {
      stack.push_back(plank(world, {0, 0.08f + 0.16f * static_cast<float>(i)}, 0.0f));
    }
    for (BodyId b : stack) world.setLinearVelocity(b, k.velocity);
    for (int i = 0; i < 250; ++i) {
      world.step(kFixedStep);
      for (std::size_t j = 0; j < stack.size(); ++j) {
        ASSERT_TRUE(world.awake(stack[j])) << k.what << ": plank " << j << " stopped at step " << i;
      }
    }
  }
}

// A big heap never stops creeping somewhere inside it: thirty strokes dropped against one
// wall of a box slump into each other for many seconds (about 9 s before a creeping heap
// could rest). Once nothing in it moves faster than the eye would follow and it goes
// nowhere as a whole, it rests, within 5 s of the last drop.
TEST(Rest, ABigSlumpingHeapRestsWithinFiveSeconds) {
  World world;
  walledBox(world);
  std::vector<BodyId> strokes;
  for (int i = 0; i < 30; ++i) {
    const float bend = 0.15f * std::sin(1.7f * static_cast<float>(i));
    // All against the left wall: the heap leans over and slumps to the right.
    strokes.push_back(bentStroke(world, bend,
                                 {-2.6f + std::fabs(std::sin(2.3f * static_cast<float>(i))), 5.0f},
                                 0.1f * static_cast<float>(i % 7) - 0.3f));
    for (int s = 0; s < 10; ++s) world.step(kFixedStep);
  }
  const int steps = stepsUntilAsleep(world, strokes, 50 * 20);
  ASSERT_GT(steps, 0) << "the heap was still awake 20 s after the last stroke";
  EXPECT_LE(steps, 5 * 50) << "the heap came to rest only " << steps * kFixedStep
                           << " s after the last stroke";
}

}  // namespace
}  // namespace wick::physics
