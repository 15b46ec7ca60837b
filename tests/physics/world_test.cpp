/*
 * Drives a World through its public calls and checks what comes back: point and circle queries,
 * trigger events, layer filtering, mass, impulses, torque, frozen axes, target joints, and bad ids
 * or numbers. Each test builds its own small scene from bodies and colliders, so nothing carries
 * over between tests. Queries and setters are checked straight after the change, while trigger
 * events are read after a step and tell only of that step. Scenes without gravity hold still
 * unless the test moves something, so any event or speed in them comes from the call under test.
 */
#include "platform/physics/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "physics_test_util.h"

namespace wick::physics {
namespace {

// Every ordered comparison with a NaN is false, so a range check such as "radius <= 0" lets it
// through; infinity passes a plain "> 0". Both are therefore fed in separately.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The body starts without colliders; each test adds the ones it needs, since a collider's place is
// given relative to its body.
BodyId makeBody(World& world, BodyType type, Vec2 position = {}, float angle = 0) {
  BodyDef def;
  def.type = type;
  def.position = position;
  def.angle = angle;
  return world.createBody(def);
}

// The user value comes back in events as triggerUser, which lets a test check that an event
// carries the tag of the right collider.
ColliderDef triggerDef(std::uint64_t user = 0) {
  ColliderDef def;
  def.trigger = true;
  def.user = user;
  return def;
}

// ---- Point queries ----

TEST(PointQuery, HighPriorityTriggerWinsOverSolidPiecesAndNewestWinsTies) {
  World world;
  const BodyId ground = makeBody(world, BodyType::Static);
  ColliderDef zoneDef = triggerDef();
  zoneDef.queryPriority = 5;
  // The zone is the oldest collider, so only its priority can make it win.
  const ColliderId zone = world.addCircle(ground, {2, 2}, 1.5f, zoneDef);
  // The corner at (2, 2) points inwards, so no single convex piece can cover this outline. A hit
  // on any of its pieces must still be reported as the one collider.
  const std::vector<Vec2> lShape = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
  const ColliderId piece = world.addPolygon(ground, lShape, {});
  ASSERT_GE(world.pieces(piece).size(), 2u);
  // Covers the L's corner square from (0, 0) to (2, 2) with the same default priority. Being added
  // later, it must win there, and the L answers only in its two arms.
  const ColliderId box = world.addBox(ground, {1, 1}, {1, 1}, 0, {});
  world.step(kFixedStep);

  // Points within 0.02 of an outline are left out, because there the answer would hang on tiny
  // differences at the border.
  auto near = [](float v, float edge) { return std::fabs(v - edge) < 0.02f; };
  int checked = 0;
  // The grid runs from -0.25 to 4.25 and falls 0.05 beside each straight edge (x = 1.95, then
  // 2.05), so in practice only points near the zone's rim are skipped.
  for (int i = 0; i < 46; ++i) {
    for (int j = 0; j < 46; ++j) {
      const Vec2 p{-0.25f + 0.1f * i, -0.25f + 0.1f * j};
      const float r = length(p - Vec2{2, 2});
      if (near(r, 1.5f) || near(p.x, 0) || near(p.x, 2) || near(p.x, 4) || near(p.y, 0) ||
          near(p.y, 2) || near(p.y, 4)) {
        continue;
      }
      const bool inZone = r < 1.5f;
      const bool inBox = p.x > 0 && p.x < 2 && p.y > 0 && p.y < 2;
      const bool inL =
          (p.x > 0 && p.x < 4 && p.y > 0 && p.y < 2) || (p.x > 0 && p.x < 2 && p.y > 0 && p.y < 4);
      std::optional<ColliderId> expected;
      // Mirrors the ranking: priority first, then the newest. For example (0.05, 0.05) is about
      // 2.76 from the zone's centre, so the box wins there; (3.95, 0.05) is just as far out but
      // beyond the box, so the L answers.
      if (inZone) {
        expected = zone;
      } else if (inBox) {
        expected = box;
      } else if (inL) {
        expected = piece;
      }
      EXPECT_EQ(world.queryPoint(p), expected) << p.x << "," << p.y;
      ++checked;
    }
  }
  // The grid has 46 * 46 = 2116 points. This guards against the skipping above growing until the
  // loop checks next to nothing.
  EXPECT_GT(checked, 1500);
}

TEST(PointQuery, MasksDisabledThingsAndEdgesAreSkipped) {
  World world({0, 0});
  const BodyId ground = makeBody(world, BodyType::Static);
  ColliderDef boxDef;
  boxDef.layer = 1;
  const ColliderId box = world.addBox(ground, {0, 0}, {1, 1}, 0, boxDef);
  const BodyId ball = makeBody(world, BodyType::Dynamic);
  ColliderDef circleDef;
  circleDef.layer = 2;
  const ColliderId circle = world.addCircle(ball, {0, 0}, 0.5f, circleDef);
  const BodyId line = makeBody(world, BodyType::Static);
  ColliderDef edgeDef;
  // With the highest priority of the three, the edge would win at the origin if it could be hit at
  // all, so the first check below also proves that edges are left out.
  edgeDef.queryPriority = 10;
  const std::vector<Vec2> chain = {{-2, 0}, {2, 0}};
  world.addEdgeChain(line, chain, edgeDef);

  EXPECT_EQ(world.queryPoint({0, 0}), circle);  // newest of equal priority; the edge never hits
  // The mask has one bit per layer: 1u << 1 lets through layer 1 alone, which hides the newer
  // circle on layer 2 and leaves the box.
  EXPECT_EQ(world.queryPoint({0, 0}, 1u << 1), box);
  // All hits come back in the order queryPoint ranks them, so the first one is the collider that
  // it would return.
  EXPECT_EQ(world.queryAll({0, 0}), (std::vector<ColliderId>{circle, box}));
  EXPECT_EQ(world.queryPoint({0, 0}, 1u << 7), std::nullopt);
  // No step runs between a switch and the next query, so disabling a collider or its whole body
  // has to take effect at once, and so does enabling it again.
  world.setColliderEnabled(circle, false);
  EXPECT_EQ(world.queryPoint({0, 0}), box);
  world.setColliderEnabled(circle, true);
  world.setEnabled(ball, false);
  EXPECT_EQ(world.queryPoint({0, 0}), box);
  world.setEnabled(ball, true);
  EXPECT_EQ(world.queryPoint({0, 0}), circle);
  EXPECT_EQ(world.queryPoint({kNaN, 0}), std::nullopt);
  EXPECT_EQ(world.queryPoint({5, 5}), std::nullopt);
}

// ---- Circle queries ----

TEST(CircleQuery, FindsTheSolidCollidersACircleWouldReachIntoAndHowDeep) {
  World world({0, 0});
  const BodyId ground = makeBody(world, BodyType::Static);
  ColliderDef boxDef;
  boxDef.layer = 1;
  const ColliderId box = world.addBox(ground, {0, 0}, {1, 1}, 0, boxDef);
  const BodyId ball = makeBody(world, BodyType::Dynamic, {3, 0});
  ColliderDef ballDef;
  ballDef.layer = 2;
  const ColliderId disc = world.addCircle(ball, {0, 0}, 0.5f, ballDef);
  const BodyId line = makeBody(world, BodyType::Static);
  const std::vector<Vec2> chain = {{-3, -2}, {3, -2}};
  const ColliderId edge = world.addEdgeChain(line, chain, {});
  world.addCircle(ground, {0, 3}, 0.5f, triggerDef());
  // The layer handed to queryCircle is treated like that of a collider: with layers 3 and 1 set
  // apart, a circle asked for on layer 3 must not find the box on layer 1.
  world.setLayerCollision(3, 1, false);
  // Polygons and edges carry the library's skin of 0.01 around their outline.
  constexpr float kSkin = 0.01f;

  struct Hit {
    ColliderId collider;
    // Depth is the radius less the distance from the centre to the outline. A circle at x = 1.3
    // with radius 0.5 reaches to 0.8, which is 0.2 past the box's side at 1, plus the skin. For
    // two circles it is the sum of the radii less the distance: 0.5 + 0.5 - 0.8 = 0.2, with no
    // skin. A centre inside the box gives the radius itself, 0.5.
    float depth;
  };
  struct Case {
    const char* what;
    Vec2 centre;
    float radius;
    int layer;
    std::vector<Hit> expected;  // deepest first
  };
  // Bad radii, centres and layers must give an empty list. An out-of-range layer is not clamped
  // here, unlike the layer in a ColliderDef, which the robustness test finds moved to the last
  // one.
  const Case cases[] = {
      {"reaching into the box's side", {1.3f, 0}, 0.5f, 0, {{box, 0.2f + kSkin}}},
      {"centre inside the box", {0, 0}, 0.5f, 0, {{box, 0.5f}}},
      {"into the ball only", {2.2f, 0}, 0.5f, 0, {{disc, 0.2f}}},
      {"into both, the ball deeper", {2.0f, 0}, 1.05f, 0, {{disc, 0.55f}, {box, 0.05f + kSkin}}},
      {"onto the edge", {0, -2.3f}, 0.5f, 0, {{edge, 0.2f + kSkin}}},
      {"just clear of the box", {1.6f, 0}, 0.5f, 0, {}},
      {"a trigger never counts", {0, 3}, 0.5f, 0, {}},
      {"a layer the box does not touch", {0, 0}, 0.5f, 3, {}},
      {"far from everything", {10, 10}, 1.0f, 0, {}},
      {"no radius", {0, 0}, 0.0f, 0, {}},
      {"a negative radius", {0, 0}, -1.0f, 0, {}},
      {"a radius that is no number", {0, 0}, kNaN, 0, {}},
      {"an endless radius", {0, 0}, kInf, 0, {}},
      {"a centre that is no number", {kNaN, 0}, 0.5f, 0, {}},
      {"a layer below the first", {0, 0}, 0.5f, -1, {}},
      {"a layer past the last", {0, 0}, 0.5f, kLayerCount, {}},
  };
  for (const Case& c : cases) {
    const std::vector<CircleOverlap> got = world.queryCircle(c.centre, c.radius, c.layer);
    // Must stop the test on a mismatch, since the loop indexes the expected list by the size of
    // the actual one.
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].collider, c.expected[i].collider) << c.what;
      // The tolerance is a fifth of the skin, so a result that forgot the skin on a box or edge,
      // or added it to a ball, would fail.
      EXPECT_NEAR(got[i].depth, c.expected[i].depth, 2e-3f) << c.what;
    }
  }

  // What is switched off is not there.
  world.setColliderEnabled(box, false);
  // The ball at x = 3 is out of reach from here, so with the box off nothing is left to find.
  EXPECT_TRUE(world.queryCircle({0, 0}, 0.5f, 0).empty());
  world.setColliderEnabled(box, true);
  world.setEnabled(ball, false);
  EXPECT_TRUE(world.queryCircle({2.2f, 0}, 0.5f, 0).empty());
}

// ---- Triggers ----

struct EventCount {
  int enter = 0;
  int stay = 0;
  int exit = 0;
};

// Reads the events of the latest step only, so it has to be called after each step whose events
// matter.
EventCount count(const World& world) {
  EventCount c;
  for (const TriggerEvent& e : world.triggerEvents()) {
    if (e.phase == TriggerPhase::Enter) ++c.enter;
    if (e.phase == TriggerPhase::Stay) ++c.stay;
    if (e.phase == TriggerPhase::Exit) ++c.exit;
  }
  return c;
}

// A body of two colliders: an L polygon (several pieces) and a circle.
struct Visitor {
  BodyId body;
  ColliderId shape;
  ColliderId circle;
};

Visitor addVisitor(World& world, BodyType type, Vec2 at) {
  Visitor v;
  v.body = makeBody(world, type, at);
  // The inward corner at (0, 0) forces a split into several pieces. Each of them can overlap a
  // trigger, yet the collider as a whole must give a single event.
  const std::vector<Vec2> l = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0},
                               {0, 0},         {0, 0.5f},     {-0.5f, 0.5f}};
  ColliderDef shapeDef;
  shapeDef.user = 11;
  v.shape = world.addPolygon(v.body, l, shapeDef);
  ColliderDef circleDef;
  circleDef.user = 12;
  // Sits in the notch of the L, 0.2 clear of it, and belongs to the same body. It must still get
  // events of its own, because pairs are counted by collider and not by body.
  v.circle = world.addCircle(v.body, {0.4f, 0.4f}, 0.2f, circleDef);
  return v;
}

TEST(Triggers, EveryBodyTypePairGivesOneEnterAndExitPerColliderPair) {
  // All nine pairings are tried, including static with static, where neither body can move by
  // itself and only setTransform brings them together.
  const BodyType types[] = {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic};
  for (BodyType triggerType : types) {
    for (BodyType otherType : types) {
      SCOPED_TRACE(testing::Message()
                   << "trigger type " << int(triggerType) << ", other type " << int(otherType));
      World world({0, 0});
      const BodyId zoneBody = makeBody(world, triggerType);
      const ColliderId zone = world.addBox(zoneBody, {0, 0}, {1, 1}, 0, triggerDef(7));
      const Visitor v = addVisitor(world, otherType, {10, 0});
      ASSERT_GE(world.pieces(v.shape).size(), 2u);
      world.step(kFixedStep);
      EXPECT_TRUE(world.triggerEvents().empty());

      // Puts both colliders wholly inside the zone: the L then spans x from -0.3 to 0.7 and the
      // circle reaches 0.8, while the zone ends at 1. Two Enter events follow, one for each
      // collider, however many pieces the L has.
      world.setTransform(v.body, {0.2f, 0.1f}, 0);
      world.step(kFixedStep);
      const EventCount entered = count(world);
      EXPECT_EQ(entered.enter, 2);
      EXPECT_EQ(entered.stay + entered.exit, 0);
      for (const TriggerEvent& e : world.triggerEvents()) {
        EXPECT_EQ(e.trigger, zone);
        EXPECT_EQ(e.triggerUser, 7u);
        EXPECT_TRUE(e.other == v.shape || e.other == v.circle);
        EXPECT_EQ(e.otherUser, e.other == v.shape ? 11u : 12u);
      }
      // Stay must come at every step for as long as the overlap lasts, even though nothing moves
      // any more and whatever the types of the two bodies.
      for (int i = 0; i < 3; ++i) {
        world.step(kFixedStep);
        const EventCount c = count(world);
        EXPECT_EQ(c.stay, 2);
        EXPECT_EQ(c.enter + c.exit, 0);
      }
      world.setTransform(v.body, {10, 0}, 0);
      world.step(kFixedStep);
      const EventCount left = count(world);
      EXPECT_EQ(left.exit, 2);
      EXPECT_EQ(left.enter + left.stay, 0);
      // One more step shows that an Exit is told once and the pair is then forgotten.
      world.step(kFixedStep);
      EXPECT_TRUE(world.triggerEvents().empty());
    }
  }
}

TEST(Triggers, FallingBallPassesThroughAStaticTriggerWithOneEnterAndOneExit) {
  World world({0, -10});
  const BodyId zoneBody = makeBody(world, BodyType::Static);
  world.addBox(zoneBody, {0, 0}, {1, 0.5f}, 0, triggerDef());
  const BodyId ball = makeBody(world, BodyType::Dynamic, {0, 3});
  world.addCircle(ball, {0, 0}, 0.2f, {});
  std::string phases;  // one letter per step: . none, E enter, S stay, X exit
  for (int i = 0; i < 150; ++i) {
    world.step(kFixedStep);
    const EventCount c = count(world);
    // One ball and one zone make a single pair, and a pair can be in only one phase per step.
    ASSERT_LE(c.enter + c.stay + c.exit, 1);
    phases += c.enter ? 'E' : c.stay ? 'S' : c.exit ? 'X' : '.';
  }
  const auto first = phases.find('E');
  ASSERT_NE(first, std::string::npos) << phases;
  const auto exit = phases.find('X');
  ASSERT_NE(exit, std::string::npos) << phases;
  // Together these checks allow only a string like "...ESSSX...": nothing before the Enter,
  // nothing but Stay up to the Exit, and silence after it. A flicker at the border would show as a
  // second E or X.
  EXPECT_EQ(phases.find_first_not_of('.'), first);
  EXPECT_EQ(phases.find_first_not_of('S', first + 1), exit) << phases;
  EXPECT_EQ(phases.find_first_not_of('.', exit + 1), std::string::npos) << phases;
  EXPECT_LT(world.position(ball).y, -2.0f);  // a trigger does not stop anything
}

TEST(Triggers, RemovingOrDisablingEitherSideGivesExitOnce) {
  struct Scene {
    BodyId zoneBody;
    ColliderId zone;
    Visitor v;
  };
  struct Case {
    std::string name;
    std::function<void(World&, const Scene&)> act;
    // Exits and stays are those of the first step after the act. The scene has two pairs, so the
    // two numbers always add up to 2.
    int exits;
    int stays;
  };
  // Acting on the trigger or on a whole body ends both pairs; acting on the circle alone leaves
  // the L with a Stay. An Exit also comes when a side has been destroyed, so whoever handles it
  // must not count on its ids being alive.
  const std::vector<Case> cases = {
      {"destroy the other body", [](World& w, const Scene& s) { w.destroyBody(s.v.body); }, 2, 0},
      {"remove one other collider", [](World& w, const Scene& s) { w.removeCollider(s.v.circle); },
       1, 1},
      {"remove the trigger", [](World& w, const Scene& s) { w.removeCollider(s.zone); }, 2, 0},
      {"destroy the trigger body", [](World& w, const Scene& s) { w.destroyBody(s.zoneBody); }, 2,
       0},
      {"disable the other body", [](World& w, const Scene& s) { w.setEnabled(s.v.body, false); }, 2,
       0},
      {"disable the trigger body",
       [](World& w, const Scene& s) { w.setEnabled(s.zoneBody, false); }, 2, 0},
      {"disable one other collider",
       [](World& w, const Scene& s) { w.setColliderEnabled(s.v.circle, false); }, 1, 1},
      {"disable the trigger", [](World& w, const Scene& s) { w.setColliderEnabled(s.zone, false); },
       2, 0},
      {"trigger becomes solid", [](World& w, const Scene& s) { w.setTrigger(s.zone, false); }, 2,
       0},
      {"other collider moves to a layer the trigger ignores",
       [](World& w, const Scene& s) {
         // Layers that do not collide give no trigger events either. Moving the circle to such a
         // layer ends an overlap that already exists, though nothing has moved.
         w.setLayerCollision(0, 3, false);
         w.setLayer(s.v.circle, 3);
       },
       1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world({0, 0});
    Scene s;
    s.zoneBody = makeBody(world, BodyType::Static);
    s.zone = world.addBox(s.zoneBody, {0, 0}, {1, 1}, 0, triggerDef());
    s.v = addVisitor(world, BodyType::Dynamic, {0.1f, 0.1f});
    world.step(kFixedStep);
    ASSERT_EQ(count(world).enter, 2);
    c.act(world, s);
    world.step(kFixedStep);
    const EventCount after = count(world);
    EXPECT_EQ(after.exit, c.exits);
    EXPECT_EQ(after.stay, c.stays);
    EXPECT_EQ(after.enter, 0);
    world.step(kFixedStep);
    const EventCount later = count(world);
    // The Exit must not be repeated, and a pair that still overlaps must not start over with a
    // second Enter.
    EXPECT_EQ(later.exit + later.enter, 0);
  }
}

TEST(Triggers, TwoTriggersSeeEachOtherBothWays) {
  World world({0, 0});
  const BodyId a = makeBody(world, BodyType::Kinematic);
  const ColliderId ta = world.addCircle(a, {0, 0}, 1, triggerDef(1));
  const BodyId b = makeBody(world, BodyType::Static, {0.5f, 0});
  const ColliderId tb = world.addCircle(b, {0, 0}, 1, triggerDef(2));
  world.step(kFixedStep);
  // The centres are 0.5 apart and both radii are 1, so the two overlap. Each is a trigger in its
  // own right and gets an event in which the other one is the visitor.
  ASSERT_EQ(world.triggerEvents().size(), 2u);
  const TriggerEvent& e0 = world.triggerEvents()[0];
  const TriggerEvent& e1 = world.triggerEvents()[1];
  // Either event may come first: the order of the two is not part of what is checked.
  EXPECT_TRUE((e0.trigger == ta && e0.other == tb && e1.trigger == tb && e1.other == ta) ||
              (e0.trigger == tb && e0.other == ta && e1.trigger == ta && e1.other == tb));
}

// ---- Layers ----

TEST(Layers, NonCollidingLayersPassThroughOnceRefiltered) {
  World world({0, -10});
  const BodyId floor = makeBody(world, BodyType::Static, {0, -0.5f});
  world.addBox(floor, {0, 0}, {10, 0.5f}, 0, {});
  ColliderDef onOne;
  onOne.layer = 1;
  ColliderDef onTwo;
  onTwo.layer = 2;
  const BodyId lower = makeBody(world, BodyType::Dynamic, {0, 0.5f});
  world.addBox(lower, {0, 0}, {0.5f, 0.5f}, 0, onOne);
  const BodyId upper = makeBody(world, BodyType::Dynamic, {0, 3});
  world.addBox(upper, {0, 0}, {0.5f, 0.5f}, 0, onTwo);
  // Three seconds let the stack settle: the floor's top is at 0 and the boxes are 1 high, so the
  // lower centre comes to 0.5 and the upper one to 1.5.
  for (int i = 0; i < 150; ++i) world.step(kFixedStep);
  EXPECT_NEAR(world.position(upper).y, 1.5f, 0.05f);  // resting on the lower box

  // The boxes already touch and lie still here, so the change has to reach existing contacts, not
  // just new ones, or the upper box would stay up.
  world.setLayerCollision(1, 2, false);
  // The rule was set for (1, 2) and is read as (2, 1), since it holds both ways. A layer out of
  // range, such as 40, collides with nothing.
  EXPECT_FALSE(world.layersCollide(2, 1));
  EXPECT_TRUE(world.layersCollide(1, 1));
  EXPECT_FALSE(world.layersCollide(1, 40));
  for (int i = 0; i < 150; ++i) world.step(kFixedStep);
  EXPECT_NEAR(world.position(upper).y, 0.5f, 0.05f);  // fell through onto the floor
  EXPECT_NEAR(world.position(lower).y, 0.5f, 0.05f);
}

// ---- Mass, impulses, torque ----

TEST(Mass, ShapesGiveDensityTimesAreaAndTheirCentroid) {
  World world({0, 0});
  const BodyId body = makeBody(world, BodyType::Dynamic);
  ColliderDef heavy;
  heavy.density = 3;
  world.addBox(body, {1, 0}, {1, 0.5f}, 0, heavy);
  // Box sizes are half extents, so the area is 2 * 1 = 2 and the mass 3 * 2 = 6. The centre of
  // mass is that of the shape, at x = 1, not the body's origin.
  EXPECT_NEAR(world.mass(body), 6.0f, 1e-5f);
  EXPECT_NEAR(world.centerOfMass(body).x, 1.0f, 1e-5f);
  EXPECT_NEAR(world.centerOfMass(body).y, 0.0f, 1e-5f);
}

TEST(Mass, OverrideSurvivesEveryChangeThatMakesTheLibraryRecomputeIt) {
  // Starts as kinematic so that the mass is set before the body is dynamic; the first change then
  // checks that the override outlives the switch.
  World world({0, 0});
  const BodyId body = makeBody(world, BodyType::Kinematic);
  const ColliderId box = world.addBox(body, {0, 0}, {0.5f, 0.5f}, 0, {});
  world.setMass(body, 5);
  const Vec2 centre{0.25f, 0};
  world.setCenterOfMass(body, centre);
  ColliderId circle;
  // The changes run in this order on the same body, each on top of the last. "Remove the circle"
  // relies on the id that the step before it stored.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"kinematic to dynamic", [&] { world.setType(body, BodyType::Dynamic); }},
      {"add a circle",
       [&] {
         circle = world.addCircle(body, {1, 0}, 0.3f, {});
       }},
      {"remove the circle", [&] { world.removeCollider(circle); }},
      {"change density", [&] { world.setDensity(box, 7); }},
      {"fix and free rotation",
       [&] {
         world.setConstraints(body, false, false, true);
         world.setConstraints(body, false, false, false);
       }},
      {"disable and enable a collider",
       [&] {
         // Between the two calls the body has no enabled collider at all, so its shapes give no
         // mass to fall back on.
         world.setColliderEnabled(box, false);
         world.setColliderEnabled(box, true);
       }},
      {"replace the polygon path",
       [&] {
         const std::vector<Vec2> path = {{-1, -0.2f}, {1, -0.2f}, {1, 0.2f}, {-1, 0.2f}};
         world.setPolygonPath(box, path);
       }},
      {"static and back",
       [&] {
         world.setType(body, BodyType::Static);
         world.setType(body, BodyType::Dynamic);
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    EXPECT_FLOAT_EQ(world.mass(body), 5.0f);
    EXPECT_EQ(world.centerOfMass(body), centre);
    // The library really uses it: an impulse through the centre moves without spin.
    world.setLinearVelocity(body, {0, 0});
    world.setAngularVelocity(body, 0);
    // An impulse of 5 on a mass of 5 gives a speed of exactly 1. No step runs in this loop, so the
    // body never turns and its local centre can be added to the position as it is.
    world.applyImpulseWorld(body, {5, 0}, world.position(body) + centre);
    EXPECT_NEAR(world.linearVelocity(body).x, 1.0f, 1e-5f);
    EXPECT_NEAR(world.angularVelocity(body), 0.0f, 1e-5f);
    // The same lever 1 unit to the right of the centre must spin the body left, which shows that
    // rotation was not lost when the changes before it fixed and freed it.
    world.applyImpulseWorld(body, {0, 1}, world.position(body) + centre + Vec2{1, 0});
    EXPECT_GT(world.angularVelocity(body), 0.0f);
  }
}

TEST(Mass, OverriddenInertiaIsTheShapesScaledByTheMassRatio) {
  World world({0, 0});
  const BodyId body = makeBody(world, BodyType::Dynamic);
  world.addBox(body, {0, 0}, {0.5f, 0.5f}, 0, {});  // mass 1, inertia 1/6 about its centre
  world.setMass(body, 5);
  world.applyImpulseWorld(body, {0, 1}, {1, 0});  // angular impulse 1 about the centre
  // Five times the shape's own mass gives five times its inertia, 5/6, so an angular impulse of 1
  // yields 1 / (5/6) = 1.2 radians a second.
  EXPECT_NEAR(world.angularVelocity(body), 1.0f / (5.0f / 6.0f), 1e-4f);
}

TEST(Mass, CentreFarFromTheShapesNeverStopsTheProcess) {
  World world({0, -10});
  const BodyId body = makeBody(world, BodyType::Dynamic);
  world.addBox(body, {0, 0}, {0.01f, 0.01f}, 0, {});
  // A box only 0.02 wide gets a centre of mass some 1270 units away and then a huge mass. Where it
  // ends up is not checked, only that stepping goes on and the position stays finite.
  world.setCenterOfMass(body, {900, -900});
  world.setMass(body, 1e9f);
  world.setConstantTorque(body, 3);
  for (int i = 0; i < 50; ++i) world.step(kFixedStep);
  EXPECT_TRUE(isFinite(world.position(body)));
}

TEST(Impulses, LocalImpulseFollowsTheBodysOwnAxes) {
  World world({0, 0});
  const BodyId body = makeBody(world, BodyType::Dynamic, {3, 4}, std::numbers::pi_v<float> / 2);
  world.addBox(body, {0, 0}, {0.5f, 0.5f}, 0, {});  // mass 1
  // With the quarter turn, local x points along world y, so the push comes out as (0, 2). The
  // point is local too: read as a world point it would lie off the centre, and the body would
  // spin.
  world.applyImpulseLocal(body, {2, 0}, {0, 0});
  EXPECT_NEAR(world.linearVelocity(body).x, 0.0f, 1e-5f);
  EXPECT_NEAR(world.linearVelocity(body).y, 2.0f, 1e-5f);
  EXPECT_NEAR(world.angularVelocity(body), 0.0f, 1e-6f);
  world.applyImpulseLocal(body, {0, 1}, {0.5f, 0});  // pushes the local right side up: spins left
  EXPECT_GT(world.angularVelocity(body), 0.0f);
}

TEST(Torque, ConstantTorqueSpinsUpAtTorqueOverInertia) {
  World world({0, 0});
  const BodyId body = makeBody(world, BodyType::Dynamic);
  world.addCircle(body, {0, 0}, 0.5f, {});
  const float mass = std::numbers::pi_v<float> * 0.25f;
  // A disc's inertia is half its mass times the radius squared: 0.5 * 0.785 * 0.25, about 0.098.
  // Fifty steps make one second, so the spin ends near 0.5 / 0.098, about 5.1 radians a second.
  const float inertia = 0.5f * mass * 0.25f;
  world.setConstantTorque(body, 0.5f);
  for (int i = 0; i < 50; ++i) world.step(kFixedStep);
  EXPECT_NEAR(world.angularVelocity(body), 0.5f / inertia, 0.01f * 0.5f / inertia);
  // The torque stays on through every step until it is set to 0. After that the spin must hold
  // exactly, as nothing slows it down.
  world.setConstantTorque(body, 0);
  const float spin = world.angularVelocity(body);
  for (int i = 0; i < 10; ++i) world.step(kFixedStep);
  EXPECT_FLOAT_EQ(world.angularVelocity(body), spin);
}

// ---- Constraints and joints ----

TEST(Constraints, FrozenAxesAndRotationStayPut) {
  struct Case {
    bool x, y, rotation;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true},
                       Case{true, true, false}, Case{true, true, true}, Case{true, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.x << c.y << c.rotation);
    World world({0, -10});
    const BodyId body = makeBody(world, BodyType::Dynamic, {1, 2});
    world.addBox(body, {0, 0}, {0.5f, 0.5f}, 0, {});
    world.setConstraints(body, c.x, c.y, c.rotation);
    // Speed on both axes, gravity and a torque all push at once, so a frozen axis is really
    // tested. In one second the free ones go well past the limits below: x from 1 to about 4, y
    // from 2 to about -1.
    world.setLinearVelocity(body, {3, 2});
    world.setConstantTorque(body, 2);
    for (int i = 0; i < 50; ++i) world.step(kFixedStep);
    const Vec2 p = world.position(body);
    if (c.x) {
      EXPECT_NEAR(p.x, 1.0f, 0.01f);
    } else {
      EXPECT_GT(p.x, 3.0f);
    }
    if (c.y) {
      EXPECT_NEAR(p.y, 2.0f, 0.01f);
    } else {
      EXPECT_LT(p.y, 0.0f);
    }
    if (c.rotation) {
      EXPECT_NEAR(world.angle(body), 0.0f, 1e-4f);
    } else {
      EXPECT_GT(std::fabs(world.angle(body)), 0.5f);
    }
  }
}

TEST(TargetJoint, BodyFollowsTheTargetAndDiesWithIt) {
  World world({0, -9.81f});
  const BodyId body = makeBody(world, BodyType::Dynamic);
  world.addCircle(body, {0, 0}, 0.1f, {});
  const JointId joint = world.createTargetJoint(body, {0, 0}, 50, 0.7f, 1000 * 9.81f);
  ASSERT_TRUE(world.alive(joint));
  for (int i = 0; i < 100; ++i) {
    // The target moves in a straight line to (2, 1) over the first 50 steps, then waits 50 more so
    // that the body can catch up and settle.
    const float t = std::min(1.0f, i / 50.0f);
    world.setTarget(joint, {2 * t, 1 * t});
    world.step(kFixedStep);
  }
  EXPECT_NEAR(world.position(body).x, 2.0f, 0.02f);
  EXPECT_NEAR(world.position(body).y, 1.0f, 0.02f);
  // The joint goes with its body and its id turns stale, so an owner still holding the id can go
  // on calling setTarget without any effect.
  world.destroyBody(body);
  EXPECT_FALSE(world.alive(joint));
  world.setTarget(joint, {0, 0});  // stale: ignored
  world.step(kFixedStep);
}

// ---- Robustness ----

TEST(Robustness, StaleIdsAndHostileArgumentsAreHarmless) {
  World world(Vec2{kNaN, kInf});
  const BodyId doomed = makeBody(world, BodyType::Dynamic);
  const ColliderId doomedCollider = world.addCircle(doomed, {0, 0}, 1, {});
  const JointId doomedJoint = world.createTargetJoint(doomed, {0, 0}, 30, 0.7f, 100);
  world.destroyBody(doomed);
  const BodyId body = makeBody(world, BodyType::Dynamic, {1, 1});
  EXPECT_FALSE(world.alive(doomed));
  EXPECT_FALSE(world.alive(doomedCollider));
  EXPECT_FALSE(world.alive(doomedJoint));
  // If a freed id were handed out again, the stale calls below would land on the new body instead
  // of doing nothing.
  EXPECT_NE(body, doomed);
  const ColliderId collider = world.addCircle(body, {0, 0}, 0.5f, {});
  EXPECT_NE(collider, doomedCollider);

  // Once the points that are not finite are dropped and the repeated one merged, at most two
  // distinct points remain, too few for a polygon.
  const std::vector<Vec2> garbage = {{kNaN, 0}, {1e30f, -1e30f}, {0, 0}, {0, 0}, {kInf, 1}};
  // First come calls through dead ids, then bad numbers on a live body. They run in order on one
  // world and their effects add up, so the checks after the loop judge what all of them left
  // behind.
  const std::vector<std::function<void()>> calls = {
      [&] { world.destroyBody(doomed); },
      [&] { world.setType(doomed, BodyType::Static); },
      [&] {
        world.setTransform(doomed, {5, 5}, 1);
      },
      [&] { world.setMass(doomed, 3); },
      [&] { world.setConstraints(doomed, true, true, true); },
      [&] {
        world.applyImpulseWorld(doomed, {1, 1}, {0, 0});
      },
      [&] {
        // Creating something on a dead body gives an id that is not valid, which a caller can test
        // for.
        EXPECT_FALSE(world.addCircle(doomed, {0, 0}, 1, {}).valid());
      },
      [&] {
        EXPECT_FALSE(world.createTargetJoint(doomed, {0, 0}, 30, 1, 1).valid());
      },
      [&] { world.setPolygonPath(doomedCollider, garbage); },
      [&] {
        world.setCircle(doomedCollider, {0, 0}, 2);
      },
      [&] { world.removeCollider(doomedCollider); },
      [&] { world.setLayer(doomedCollider, 3); },
      [&] { world.destroyJoint(doomedJoint); },
      [&] {
        world.setTransform(body, {kNaN, 0}, 0);
      },
      [&] {
        world.setTransform(body, {1, 1}, kInf);
      },
      [&] {
        world.setLinearVelocity(body, {kInf, 0});
      },
      [&] { world.setAngularVelocity(body, kNaN); },
      [&] { world.setMass(body, -1); },
      [&] { world.setMass(body, 0); },
      [&] { world.setMass(body, kNaN); },
      [&] {
        world.setCenterOfMass(body, {kNaN, 1});
      },
      [&] {
        world.setCenterOfMass(body, {1e20f, 1});
      },
      [&] { world.setGravityScale(body, kNaN); },
      [&] {
        world.applyImpulseWorld(body, {kNaN, 0}, {0, 0});
      },
      [&] {
        world.applyImpulseLocal(body, {1, 0}, {kInf, 0});
      },
      [&] { world.setConstantTorque(body, kInf); },
      [&] {
        world.addCircle(body, {0, 0}, 0, {});
      },
      [&] {
        world.addCircle(body, {0, 0}, -1, {});
      },
      [&] {
        world.addCircle(body, {kNaN, 0}, 1, {});
      },
      [&] {
        world.addCircle(body, {0, 0}, kInf, {});
      },
      [&] {
        world.addBox(body, {0, 0}, {0, 0}, 0, {});
      },
      [&] {
        world.addBox(body, {0, 0}, {kNaN, 1}, 0, {});
      },
      [&] {
        world.addBox(body, {0, 0}, {1, 1}, kInf, {});
      },
      [&] { world.addPolygon(body, garbage, {}); },
      [&] { world.addEdgeChain(body, garbage, {}); },
      [&] {
        world.addEdgeChain(body, std::vector<Vec2>{{1, 1}}, {});
      },
      [&] {
        ColliderDef bad;
        bad.layer = 99;
        bad.density = -5;
        bad.material = {kNaN, kInf};
        const ColliderId c = world.addBox(body, {0, 0}, {0.2f, 0.2f}, 0, bad);
        // A bad layer is handled in two ways: one in the definition is clamped to the last layer,
        // while setLayer ignores one and keeps the layer the collider had.
        EXPECT_EQ(world.layer(c), kLayerCount - 1);
        world.setLayer(c, -4);
        EXPECT_EQ(world.layer(c), kLayerCount - 1);
        world.setMaterial(c, {-1, kNaN});
        world.setDensity(c, kInf);
      },
      [&] {
        world.setCircle(collider, {0, 0}, kNaN);
      },
      [&] {
        world.setCircle(collider, {0, 0}, 0.5f);
      },
      [&] { world.setLayerCollision(-1, 50, false); },
      [&] {
        world.createTargetJoint(body, {kNaN, kNaN}, kNaN, -kInf, kNaN);
      },
      [&] {
        world.setGravity({kInf, 0});
      },
      [&] { world.step(kNaN); },
      [&] { world.step(-1); },
      [&] { world.step(1e9f); },
  };
  for (const auto& call : calls) call();
  // Not a tautology: a NaN never equals itself, so this fails if one of the calls made the mass
  // NaN.
  EXPECT_FLOAT_EQ(world.mass(body), world.mass(body));
  EXPECT_GT(world.mass(body), 0.0f);
  world.setTransform(body, {1e30f, -1e30f}, 0);
  // Finite but huge places are clamped to the edge of the world, each coordinate by itself and
  // keeping its sign.
  EXPECT_EQ(world.position(body), (Vec2{kMaxWorldCoordinate, -kMaxWorldCoordinate}));
  world.setTransform(body, {0, 0}, 0);
  world.setLinearVelocity(body, {1e30f, 0});
  // A speed that is finite but too high is cut down to 1000, not refused.
  EXPECT_NEAR(world.linearVelocity(body).x, 1000.0f, 1e-3f);
  for (int i = 0; i < 100; ++i) world.step(kFixedStep);
  EXPECT_TRUE(isFinite(world.position(body)));
  // Only the live body is left: the destroyed one no longer counts, and no failed call has added
  // another.
  EXPECT_EQ(world.bodyCount(), 1u);
}

}  // namespace
}  // namespace wick::physics
