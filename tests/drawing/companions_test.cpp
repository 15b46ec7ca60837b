// The pencil's companions and the rules that span strokes: the freeze while
// drawing, the lifetime from each stroke's own release, the length limit over a
// whole level, the guide triggers of the drawing lesson and the stage-2 reset;
// and how closely the pointer follows the finger.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing_fixture.h"

namespace wick::testing {
namespace {

// ---- Freeze while drawing ----

TEST_F(DrawingTest, FinishedStrokesHoldStillWhileTheNextIsDrawn) {
  for (const bool freezeOn : {true, false}) {
    start(3, 100.0f, [&](DrawingManager& d) { d.freezeWhileDrawing = freezeOn; });
    drag({-2.0f, 4.0f}, {-1.0f, 4.0f}, 15);
    idle(10);  // falling now
    GameObject* first = stroke("Drawing0");
    auto* rb = first->getComponent<RigidBody>();
    ASSERT_LT(rb->velocity().y, -0.5f);
    press({1.0f, 0.0f});
    const float heldAt = first->position().y;
    for (int i = 0; i < 20; ++i) hold({1.0f + 0.05f * i, 0.0f});
    if (freezeOn) {
      EXPECT_EQ(rb->bodyType(), BodyType::Static);
      EXPECT_FLOAT_EQ(first->position().y, heldAt);
    } else {
      EXPECT_EQ(rb->bodyType(), BodyType::Dynamic);
      EXPECT_LT(first->position().y, heldAt - 0.3f);
    }
    release({2.0f, 0.0f});
    idle(2);
    EXPECT_EQ(rb->bodyType(), BodyType::Dynamic);
    const float releasedAt = first->position().y;
    idle(10);
    EXPECT_LT(first->position().y, releasedAt - 0.05f) << "falls again after the release";
  }
}

TEST_F(DrawingTest, FixedPositionMakesStrokesStatic) {
  start(3, 100.0f, [](DrawingManager& d) { d.fixedPosition = true; });
  drag({-1.0f, 2.0f}, {1.0f, 2.0f}, 20);
  GameObject* body = stroke("Drawing0");
  const Vec2 at = body->position();
  idle(60);
  EXPECT_EQ(body->getComponent<RigidBody>()->bodyType(), BodyType::Static);
  EXPECT_EQ(body->getComponent<FreezeMoving>(), nullptr);
  EXPECT_EQ(body->position(), at);
}

// ---- Lifetime ----

// Frame (counted from `from`) at which the named stroke is gone, or -1.
int framesUntilGone(DrawingTest& t, const std::string& name, int limit) {
  for (int i = 1; i <= limit; ++i) {
    t.idle();
    if (!t.stroke(name)) return i;
  }
  return -1;
}

TEST_F(DrawingTest, LifetimeCountsFromEachStrokesOwnRelease) {
  start(3, 100.0f, [](DrawingManager& d) { d.lifeTime = 1.0f; });
  drag({-2.0f, 4.0f}, {-1.0f, 4.0f}, 10);  // "Drawing0" released now
  // "Drawing1" is drawn for a second and a half before its release.
  press({0.0f, 3.0f});
  int gone0 = -1;
  for (int i = 1; i <= 90; ++i) {
    hold({0.02f * i, 3.0f});
    if (gone0 < 0 && !stroke("Drawing0")) gone0 = i;
  }
  EXPECT_GE(gone0, 58);
  EXPECT_LE(gone0, 62);
  ASSERT_NE(stroke("Drawing1"), nullptr) << "counted from its creation";
  release({1.8f, 3.0f});
  const int gone1 = framesUntilGone(*this, "Drawing1", 120);
  EXPECT_GE(gone1, 58);
  EXPECT_LE(gone1, 62);
}

TEST_F(DrawingTest, PermanentOrTimelessStrokesStay) {
  struct Case {
    bool permanent;
    float life;
  };
  for (const Case c : {Case{true, 1.0f}, Case{false, 0.0f}, Case{false, -2.0f}}) {
    start(3, 100.0f, [&](DrawingManager& d) {
      d.isPermanent = c.permanent;
      d.lifeTime = c.life;
    });
    drag({-1.0f, 2.0f}, {1.0f, 2.0f}, 20);
    EXPECT_EQ(framesUntilGone(*this, "Drawing0", 180), -1)
        << "permanent " << c.permanent << " life " << c.life;
  }
}

// ---- Length limit over the whole level ----

TEST_F(DrawingTest, LengthLimitBoundsAllStrokesOfTheLevel) {
  start(3, 100.0f, [](DrawingManager& d) { d.lenghLimit = 1.0f; });
  drag({-2.0f, 3.0f}, {-1.4f, 3.0f}, 20);
  const float first = tool->lineLength;
  EXPECT_NEAR(first, 0.6f, 0.09f);
  drag({-1.0f, 1.0f}, {1.0f, 1.0f}, 40);
  EXPECT_GE(tool->lineLength, 1.0f);
  EXPECT_LT(tool->lineLength, 1.0f + 0.15f);  // the step that crosses the limit counts whole
  const float afterTwo = tool->lineLength;
  const float ink = record().PencilRemnants;
  drag({-1.0f, 0.0f}, {1.0f, 0.0f}, 40);  // nothing left: a bare start point, discarded
  EXPECT_FLOAT_EQ(tool->lineLength, afterTwo);
  EXPECT_FLOAT_EQ(record().PencilRemnants, ink);
  EXPECT_EQ(strokeCount(), 2);
}

// ---- Guide triggers and the stage-2 rule ----

TEST_F(DrawingTest, GuideTriggersFollowThePointer) {
  start();
  GameObject& g1 = engine.createObject("Collider1");
  GameObject& g3 = engine.createObject("Collider3");
  auto& guide1 = g1.addComponent<DrawGuideCollider>();
  auto& guide3 = g3.addComponent<DrawGuideCollider>();
  _Singleton& r = record();
  r.Draworders = {true, true, true};
  idle();  // first run clears the checkpoints
  EXPECT_EQ(r.Draworders, std::vector<bool>({false, false, false}));

  auto& tip = *pointer->getComponent<CircleCollider>();
  GameObject& other = addBlock(engine, "Stroke", {3.0f, 3.0f}, {0.2f, 0.2f});
  auto& otherCollider = *other.getComponent<BoxCollider>();

  guide1.onTriggerStay(otherCollider);  // something else in the guide, pointer outside
  EXPECT_FALSE(r.DrawOn);
  EXPECT_EQ(r.Draworders, std::vector<bool>({false, false, false}));
  guide1.onTriggerEnter(tip);
  EXPECT_TRUE(r.DrawOn);
  guide1.onTriggerStay(tip);
  guide3.onTriggerStay(otherCollider);  // DrawOn is set: the third checkpoint counts
  EXPECT_EQ(r.Draworders, std::vector<bool>({true, false, true}));
  guide1.onTriggerExit(otherCollider);  // only the pointer leaving counts
  EXPECT_TRUE(r.DrawOn);
  guide1.onTriggerExit(tip);
  EXPECT_FALSE(r.DrawOn);
  guide3.onTriggerStay(otherCollider);  // outside the guide: the checkpoints are lost
  EXPECT_EQ(r.Draworders, std::vector<bool>({false, false, false}));
}

TEST_F(DrawingTest, TheRealPointerSetsDrawOnInsideAGuideArea) {
  extraScene = [](Engine& e) {
    GameObject& g = e.createObject("Collider2");
    g.setLayer(e.layerIndex("Guide"));
    g.setPosition({0.0f, 1.0f});
    g.addComponent<BoxCollider>(Vec2{1.0f, 1.0f}).setTrigger(true);
    g.addComponent<DrawGuideCollider>();
  };
  start();
  _Singleton& r = record();
  press({-2.0f, 1.0f});
  for (int i = 1; i <= 40 && !r.DrawOn; ++i) hold({-2.0f + 0.05f * i, 1.0f});
  EXPECT_TRUE(r.DrawOn);
  for (int i = 0; i < 10; ++i) hold({0.0f, 1.0f});
  EXPECT_TRUE(r.DrawOn);
  EXPECT_TRUE(flagAt(r.Draworders, 1));
  for (int i = 1; i <= 40; ++i) hold({0.05f * i, 1.0f});
  EXPECT_FALSE(r.DrawOn);
  release({2.0f, 1.0f});
}

TEST_F(DrawingTest, StageTwoRemovesEveryStrokeUnlessTheGuideWasFollowed) {
  struct Case {
    const char* name;
    bool drawOn;
    std::vector<bool> orders;
    int stage;
    int stageAfter;
    bool reset;
  };
  const Case cases[] = {
      {"all checkpoints inside the guide", true, {true, true, true}, 2, 3, false},
      {"a checkpoint missed", true, {true, false, true}, 2, 2, true},
      {"released outside the guide", false, {true, true, true}, 2, 2, true},
      {"a pass at another stage", true, {true, true, true}, 4, 5, false},
      {"a miss at another stage", false, {false, false, false}, 1, 1, false},
  };
  for (const auto& c : cases) {
    start(21, 80.0f);
    drag({-2.0f, 3.0f}, {-1.0f, 3.0f}, 15);
    drag({1.0f, 3.0f}, {2.0f, 3.0f}, 15);
    ASSERT_EQ(strokeCount(), 2) << c.name;
    _Singleton& r = record();
    const float ink = r.PencilRemnants;
    r.DrawOn = c.drawOn;
    r.Draworders = c.orders;
    r.TutorialStage = c.stage;
    press({0.0f, 0.0f});
    release({0.0f, 0.0f});
    EXPECT_EQ(r.TutorialStage, c.stageAfter) << c.name;
    EXPECT_EQ(strokeCount(), c.reset ? 0 : 2) << c.name;
    EXPECT_FLOAT_EQ(r.PencilRemnants, c.reset ? 30.0f : ink) << c.name;
  }
}

TEST_F(DrawingTest, DuringALessonPointsAreTakenOnlyInsideTheGuide) {
  start(21, 100.0f);
  _Singleton& r = record();
  r.TutorialOn = true;
  r.DrawOn = false;
  press({-1.0f, 1.0f});
  for (int i = 1; i <= 10; ++i) hold({-1.0f + 0.1f * i, 1.0f});
  EXPECT_EQ(tool->newVerticies.size(), 1u);
  EXPECT_FLOAT_EQ(r.PencilRemnants, 100.0f);
  r.DrawOn = true;
  for (int i = 1; i <= 10; ++i) hold({0.1f * i, 1.0f});
  EXPECT_GT(tool->newVerticies.size(), 5u);
  EXPECT_LT(r.PencilRemnants, 95.0f);
  release({1.0f, 1.0f});
  r.TutorialOn = false;
}

// ---- The pointer follows the finger ----

// Lag and sideways wobble of the pointer behind a finger moving steadily to the
// right at `speed` units per second, in screen pixels at 1080 x 1920.
struct Tracking {
  float meanLag = 0.0f;
  float maxLag = 0.0f;
  float maxWobble = 0.0f;
  bool backwards = false;  // the pointer ever moved against the drag
};

Tracking track(DrawingTest& t, float speed) {
  Tracking out;
  t.idle(90);  // the last stroke falls out of the way first
  const Vec2 from{-2.5f, 1.0f};
  t.press(from);
  const float ppu = t.engine.camera().pixelsPerUnit();
  float lastX = t.pointer->position().x;
  int n = 0;
  for (int i = 1; i <= 150; ++i) {
    const Vec2 finger = from + Vec2{speed * kFrame * i, 0.0f};
    if (finger.x > 2.5f) break;
    t.hold(finger);
    const Vec2 p = t.pointer->position();
    if (p.x < lastX - 1e-6f) out.backwards = true;
    lastX = p.x;
    if (i < 20) continue;  // the start-up
    const float lag = (finger.x - p.x) * ppu;
    out.meanLag += lag;
    out.maxLag = std::max(out.maxLag, lag);
    out.maxWobble = std::max(out.maxWobble, std::fabs(p.y - finger.y) * ppu);
    ++n;
  }
  if (n > 0) out.meanLag /= static_cast<float>(n);
  t.release(t.pointer->position());
  return out;
}

TEST_F(DrawingTest, PointerTracksTheFingerClosely) {
  start();
  struct Case {
    float speed;
    float maxMeanLagPx;  // physics steps at 50 Hz under 60 Hz frames add up to a frame of lag
  };
  for (const Case c : {Case{0.5f, 4.0f}, Case{1.0f, 6.0f}, Case{3.0f, 16.0f}, Case{6.0f, 30.0f}}) {
    const Tracking tr = track(*this, c.speed);
    std::printf("pointer at %.1f units/s: mean lag %.1f px, max %.1f px, wobble %.2f px\n", c.speed,
                tr.meanLag, tr.maxLag, tr.maxWobble);
    EXPECT_LT(tr.meanLag, c.maxMeanLagPx) << c.speed;
    EXPECT_LT(tr.maxWobble, 0.5f) << c.speed;
    EXPECT_FALSE(tr.backwards) << c.speed << ": the pointer jittered backwards";
  }
  // A still finger: the pointer settles on it within a few frames.
  press({0.3f, 0.7f});
  hold({1.3f, 1.7f});
  for (int i = 0; i < 5; ++i) hold({1.3f, 1.7f});
  const float px = distance(pointer->position(), {1.3f, 1.7f}) * engine.camera().pixelsPerUnit();
  std::printf("pointer 5 frames after a 1.4 unit jump: %.2f px off\n", px);
  EXPECT_LT(px, 1.0f);
  release({1.3f, 1.7f});
}

}  // namespace
}  // namespace wick::testing
