// Big heaps freeze from the bottom up once they rest, and a frozen body thaws the moment
// anything could move it: nothing frozen is left hanging in the air, and a heap of the
// size levels build never freezes at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/world.h"

namespace wick::physics {
namespace {

constexpr float kPlankHalfLength = 0.3f;
constexpr float kPlankHalfThickness = 0.075f;

// A floor (or a shelf) and walls at x ±2.9.
struct Box {
  BodyId floor;
  ColliderId floorPiece;
  BodyId walls;
};

Box walledBox(World& world, float floorY = 0.0f) {
  BodyDef def;
  def.type = BodyType::Static;
  Box box;
  box.floor = world.createBody(def);
  ColliderDef c;
  c.material.friction = 0.6f;
  box.floorPiece = world.addBox(box.floor, {0, floorY - 0.5f}, {2.7f, 0.5f}, 0, c);
  box.walls = world.createBody(def);
  world.addBox(box.walls, {-2.9f, floorY + 4}, {0.2f, 5}, 0, c);
  world.addBox(box.walls, {2.9f, floorY + 4}, {0.2f, 5}, 0, c);
  return box;
}

BodyId plank(World& world, Vec2 at) {
  BodyDef def;
  def.position = at;
  const BodyId b = world.createBody(def);
  ColliderDef c;
  c.material.friction = 0.6f;
  world.addBox(b, {0, 0}, {kPlankHalfLength, kPlankHalfThickness}, 0, c);
  return b;
}

// Planks laid like bricks on the floor at floorY: rows of 8 and 7 in turn, each touching
// the ones below.
std::vector<BodyId> brickHeap(World& world, int rows, float floorY = 0.0f) {
  std::vector<BodyId> planks;
  for (int r = 0; r < rows; ++r) {
    const int count = r % 2 == 0 ? 8 : 7;
    const float x0 = r % 2 == 0 ? -2.275f : -1.95f;
    for (int i = 0; i < count; ++i) {
      const float y = floorY + kPlankHalfThickness * (2 * static_cast<float>(r) + 1);
      planks.push_back(plank(world, {x0 + 0.65f * static_cast<float>(i), y}));
    }
  }
  return planks;
}

int frozenAmong(const World& world, const std::vector<BodyId>& bodies) {
  return static_cast<int>(
      std::count_if(bodies.begin(), bodies.end(), [&world](BodyId b) { return world.frozen(b); }));
}

// The plank of the heap nearest to a point.
BodyId nearest(const World& world, const std::vector<BodyId>& bodies, Vec2 p) {
  return *std::min_element(bodies.begin(), bodies.end(), [&](BodyId a, BodyId b) {
    return length(world.position(a) - p) < length(world.position(b) - p);
  });
}

void steps(World& world, int n) {
  for (int i = 0; i < n; ++i) world.step(kFixedStep);
}

TEST(HeapFreeze, ARestingBigHeapFreezesAndStillReadsAsResting) {
  World world;
  walledBox(world);
  const std::vector<BodyId> heap = brickHeap(world, 10);
  ASSERT_GE(heap.size(), 60u);
  steps(world, 200);
  EXPECT_GE(frozenAmong(world, heap), static_cast<int>(heap.size()) * 9 / 10)
      << "a heap of " << heap.size() << " resting planks did not freeze";
  EXPECT_EQ(world.frozenCount(), static_cast<std::size_t>(frozenAmong(world, heap)));
  for (BodyId b : heap) {
    if (!world.frozen(b)) continue;
    EXPECT_EQ(world.type(b), BodyType::Dynamic);
    EXPECT_FALSE(world.awake(b));
    EXPECT_EQ(world.linearVelocity(b).x, 0.0f);
  }
  // Held still and let go again, as the pencil does with every stroke while one is drawn:
  // the owner sees each switch, the body stays frozen where it was.
  const BodyId b = heap[3];
  ASSERT_TRUE(world.frozen(b));
  const Vec2 at = world.position(b);
  world.setType(b, BodyType::Static);
  EXPECT_EQ(world.type(b), BodyType::Static);
  steps(world, 2);
  world.setType(b, BodyType::Dynamic);
  EXPECT_EQ(world.type(b), BodyType::Dynamic);
  steps(world, 2);
  EXPECT_TRUE(world.frozen(b));
  EXPECT_EQ(world.position(b).x, at.x);
  EXPECT_EQ(world.position(b).y, at.y);
}

TEST(HeapFreeze, AHeapOfTheSizeLevelsBuildNeverFreezes) {
  World world;
  walledBox(world);
  const std::vector<BodyId> heap = brickHeap(world, 7);  // 52 planks
  ASSERT_LT(heap.size(), 60u);
  for (int i = 0; i < 300; ++i) {
    world.step(kFixedStep);
    ASSERT_EQ(world.frozenCount(), 0u) << "step " << i;
    ASSERT_FALSE(world.crowded()) << "step " << i;
  }
}

// Each case freezes a heap of 10 rows, then does something to it; the planks it names
// must thaw, and those that lose what held them must fall.
TEST(HeapFreeze, AFrozenBodyThawsWhenAnythingCouldMoveIt) {
  struct Case {
    const char* what;
    // Does it to the heap; returns the planks that must thaw.
    std::function<std::vector<BodyId>(World&, const Box&, const std::vector<BodyId>&)> act;
    float drop;  // the planks named must drop by more than this (0: need not fall)
  };
  const Vec2 middle{0.0f, 0.75f};
  const Case cases[] = {
      {"struck from the side by a flying block",
       [](World& w, const Box&, const std::vector<BodyId>& heap) {
         BodyDef def;
         def.position = {-2.6f, 1.425f};
         const BodyId block = w.createBody(def);
         w.addBox(block, {0, 0}, {0.05f, 0.05f}, 0, {});
         w.setLinearVelocity(block, {8.0f, 0.0f});
         return std::vector<BodyId>{nearest(w, heap, {-1.95f, 1.425f})};
       },
       0.0f},
      {"pushed by a blast",
       [middle](World& w, const Box&, const std::vector<BodyId>& heap) {
         const BodyId hit = nearest(w, heap, middle);
         w.applyImpulseWorld(hit, {0.0f, 4.0f * w.mass(hit)}, w.position(hit));
         return std::vector<BodyId>{hit};
       },
       0.0f},
      {"the plank under it destroyed",
       [](World& w, const Box&, const std::vector<BodyId>& heap) {
         const BodyId under = nearest(w, heap, {-0.325f, 0.375f});  // in the third row
         // The two planks of the fourth row lying on it.
         const std::vector<BodyId> resting{nearest(w, heap, {-0.65f, 0.525f}),
                                           nearest(w, heap, {0.0f, 0.525f})};
         w.destroyBody(under);
         return resting;
       },
       0.0f},
      {"the shelf under the heap taken away",
       [](World& w, const Box& box, const std::vector<BodyId>& heap) {
         w.destroyBody(box.floor);
         return heap;
       },
       1.0f},
      {"the shelf's piece removed",
       [](World& w, const Box& box, const std::vector<BodyId>& heap) {
         w.removeCollider(box.floorPiece);
         return heap;
       },
       1.0f},
      {"the shelf's piece disabled",
       [](World& w, const Box& box, const std::vector<BodyId>& heap) {
         w.setColliderEnabled(box.floorPiece, false);
         return heap;
       },
       1.0f},
      {"the shelf's piece made a trigger",
       [](World& w, const Box& box, const std::vector<BodyId>& heap) {
         w.setTrigger(box.floorPiece, true);
         return heap;
       },
       1.0f},
      {"the shelf's piece shrunk to a ledge at the side",
       [](World& w, const Box& box, const std::vector<BodyId>& heap) {
         w.setBox(box.floorPiece, {-2.6f, -0.5f}, {0.1f, 0.5f}, 0);
         std::vector<BodyId> above;
         for (BodyId b : heap) {
           if (w.position(b).x > -1.5f) above.push_back(b);
         }
         return above;
       },
       1.0f},
      {"the shelf disabled",
       [](World& w, const Box& box, const std::vector<BodyId>& heap) {
         w.setEnabled(box.floor, false);
         return heap;
       },
       1.0f},
      {"the bottom row teleported away",
       [](World& w, const Box&, const std::vector<BodyId>& heap) {
         std::vector<BodyId> rest;
         for (BodyId b : heap) {
           if (w.position(b).y < 0.1f) {
             w.setTransform(b, w.position(b) + Vec2{0, -5}, 0);
           } else {
             rest.push_back(b);
           }
         }
         return rest;
       },
       // Everything above sinks by up to a row's thickness, some a little less (tilted).
       0.05f},
      {"touched by a bullet ball",
       [](World& w, const Box&, const std::vector<BodyId>& heap) {
         const BodyId top = nearest(w, heap, {0.0f, 1.425f});
         BodyDef def;
         def.position = {0.0f, 1.62f};
         def.bullet = true;
         def.allowSleep = false;
         const BodyId ball = w.createBody(def);
         w.addCircle(ball, {0, 0}, 0.1f, {});
         return std::vector<BodyId>{top};
       },
       0.0f},
      {"swept by a moving kinematic bar",
       [](World& w, const Box&, const std::vector<BodyId>& heap) {
         BodyDef def;
         def.type = BodyType::Kinematic;
         def.position = {-3.5f, 1.275f};
         const BodyId bar = w.createBody(def);
         w.addBox(bar, {0, 0}, {0.5f, 0.05f}, 0, {});
         w.setLinearVelocity(bar, {2.0f, 0.0f});
         return std::vector<BodyId>{nearest(w, heap, {-2.275f, 1.275f})};
       },
       0.0f},
      {"its owner sets its speed",
       [middle](World& w, const Box&, const std::vector<BodyId>& heap) {
         const BodyId b = nearest(w, heap, middle);
         w.setLinearVelocity(b, {0.0f, 3.0f});
         return std::vector<BodyId>{b};
       },
       0.0f},
  };
  for (const Case& k : cases) {
    World world;
    const Box box = walledBox(world);
    const std::vector<BodyId> heap = brickHeap(world, 10);
    steps(world, 200);
    ASSERT_GE(frozenAmong(world, heap), static_cast<int>(heap.size()) * 9 / 10) << k.what;
    std::vector<BodyId> wereFrozen;
    std::vector<Vec2> places;
    for (BodyId b : heap) {
      if (world.frozen(b)) wereFrozen.push_back(b);
      places.push_back(world.position(b));
    }
    const std::vector<BodyId> named = k.act(world, box, heap);
    std::vector<Vec2> before;
    for (BodyId b : named) {
      ASSERT_TRUE(world.alive(b)) << k.what;
      EXPECT_NE(std::find(wereFrozen.begin(), wereFrozen.end(), b), wereFrozen.end())
          << k.what << ": a plank named was not frozen to begin with";
      before.push_back(places[std::find(heap.begin(), heap.end(), b) - heap.begin()]);
    }
    steps(world, 30);
    for (std::size_t i = 0; i < named.size(); ++i) {
      EXPECT_FALSE(world.frozen(named[i])) << k.what << ": plank " << i << " still frozen";
      if (k.drop > 0) {
        EXPECT_LT(world.position(named[i]).y, before[i].y - k.drop)
            << k.what << ": plank " << i << " hangs in the air";
      }
    }
  }
}

}  // namespace
}  // namespace wick::physics
