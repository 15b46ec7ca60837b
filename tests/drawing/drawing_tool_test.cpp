// The pencil: ink, the tool bar and its axis, forbidden tags, the three overlap
// modes, mass and centre of mass, names, the solid-outline height, hostile
// strokes and the edge-chain form.

#include <algorithm>
#include <cmath>
#include <random>

#include "drawing_fixture.h"
#include "platform/physics/world.h"
#include "support/level_files.h"

namespace wick::testing {
namespace {

using Overlap = DrawingManager::overlapHandlingChoices;

// Builds a stroke point by point with the pointer placed exactly, then releases
// it with the pointer at `release`.
void exactStroke(DrawingTest& t, const std::vector<Vec2>& pts, Vec2 release) {
  t.beginAt(pts.front());
  for (size_t i = 1; i < pts.size(); ++i) {
    t.placePointer(pts[i]);
    t.tool->DrawVisibleLine();
  }
  t.placePointer(release);
  t.tool->EndDrawing();
}

std::vector<Vec2> straight(Vec2 from, Vec2 step, int count) {
  std::vector<Vec2> pts;
  for (int i = 0; i < count; ++i) pts.push_back(from + step * static_cast<float>(i));
  return pts;
}

// ---- Ink ----

TEST_F(DrawingTest, InkIsPaidByTheStepTakenWhole) {
  struct Case {
    const char* name;
    float ink;
    float step;  // < 0: exactly verticesDistance
    bool added;
    float inkAfter;  // < -100: 100 - 10 * step
  };
  const Case cases[] = {
      {"a step of exactly verticesDistance adds nothing", 100.0f, -1.0f, false, 100.0f},
      {"a shorter step adds nothing", 100.0f, 0.05f, false, 100.0f},
      {"half a unit costs 5", 100.0f, 0.5f, true, 95.0f},
      {"3 ink and a 0.5 step: the step is cut at 0.3 and no ink is left", 3.0f, 0.5f, true, 0.0f},
      {"0.2 ink and a 0.3 step: cut at 0.02", 0.2f, 0.3f, true, 0.0f},
      {"no ink adds nothing", 0.0f, 0.3f, false, 0.0f},
  };
  for (const auto& c : cases) {
    start(3, c.ink);
    beginAt({-1.0f, 1.0f});
    const Vec2 first = tool->newVerticies_[0];
    Vec2 next = first + Vec2{c.step, 0.0f};
    if (c.step < 0.0f) {
      next = first + Vec2{0.25f, 0.0f};
      tool->verticesDistance = distance(next, first);
    }
    placePointer(next);
    tool->DrawVisibleLine();
    EXPECT_EQ(tool->newVerticies_.size(), c.added ? 2u : 1u) << c.name;
    EXPECT_EQ(tool->posCount, c.added ? 1 : 0) << c.name;
    EXPECT_NEAR(record().PencilRemnants, c.inkAfter, 1e-4f) << c.name;
    const float paid = std::min(c.step, c.ink / 10.0f);
    EXPECT_NEAR(tool->lineLength, c.added ? paid : 0.0f, 1e-5f) << c.name;
    if (c.added) {
      EXPECT_NEAR(distance(tool->newVerticies_.back(), first), paid, 1e-5f) << c.name;
    }
    release({0.0f, 1.0f});
  }
}

TEST_F(DrawingTest, HundredInkDrawsAboutTenUnits) {
  start(3, 100.0f);
  // A zigzag of about 19 units: far more than the ink allows.
  std::vector<Vec2> zig;
  for (int i = 0; i < 8; ++i) zig.push_back({i % 2 ? 2.0f : -2.0f, 3.0f - 0.7f * i});
  dragAlong(zig, 3.0f);
  EXPECT_GT(tool->lineLength, 9.9f);
  EXPECT_LT(tool->lineLength, 10.2f);
  EXPECT_LT(record().PencilRemnants, 1.0f);
  EXPECT_GT(record().PencilRemnants, -2.0f);
  EXPECT_NEAR(record().PencilRemnants, 100.0f - 10.0f * tool->lineLength, 1e-3f);
  // The line shows what was paid for.
  const auto& line = stroke("Drawing0")->getComponent<LineRenderer>()->points;
  float shown = 0.0f;
  for (size_t i = 1; i < line.size(); ++i) shown += distance(line[i - 1], line[i]);
  EXPECT_NEAR(shown, tool->lineLength, 0.12f);  // the last step of the line is not shown
}

TEST_F(DrawingTest, NoInkStillBeginsAStrokeThatIsDiscarded) {
  start(3, 0.5f);
  drag({-1.0f, 1.0f}, {1.0f, 1.0f}, 30);
  EXPECT_FLOAT_EQ(record().PencilRemnants, 0.5f);
  EXPECT_EQ(strokeCount(), 0);
  EXPECT_EQ(DrawingManager::cloneNumber, 0);
}

// ---- Tool bar ----

TEST_F(DrawingTest, PressesAtOrBelowTheAxisBelongToTheToolBar) {
  struct Case {
    float screenY;
    bool toolBar;
  };
  // The axis sits at world y -3.0: screen y 1536 on the 1080 x 1920 screen.
  const Case cases[] = {
      {1200.0f, false}, {1535.0f, false}, {1536.0f, true}, {1537.0f, true}, {1800.0f, true}};
  for (const auto& c : cases) {
    start();
    ASSERT_FLOAT_EQ(engine.camera().worldToScreen(tool->MenuAxis->position()).y, 1536.0f);
    pressScreen({540.0f, c.screenY});
    EXPECT_EQ(tool->MenuClick, c.toolBar) << "y " << c.screenY;
    EXPECT_EQ(strokeCount(), c.toolBar ? 0 : 1) << "y " << c.screenY;
    EXPECT_EQ(FreezeMoving::freeze, !c.toolBar) << "y " << c.screenY;
    releaseScreen({540.0f, c.screenY});
    EXPECT_FALSE(tool->MenuClick) << "y " << c.screenY;
    EXPECT_FALSE(FreezeMoving::freeze);
  }
}

TEST_F(DrawingTest, AToolBarPressDraggedUpDrawsNothing) {
  start(3, 100.0f);
  pressScreen({700.0f, 1700.0f});
  for (int i = 0; i < 40; ++i) hold({-1.5f + 0.075f * i, 1.0f});
  release({1.5f, 1.0f});
  EXPECT_EQ(strokeCount(), 0);
  EXPECT_FLOAT_EQ(record().PencilRemnants, 100.0f);
  // The next press on the play area draws as usual.
  drag({-1.0f, 1.0f}, {1.0f, 1.0f}, 30);
  ASSERT_NE(stroke("Drawing0"), nullptr);
  EXPECT_NEAR(record().PencilRemnants, 80.0f, 1.5f);
}

TEST_F(DrawingTest, AStrokeDraggedOntoTheToolBarEndsThere) {
  start(3, 100.0f);
  press({-1.0f, -1.0f});
  for (int i = 1; i <= 20; ++i) hold({-1.0f + 0.1f * i, -1.0f});
  for (int i = 1; i <= 30 && !tool->MenuClick; ++i) hold({1.0f, -1.0f - 0.1f * i});
  ASSERT_TRUE(tool->MenuClick) << "the finger never reached the tool bar";
  GameObject* body = stroke("Drawing0");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->layer(), engine.layerIndex("Drawing"));
  EXPECT_EQ(body->getComponent<RigidBody>()->bodyType(), BodyType::Dynamic);
  const size_t shown = body->getComponent<LineRenderer>()->points.size();
  const float ink = record().PencilRemnants;
  const float mass = body->getComponent<RigidBody>()->mass();
  // The rest of the drag, back up over the play area, and the release change nothing.
  for (int i = 0; i < 30; ++i) hold({1.0f - 0.1f * i, 0.5f});
  release({-2.0f, 0.5f});
  EXPECT_EQ(body->getComponent<LineRenderer>()->points.size(), shown);
  EXPECT_FLOAT_EQ(record().PencilRemnants, ink);
  EXPECT_FLOAT_EQ(body->getComponent<RigidBody>()->mass(), mass);
  EXPECT_EQ(DrawingManager::cloneNumber, 1);
  EXPECT_FALSE(tool->MenuClick);
}

TEST_F(DrawingTest, ADragOntoTheToolBarReleasedInTheSameFrameLeavesTheNextPressFree) {
  start(3, 100.0f);
  press({-1.0f, -1.0f});
  for (int i = 1; i <= 20; ++i) hold({-1.0f + 0.1f * i, -1.0f});
  release({1.0f, -3.5f});  // down onto the bar and up in one frame
  ASSERT_NE(stroke("Drawing0"), nullptr);
  EXPECT_EQ(stroke("Drawing0")->getComponent<RigidBody>()->bodyType(), BodyType::Dynamic);
  EXPECT_FALSE(tool->MenuClick);
  drag({-1.0f, 2.0f}, {1.0f, 2.0f}, 20);
  EXPECT_NE(stroke("Drawing1"), nullptr);
}

// The pencil chosen again with the release of the button's tap: the tool wakes in
// the middle of a tool-bar press, and its last stroke must not be finished twice.
TEST_F(DrawingTest, ReselectingThePencilLeavesTheLastStrokeAlone) {
  start(3, 100.0f);
  drag({-1.0f, 2.0f}, {1.0f, 2.0f}, 20);
  GameObject* body = stroke("Drawing0");
  auto* rb = body->getComponent<RigidBody>();
  const float mass = rb->mass();
  const size_t shown = body->getComponent<LineRenderer>()->points.size();
  const size_t shape = tool->newVerticies.size();
  record().currentMenu = _Singleton::MenuSelect::Breaker;
  idle(2);
  ASSERT_FALSE(engine.findAny("DrawingManager")->activeSelf());
  const Vec2 button{980.0f, 1650.0f};
  pressScreen(button);
  record().currentMenu = _Singleton::MenuSelect::Pencil;  // the button's click
  releaseScreen(button);
  idle(2);
  EXPECT_FLOAT_EQ(rb->mass(), mass);
  EXPECT_EQ(body->getComponent<LineRenderer>()->points.size(), shown);
  EXPECT_EQ(tool->newVerticies.size(), shape);
  EXPECT_EQ(DrawingManager::cloneNumber, 1);
  EXPECT_FALSE(tool->MenuClick);
}

// ---- Forbidden tags ----

TEST(DrawingTags, SplitAtCommasOnly) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  };
  const Case cases[] = {{"", {""}},
                        {"Fire", {"Fire"}},
                        {"Glass,Fire", {"Glass", "Fire"}},
                        {"Glass, Fire", {"Glass", " Fire"}},
                        {",Fire,", {"", "Fire", ""}}};
  for (const auto& c : cases) EXPECT_EQ(DrawingManager::splitTags(c.text), c.parts) << c.text;
}

TEST_F(DrawingTest, NoStrokeStartsOnAForbiddenTag) {
  struct Case {
    const char* tags;
    bool refused;
  };
  const Case cases[] = {{"Fire", true},         {"Glass,Fire", true}, {"Fire,", true},
                        {"Glass, Fire", false}, {"", false},          {"fire", false}};
  extraScene = [](Engine& e) { addBlock(e, "Ball", {1.0f, 1.0f}, {0.6f, 0.6f}, "Fire"); };
  for (const auto& c : cases) {
    start(3, 100.0f, [&](DrawingManager& d) { d.tagCantDraw = c.tags; });
    press({1.0f, 1.0f});
    EXPECT_EQ(strokeCount(), c.refused ? 0 : 1) << c.tags;
    EXPECT_EQ(tool->canDraw, !c.refused) << c.tags;
    EXPECT_TRUE(FreezeMoving::freeze) << c.tags;
    for (int i = 0; i < 10; ++i) hold({1.0f - 0.1f * i, 1.5f});
    release({0.0f, 1.5f});
    EXPECT_TRUE(tool->canDraw) << c.tags;
    EXPECT_EQ(strokeCount(), c.refused ? 0 : 1) << c.tags;
    // A press beside the tagged object always draws.
    drag({-2.0f, 2.5f}, {-0.5f, 2.5f}, 20);
    EXPECT_EQ(strokeCount(), c.refused ? 1 : 2) << c.tags;
  }
}

// ---- Overlap modes ----

TEST_F(DrawingTest, CutAfterCollisionKeepsTheLineGrowingButNotTheBody) {
  extraScene = [](Engine& e) { addBlock(e, "Wall", {0.0f, 0.5f}, {0.4f, 2.0f}); };
  start(3, 100.0f, [](DrawingManager& d) { d.overlapHandling = Overlap::Cut_After_Collision; });
  press({-1.5f, 0.5f});
  for (int i = 1; i <= 60; ++i) hold({-1.5f + 0.05f * i, 0.5f});
  for (int i = 0; i < 6; ++i) hold({1.5f, 0.5f});
  EXPECT_TRUE(tool->mouseHit);
  EXPECT_TRUE(pointer->getComponent<CircleCollider>()->isTrigger());  // cut mode: never solid
  const size_t visible = tool->newVerticies_.size();
  const size_t shape = tool->newVerticies.size();
  EXPECT_GT(tool->newVerticies_.back().x, 1.3f);  // the line went on past the wall
  EXPECT_LT(shape, visible);
  for (Vec2 p : tool->newVerticies) EXPECT_LT(p.x, -0.2f);
  EXPECT_NEAR(record().PencilRemnants, 70.0f, 1.5f);  // and every step was paid
  release({1.5f, 0.5f});
  EXPECT_FALSE(tool->mouseHit);
  const auto& line = stroke("Drawing0")->getComponent<LineRenderer>()->points;
  EXPECT_EQ(line.size(), shape);
  for (Vec2 p : line) EXPECT_LT(p.x, -0.2f);
  auto* poly = stroke("Drawing0")->getComponent<PolygonCollider>();
  for (const auto& piece : engine.physics().pieces(poly->colliderId())) {
    for (auto v : piece.vertices()) EXPECT_LT(v.x, -0.2f + tool->widthEnd);
  }
}

TEST_F(DrawingTest, OnlyFollowTheEdgeMakesThePointerSolidAndOnlyWhileDrawing) {
  struct Case {
    Overlap mode;
    bool solidWhileDrawing;
  };
  const Case cases[] = {{Overlap::Follow_The_Edge, true},
                        {Overlap::Cut_After_Collision, false},
                        {Overlap::None, false}};
  for (const auto& c : cases) {
    start(3, 100.0f, [&](DrawingManager& d) { d.overlapHandling = c.mode; });
    auto* tip = pointer->getComponent<CircleCollider>();
    EXPECT_TRUE(tip->isTrigger());
    press({-1.0f, 1.0f});
    for (int i = 0; i < 10; ++i) {
      hold({-1.0f + 0.1f * i, 1.0f});
      EXPECT_EQ(tip->isTrigger(), !c.solidWhileDrawing);
    }
    release({0.0f, 1.0f});
    EXPECT_TRUE(tip->isTrigger());
    // A refused press never makes it solid.
    tool->tagsCantdraw = {"Untagged"};
    addBlock(engine, "Plain", {2.0f, 2.0f}, {0.4f, 0.4f});
    idle(2);
    press({2.0f, 2.0f});
    EXPECT_TRUE(tip->isTrigger());
    release({2.0f, 2.0f});
  }
}

TEST_F(DrawingTest, FollowTheEdgeSlidesAlongPiecesInsteadOfCuttingIn) {
  // A block over x 0..1, y 0..1; the finger goes into its middle, then up and over.
  extraScene = [](Engine& e) { addBlock(e, "Block", {0.5f, 0.5f}, {1.0f, 1.0f}); };
  const std::vector<Vec2> route = {{-0.8f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.8f}, {1.6f, 1.8f}};
  auto inside = [](Vec2 p) { return p.x > 0.02f && p.x < 0.98f && p.y > 0.02f && p.y < 0.98f; };
  struct Case {
    Overlap mode;
    bool entersBlock;
  };
  for (const Case c : {Case{Overlap::Follow_The_Edge, false}, Case{Overlap::None, true}}) {
    start(3, 100.0f, [&](DrawingManager& d) { d.overlapHandling = c.mode; });
    bool pointerEntered = false;
    press(route[0]);
    for (size_t i = 1; i < route.size(); ++i) {
      for (int s = 1; s <= 40; ++s) {
        hold(route[i - 1] + (route[i] - route[i - 1]) * (s / 40.0f));
        pointerEntered = pointerEntered || inside(pointer->position());
      }
    }
    for (int i = 0; i < 6; ++i) hold(route.back());
    bool shapeEntered = false;
    for (Vec2 p : tool->newVerticies) shapeEntered = shapeEntered || inside(p);
    release(route.back());
    EXPECT_EQ(pointerEntered, c.entersBlock) << static_cast<int>(c.mode);
    EXPECT_EQ(shapeEntered, c.entersBlock) << static_cast<int>(c.mode);
    // The pointer ended where the finger is.
    EXPECT_LT(distance(pointer->position(), route.back()), 0.02f);
  }
}

TEST_F(DrawingTest, ThePointerPushesNeitherPiecesNorTheFireBall) {
  extraScene = [](Engine& e) {
    GameObject& box = addBlock(e, "LooseBox", {-0.8f, kFloorTop + 0.25f}, {0.5f, 0.5f});
    box.addComponent<RigidBody>();
    GameObject& ball = e.createObject("FireBall");
    ball.tag = "Fire";
    ball.setLayer(e.layerIndex("Fire"));
    ball.setPosition({0.8f, kFloorTop + 0.28f});
    ball.addComponent<RigidBody>().setMass(15.0f);
    ball.addComponent<CircleCollider>(0.28f);
  };
  start(3, 1000.0f);
  idle(60);  // both settle on the floor
  GameObject* box = engine.find("LooseBox");
  GameObject* ball = engine.find("FireBall");
  const Vec2 boxAt = box->position();
  const Vec2 ballAt = ball->position();
  // Back and forth through both, low over the floor, three times.
  std::vector<Vec2> route;
  for (int i = 0; i < 6; ++i) route.push_back({i % 2 ? 1.6f : -1.6f, kFloorTop + 0.25f});
  dragAlong(route, 4.0f, false);
  EXPECT_LT(distance(box->position(), boxAt), 0.02f);
  EXPECT_LT(distance(ball->position(), ballAt), 0.02f);
  release(route.back());
}

TEST_F(DrawingTest, AStrokeBridgesAGapAndHoldsTheFireBall) {
  extraScene = [](Engine& e) {
    addBlock(e, "LeftPillar", {-1.5f, -1.0f}, {0.6f, 3.0f});
    addBlock(e, "RightPillar", {1.5f, -1.0f}, {0.6f, 3.0f});
  };
  start(3, 100.0f);
  drag({-1.6f, 0.8f}, {1.6f, 0.8f}, 40);  // across the 2.4-unit gap, just over the pillars
  idle(60);
  GameObject* bridge = stroke("Drawing0");
  ASSERT_NE(bridge, nullptr);
  const Vec2 bridgeAt = bridge->position();
  GameObject& ball = engine.createObject("FireBall");
  ball.tag = "Fire";
  ball.setLayer(engine.layerIndex("Fire"));
  ball.setPosition({0.0f, 4.0f});
  auto& rb = ball.addComponent<RigidBody>();
  rb.bullet = true;
  rb.setMass(15.0f);
  ball.addComponent<CircleCollider>(0.28f);
  idle(150);
  // The ball lies on the stroke in the middle of the gap, and the stroke held.
  EXPECT_NEAR(ball.position().y, 0.5f + 0.075f + 0.28f, 0.1f);
  EXPECT_LT(std::fabs(ball.position().x), 1.2f);
  EXPECT_LT(distance(bridge->position(), bridgeAt), 0.1f);
}

TEST_F(DrawingTest, TheMassCentreMarkerSitsOnTheCentreOfMass) {
  start(3, 100.0f, [](DrawingManager& d) { d.showMassCenter = true; });
  exactStroke(*this, {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.25f}}, {1.0f, 1.3f});
  GameObject* body = stroke("Drawing0");
  GameObject* marker = tool->massCenterClone.get();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->parent(), body);
  EXPECT_TRUE(marker->activeInHierarchy());
  EXPECT_EQ(marker->localPosition(), tool->centerOfMass);
  EXPECT_EQ(body->getComponent<RigidBody>()->centerOfMass(), tool->centerOfMass);
}

// ---- Mass, centre of mass, names ----

TEST_F(DrawingTest, MassFollowsTheLevelFileAndThePointCount) {
  struct Case {
    int level;
    bool dynamicMass;
    float massScale;
    const char* pencil;  // the pencil section of a level file written here; none: shipped file
  };
  const Case cases[] = {{1, true, 10.0f, nullptr}, {9, false, 10.0f, nullptr},
                        {56, true, 2.0f, "2"},     {57, true, 1.0f, "1"},
                        {56, false, 2.0f, "2"},    {80, false, 1.0f, "1"},
                        {59, false, 10.0f, "10"},  {30, true, 10.0f, ""}};
  LevelFiles files;
  for (const auto& c : cases) {
    if (c.pencil) {
      const std::string section =
          *c.pencil ? std::string(R"(, "pencil": {"massFactor": )") + c.pencil + "}" : "";
      files.play(R"({"level": )" + std::to_string(c.level) + section + R"(, "pieces": []})");
    }
    start(c.level, 100.0f, [&](DrawingManager& d) { d.dynamicMass = c.dynamicMass; });
    EXPECT_FLOAT_EQ(tool->massScale, c.massScale) << c.level;
    // Six shape points and the release point: the template's mass 1 plus 6.
    exactStroke(*this, straight({-1.0f, 1.0f}, {0.1f, 0.0f}, 6), {-0.4f, 1.0f});
    auto* rb = stroke("Drawing0")->getComponent<RigidBody>();
    EXPECT_EQ(rb->bodyType(), BodyType::Dynamic);
    EXPECT_FLOAT_EQ(rb->mass(), c.dynamicMass ? c.massScale * 7.0f : c.massScale)
        << "level " << c.level << (c.dynamicMass ? " dynamic" : " fixed");
  }
}

TEST_F(DrawingTest, CentreOfMassIsTheLengthWeightedMiddleOfTheSegments) {
  start(3, 100.0f);
  // One unit along x (21 samples at 20 per unit), then a quarter unit up (6
  // samples); the release point far away takes no part.
  exactStroke(*this, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.25f}}, {3.0f, 3.0f});
  const Vec2 expect = (Vec2{0.5f, 0.0f} * 21.0f + Vec2{1.0f, 0.125f} * 6.0f) / 27.0f;
  EXPECT_EQ(tool->centerOfMassCount, 27);
  EXPECT_NEAR(tool->centerOfMass.x, expect.x, 1e-5f);
  EXPECT_NEAR(tool->centerOfMass.y, expect.y, 1e-5f);
  auto* rb = stroke("Drawing0")->getComponent<RigidBody>();
  EXPECT_NEAR(rb->centerOfMass().x, expect.x, 1e-5f);
  EXPECT_NEAR(rb->centerOfMass().y, expect.y, 1e-5f);
  // The shown line ends at the last shape point.
  const auto& line = stroke("Drawing0")->getComponent<LineRenderer>()->points;
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line.back(), (Vec2{1.0f, 0.25f}));
}

TEST_F(DrawingTest, StrokesAreNumberedAndADiscardedOneGivesItsNumberBack) {
  start(3, 100.0f);
  drag({-2.0f, 3.0f}, {-1.0f, 3.0f}, 15);
  drag({1.0f, 3.0f}, {2.0f, 3.0f}, 15);
  ASSERT_NE(stroke("Drawing0"), nullptr);
  ASSERT_NE(stroke("Drawing1"), nullptr);
  // A tap begins "Drawing2" and discards it at the end of its frame.
  press({0.0f, 0.0f});
  EXPECT_NE(stroke("Drawing2"), nullptr);
  release({0.0f, 0.0f});
  EXPECT_EQ(stroke("Drawing2"), nullptr);
  EXPECT_EQ(DrawingManager::cloneNumber, 2);
  drag({-1.0f, 1.0f}, {0.0f, 1.0f}, 15);
  EXPECT_NE(stroke("Drawing2"), nullptr);
  EXPECT_EQ(stroke("Drawing3"), nullptr);
  EXPECT_EQ(strokeCount(), 3);
  for (const char* n : {"Drawing0", "Drawing1", "Drawing2"}) {
    EXPECT_EQ(stroke(n)->tag, "DrawnObject");
    EXPECT_EQ(stroke(n)->getComponents<FreezeMoving>().size(), 1u) << n;
  }
}

TEST_F(DrawingTest, ReleaseSquaresTheLastRungOfTheOutline) {
  start(3, 100.0f);
  // Straight up: while drawing, the newest rung stands along the stroke; at the
  // release it turns across like the others.
  const auto pts = straight({0.0f, 0.0f}, {0.0f, 0.2f}, 6);
  beginAt(pts.front());
  for (size_t i = 1; i < pts.size(); ++i) {
    placePointer(pts[i]);
    tool->DrawVisibleLine();
  }
  const std::vector<Vec2>& o = tool->newVerticies2;
  ASSERT_EQ(o.size(), 12u);
  EXPECT_NEAR(o.front().x, o.back().x, 1e-5f);  // drawing form: upright
  placePointer({0.0f, 1.3f});
  tool->EndDrawing();
  ASSERT_EQ(o.size(), 12u);                     // the release point takes no part
  EXPECT_NEAR(o.front().y, o.back().y, 1e-5f);  // release form: across
  EXPECT_NEAR(distance(o.front(), o.back()), tool->widthEnd, 1e-5f);
}

// ---- Solid outline above the tool bar ----

TEST_F(DrawingTest, OutlineTurnsSolidOnlyForAReleaseAboveMinus3point2) {
  struct Case {
    float pointerY;
    bool solid;
  };
  const Case cases[] = {{2.0f, true},   {-3.1f, true},   {-3.19f, true},
                        {-3.2f, false}, {-3.21f, false}, {-4.0f, false}};
  for (const auto& c : cases) {
    start(3, 100.0f);
    exactStroke(*this, straight({-0.5f, 0.0f}, {0.1f, 0.0f}, 10), {0.4f, c.pointerY});
    auto* poly = stroke("Drawing0")->getComponent<PolygonCollider>();
    EXPECT_EQ(poly->isTrigger(), !c.solid) << "released at y " << c.pointerY;
  }
}

TEST_F(DrawingTest, ATriggerStrokeFallsThroughAndASolidOneLands) {
  for (const bool solid : {true, false}) {
    start(3, 100.0f);
    exactStroke(*this, straight({-0.5f, 0.0f}, {0.1f, 0.0f}, 10), {0.4f, solid ? 0.0f : -3.5f});
    idle(120);
    GameObject* body = stroke("Drawing0");
    if (solid) {
      EXPECT_NEAR(body->position().y, kFloorTop + tool->widthEnd / 2, 0.05f);
    } else {
      EXPECT_LT(body->position().y, kFloorTop - 3.0f);
    }
  }
}

// ---- Strokes that cross, double back or repeat points ----

TEST_F(DrawingTest, HostileStrokesMakeSoundBodies) {
  struct Case {
    const char* name;
    std::vector<Vec2> pts;
    bool hasShape;
  };
  std::vector<Vec2> figure8, zigzag, repeat, spiky, tiny;
  for (int i = 0; i <= 40; ++i) {
    const float a = 6.2831853f * i / 40.0f;
    figure8.push_back({0.8f * std::sin(a), 0.5f + 0.4f * std::sin(2 * a)});
  }
  for (int i = 0; i < 20; ++i) zigzag.push_back({i % 2 ? 0.5f : -0.5f, 1.0f});
  for (int i = 0; i < 24; ++i) repeat.push_back({0.3f * (i % 4), 0.3f * ((i / 4) % 2)});
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.2f, 1.2f);
  for (int i = 0; i < 60; ++i) spiky.push_back({u(rng), 1.0f + u(rng)});
  for (int i = 0; i < 30; ++i) tiny.push_back({1e-4f * i, 1.0f});
  const Case cases[] = {{"figure eight", figure8, true},
                        {"doubling back", zigzag, true},
                        {"points on top of each other", repeat, true},
                        {"random spikes", spiky, true},
                        {"steps under the weld distance", tiny, false}};
  for (const auto& c : cases) {
    start(3, 1000.0f, [](DrawingManager& d) { d.verticesDistance = 0.0f; });
    exactStroke(*this, c.pts, c.pts.back() + Vec2{0.01f, 0.0f});
    GameObject* body = stroke("Drawing0");
    ASSERT_NE(body, nullptr) << c.name;
    auto* rb = body->getComponent<RigidBody>();
    auto* poly = body->getComponent<PolygonCollider>();
    const size_t pieces = engine.physics().pieces(poly->colliderId()).size();
    EXPECT_EQ(pieces > 0, c.hasShape) << c.name;
    idle(150);
    EXPECT_TRUE(std::isfinite(body->position().x) && std::isfinite(body->position().y)) << c.name;
    EXPECT_TRUE(std::isfinite(rb->mass()) && rb->mass() > 0.0f) << c.name;
    if (c.hasShape) {
      EXPECT_GT(body->position().y, kFloorTop - 3.0f) << c.name << " fell through";
    }
  }
}

// ---- Edge chains and zero widths ----

TEST_F(DrawingTest, EdgeModeGivesAChainBodyWithoutAnOutline) {
  start(3, 100.0f, [](DrawingManager& d) {
    d.colliderType = DrawingManager::ColliderTypeChoices::Edge_Collider;
  });
  drag({-1.0f, 1.0f}, {1.0f, 1.5f}, 30);
  GameObject* body = stroke("Drawing0");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getComponent<PolygonCollider>(), nullptr);
  auto* chain = body->getComponent<EdgeCollider>();
  ASSERT_NE(chain, nullptr);
  // The chain holds the shape points it was last given (not the release point).
  const std::vector<Vec2> shape(tool->newVerticies.begin(), tool->newVerticies.end() - 1);
  EXPECT_EQ(chain->points(), shape);
  EXPECT_EQ(chain->material().friction, tool->material.friction);
  idle(150);
  // It fell and lies on the floor.
  EXPECT_NEAR(body->getComponent<RigidBody>()->velocity().y, 0.0f, 0.05f);
  float lowest = 1e9f;
  for (Vec2 p : chain->points()) lowest = std::min(lowest, body->localToWorld(p).y);
  EXPECT_NEAR(lowest, kFloorTop, 0.05f);
}

TEST_F(DrawingTest, ZeroWidthsDiscardEveryStroke) {
  start(3, 100.0f, [](DrawingManager& d) {
    d.widthStart = 0.0f;
    d.widthEnd = 0.0f;
  });
  drag({-1.0f, 1.0f}, {1.0f, 1.0f}, 30);
  drag({-1.0f, 2.0f}, {1.0f, 2.0f}, 30);
  EXPECT_EQ(strokeCount(), 0);
  EXPECT_EQ(DrawingManager::cloneNumber, 0);
  EXPECT_LT(record().PencilRemnants, 70.0f);  // the ink is spent all the same
}

}  // namespace
}  // namespace wick::testing

namespace wick::testing {
namespace {

// ---- Ink limits and the release frame ----

TEST_F(DrawingTest, TheStrokeStopsWhereTheInkRunsOutHoweverFastTheFinger) {
  // Level 7 gives 6 ink: 0.6 units of stroke. The same 2-unit path slow, quick
  // and as one flick must end at the same length with no ink overspent.
  for (int frames : {1, 2, 5, 40}) {
    start(7, 6.0f);
    drag({-1.0f, 1.0f}, {1.0f, 1.0f}, frames);
    // Drawing stops once less than one ink is left (canPencil), so a stroke ends
    // between 0.5 and 0.6 units, never past what the ink pays for.
    EXPECT_GE(record().PencilRemnants, 0.0f) << frames << " frames";
    EXPECT_LT(record().PencilRemnants, 1.0f) << frames << " frames";
    EXPECT_LE(tool->lineLength, 0.6f + 1e-4f) << frames << " frames";
    EXPECT_GT(tool->lineLength, 0.5f - 1e-4f) << frames << " frames";
    const GameObject* s = stroke("Drawing0");
    ASSERT_NE(s, nullptr) << frames;
    const auto& line = s->getComponent<LineRenderer>()->points;
    float shown = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) shown += distance(line[i - 1], line[i]);
    EXPECT_LE(shown, 0.6f + 1e-4f) << frames << " frames";
  }
}

TEST_F(DrawingTest, TheReleaseFrameAddsOnlyTheReleasePointAndPaysNothing) {
  start(3, 100.0f);
  press({-1.0f, 1.0f});
  for (int i = 1; i <= 10; ++i) hold({-1.0f + 0.15f * i, 1.0f});
  for (int i = 0; i < 6; ++i) hold({0.5f, 1.0f});
  // The release comes half a unit further on: far enough for a point of its own.
  const size_t points = tool->newVerticies.size();
  const float ink = record().PencilRemnants;
  release({1.0f, 1.0f});
  EXPECT_FLOAT_EQ(record().PencilRemnants, ink) << "the release frame paid ink";
  ASSERT_NE(stroke("Drawing0"), nullptr);
  EXPECT_EQ(tool->newVerticies.size(), points + 1) << "one release point, once";
  const auto& v = tool->newVerticies;
  EXPECT_FALSE(v[v.size() - 1] == v[v.size() - 2]) << "the release point came twice";
  // The shape is what was drawn while held.
  EXPECT_EQ(stroke("Drawing0")->getComponent<LineRenderer>()->points.size(), points);
}

}  // namespace
}  // namespace wick::testing
