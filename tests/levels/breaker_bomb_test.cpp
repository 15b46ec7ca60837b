// The breaker and the timer bomb through the level's tap handler: the conditions
// of both tools, the catch area, the fracture and its push, the bomb's timing and
// burst, the count of bombs on screen, the blast, and the pool doing all the work.

#include "level/breaker_bomb.h"

#include <cmath>

#include "level/fracture.h"
#include "level/level_controller.h"
#include "level_fixture.h"
#include "support/level_files.h"

namespace wick::testing {
namespace {

using Menu = _Singleton::MenuSelect;

// These points match the boxes in kField. The pane spans x -0.6 to 0.6 and y -1.15 to -0.85, the
// floor y -1.5 to -1.3, the frosted piece x 1.3 to 1.9 and y 0.15 to 0.45, and kEmpty lies in none
// of them. Move a piece and its point has to move too.
constexpr Vec2 kEmpty{-1.5f, 0.5f};
constexpr Vec2 kGlass{0.0f, -1.0f};
constexpr Vec2 kSolid{1.6f, -1.4f};
constexpr Vec2 kFrosted{1.6f, 0.3f};

// A pane on a floor, a breakable piece that is not glass, and open space above.
constexpr const char* kField = R"({"pieces": [
  {"name": "Pane", "kind": "glass", "shape": "box", "size": [1.2, 0.3], "at": [0, -1]},
  {"name": "Floor", "kind": "solid", "shape": "box", "size": [5, 0.2], "at": [0, -1.4]},
  {"name": "Frosted", "kind": "glass", "tag": "Frosted", "shape": "box", "size": [0.6, 0.3],
   "at": [1.6, 0.3]}]})";

// The table tests call setUpField again for each row, so a row starts from whole glass. The click
// and pool pointers belong to the loaded scene and are therefore looked up again after each load.
class ToolTest : public LevelTest {
 protected:
  void SetUp() override { setUpField(); }
  void setUpField() {
    loadEmptyField();
    addPieces(kField);
    frames(1);
    click = engine.find("ClickToExplode")->getComponent<ClickToExplode>();
    pool = ObjectPool::find(engine, "GamePool");
  }
  Vec2 buttonPoint() { return engine.findAny("EngineSwitchBlocker")->position(); }
  // A letter stands for a place because the button's position is known only once the scene is
  // loaded, too late for a constant table. A letter without its own case, 'e' included, gives
  // kEmpty.
  Vec2 point(char where) {
    switch (where) {
      case 'g':
        return kGlass;
      case 's':
        return kSolid;
      case 'f':
        return kFrosted;
      case 'b':
        return buttonPoint();
      default:
        return kEmpty;
    }
  }
  // This counts by tag, so the piece tagged "Frosted" is left out although its kind is glass. A
  // fresh field gives 1.
  size_t glassPieces() { return engine.findAllWithTag("Glass").size(); }
  // The lookup has to return the object while it is inactive as well, since the catch area test
  // reads activeSelf() on it when it is down.
  GameObject* catchArea() { return engine.findAny("ClickToExplodeCollider"); }

  ClickToExplode* click = nullptr;
  ObjectPool* pool = nullptr;
};

TEST_F(ToolTest, BreakerConditions) {
  struct Case {
    const char* what;
    Menu menu;
    int breakers;
    bool tutorial, clickedBefore;
    char pressAt, releaseAt;  // e empty, g glass, s solid, f frosted, b a button
    bool shatters;
  };
  const Case cases[] = {
      {"on glass", Menu::Breaker, 1, false, false, 'g', 'g', true},
      {"acts where released", Menu::Breaker, 2, false, false, 'e', 'g', true},
      {"none left", Menu::Breaker, 0, false, false, 'g', 'g', false},
      {"lesson holds the tools", Menu::Breaker, 2, true, false, 'g', 'g', false},
      {"bomb selected", Menu::TimerBomb, 2, false, false, 'g', 'g', false},
      {"pencil selected", Menu::Pencil, 2, false, false, 'g', 'g', false},
      {"nothing selected", Menu::none, 2, false, false, 'g', 'g', false},
      {"never pressed the field", Menu::Breaker, 2, false, false, 'b', 'g', false},
      {"catch area still up", Menu::Breaker, 2, false, true, 'b', 'g', false},
      {"solid piece", Menu::Breaker, 2, false, false, 's', 's', false},
      {"breakable but not glass", Menu::Breaker, 2, false, false, 'f', 'f', false},
      {"over nothing", Menu::Breaker, 2, false, false, 'e', 'e', false},
  };
  for (const Case& c : cases) {
    setUpField();
    _Singleton& r = record();
    r.currentMenu = c.menu;
    r.BreakerRemnants = c.breakers;
    // Bombs are in stock, so on the row with the bomb selected the zero bomb count comes from
    // releasing over glass, not from having nothing to drop.
    r.TimerBombRemnants = 2;
    r.TutorialOn = c.tutorial;
    // This separates two conditions. With the flag already true and the press on a button, the
    // field counts as clicked but nothing has taken the catch area down, and the release must
    // still break nothing.
    r.onGameClicked = c.clickedBefore;
    tap(point(c.pressAt), point(c.releaseAt));
    // One shattered pane is replaced by six shards, so the count goes from 1 to 6; an untouched
    // pane leaves it at 1.
    EXPECT_EQ(glassPieces(), c.shatters ? 6u : 1u) << c.what;
    EXPECT_EQ(r.BreakerRemnants, c.breakers - (c.shatters ? 1 : 0)) << c.what;
    EXPECT_EQ(activeNamed(engine, "WhiteFlash").size(), c.shatters ? 1u : 0u) << c.what;
    EXPECT_EQ(r.BombsInScreen, 0) << c.what;
    EXPECT_EQ(activeNamed(engine, "Frosted").size(), 1u) << c.what;
    EXPECT_TRUE(catchArea()->activeSelf()) << c.what;
  }
}

TEST_F(ToolTest, TimerBombConditions) {
  struct Case {
    const char* what;
    Menu menu;
    int bombs;
    bool tutorial, clickedMenu;
    char pressAt, releaseAt;
    bool drops;
  };
  const Case cases[] = {
      {"over empty space", Menu::TimerBomb, 2, false, false, 'e', 'e', true},
      {"over glass", Menu::TimerBomb, 2, false, false, 'e', 'g', false},
      {"over a solid", Menu::TimerBomb, 2, false, false, 'e', 's', false},
      {"a tool button was just hit", Menu::TimerBomb, 2, false, true, 'e', 'e', false},
      {"lesson holds the tools", Menu::TimerBomb, 2, true, false, 'e', 'e', false},
      {"none left", Menu::TimerBomb, 0, false, false, 'e', 'e', false},
      {"never pressed the field", Menu::TimerBomb, 2, false, false, 'b', 'e', false},
      {"breaker selected", Menu::Breaker, 2, false, false, 'e', 'e', false},
  };
  for (const Case& c : cases) {
    setUpField();
    _Singleton& r = record();
    r.currentMenu = c.menu;
    r.TimerBombRemnants = c.bombs;
    r.BreakerRemnants = 2;
    r.TutorialOn = c.tutorial;
    r.ClickedMenu = c.clickedMenu;
    // Earlier rows press the field, which sets this flag. It is cleared by hand so that the row
    // pressing a button really starts with an unclicked field.
    r.onGameClicked = false;
    r.BombsInScreen = 0;  // as the controller does for every attempt
    tap(point(c.pressAt), point(c.releaseAt));
    const auto bombs = activeNamed(engine, "TimerBomb");
    EXPECT_EQ(bombs.size(), c.drops ? 1u : 0u) << c.what;
    EXPECT_EQ(r.BombsInScreen, c.drops ? 1 : 0) << c.what;
    EXPECT_EQ(r.TimerBombRemnants, c.bombs - (c.drops ? 1 : 0)) << c.what;
    if (c.drops) {
      // Only x is compared, since the bomb's height may change once it has been dropped.
      EXPECT_NEAR(bombs[0]->position().x, kEmpty.x, 0.05f) << c.what;
      EXPECT_EQ(bombs[0]->rotation(), 0.0f) << c.what;
    }
    // The next row assigns this flag only after setUpField has loaded the scene and run a frame,
    // so it is cleared here to keep it out of that frame.
    r.ClickedMenu = false;
  }
}

// A bomb that would reach into a moving body is refused as a drop onto a piece is (the
// overlap alone would throw the two apart); beside it, touching it, or reaching into a
// body at rest, it is dropped.
TEST_F(ToolTest, ABombIsNotDroppedIntoAMovingBody) {
  struct Case {
    const char* what;
    const char* body;  // Ball rises at 1 unit/s, Block rests on the floor, Spinner turns in place
    float offset;      // release point left of the body's centre
    bool drops;
  };
  // The ball's radius is 0.25, the block's and the spinner's half width 0.2 and 0.3, the
  // bomb's radius 0.3: the release points below lie outside every body.
  const Case cases[] = {
      {"into the moving ball", "Ball", 0.3f, false},
      {"touching the moving ball", "Ball", 0.54f, true},
      {"just beside the moving ball", "Ball", 0.6f, true},
      {"far from the moving ball", "Ball", 2.0f, true},
      {"into the resting block", "Block", 0.25f, true},
      {"beside the resting block", "Block", 0.55f, true},
      {"into the turning block's sweep", "Spinner", 0.45f, false},
      {"clear of the turning block", "Spinner", 0.9f, true},
  };
  for (const Case& c : cases) {
    setUpField();
    addPieces(R"({"pieces": [
      {"name": "Ball", "kind": "loose", "shape": "circle", "radius": 0.25, "at": [0.9, 0.6]},
      {"name": "Block", "kind": "loose", "shape": "box", "size": [0.4, 0.4], "at": [-1.2, -1.09]},
      {"name": "Spinner", "kind": "loose", "shape": "box", "size": [0.6, 0.6], "at": [-0.4, 2.5]}]})");
    auto* ball = engine.find("Ball")->getComponent<RigidBody>();
    auto* spinner = engine.find("Spinner")->getComponent<RigidBody>();
    ball->setGravityScale(0.0f);
    spinner->setGravityScale(0.0f);
    frames(40);  // the block settles on the floor
    ball->setVelocity({0.0f, 1.0f});
    spinner->setAngularVelocity(3.0f);
    frames(2);
    _Singleton& r = record();
    r.currentMenu = Menu::TimerBomb;
    r.TimerBombRemnants = 2;
    r.BombsInScreen = 0;
    GameObject* body = engine.find(c.body);
    const uint32_t belowTheCatchArea = ~(1u << engine.layerIndex("Catch"));
    ASSERT_EQ(engine.physicsBridge().colliderAt(body->position() - Vec2{c.offset, 0.0f},
                                                belowTheCatchArea),
              nullptr)
        << c.what << ": the release point must lie outside the body";
    press(body->position() - Vec2{c.offset, 0.0f});
    // Released where the body is now: a moving one has gone on a little.
    release(body->position() - Vec2{c.offset, 0.0f});
    EXPECT_EQ(activeNamed(engine, "TimerBomb").size(), c.drops ? 1u : 0u) << c.what;
    EXPECT_EQ(r.TimerBombRemnants, c.drops ? 1 : 2) << c.what;
    EXPECT_EQ(r.BombsInScreen, c.drops ? 1 : 0) << c.what;
    EXPECT_TRUE(catchArea()->activeSelf()) << c.what;
  }
}

TEST_F(ToolTest, CatchAreaGoesDownOnAPressAndUpOnTheRelease) {
  _Singleton& r = record();
  r.currentMenu = Menu::Breaker;
  r.BreakerRemnants = 3;
  // A press on a button leaves the catch area up and the field unclicked.
  press(buttonPoint());
  EXPECT_TRUE(catchArea()->activeSelf());
  EXPECT_FALSE(r.onGameClicked);
  release(buttonPoint());
  // A press on the field takes it down until the release.
  press(kEmpty);
  EXPECT_FALSE(catchArea()->activeSelf());
  EXPECT_TRUE(r.onGameClicked);
  // Neither pressed nor released: the finger is held still for five frames, and holding must not
  // bring the catch area back.
  frames(5, touchAt(kEmpty, false, false));
  EXPECT_FALSE(catchArea()->activeSelf());
  release(kEmpty);
  EXPECT_TRUE(catchArea()->activeSelf());
  // Press and release in one frame: the press is handled first, then the release
  // shatters what lies behind the catch area.
  frames(1, touchAt(kGlass, true, true));
  EXPECT_EQ(glassPieces(), 6u);
  EXPECT_TRUE(catchArea()->activeSelf());
}

TEST_F(ToolTest, FractureCountBelowOneSwitchesTheHandlerOff) {
  click->FractureCount = 0;
  record().currentMenu = Menu::Breaker;
  record().BreakerRemnants = 3;
  tap(kGlass);
  // The flag stays false, so the handler ignores the press itself and does not merely skip the cut
  // on release.
  EXPECT_FALSE(record().onGameClicked);
  EXPECT_EQ(glassPieces(), 1u);
  EXPECT_EQ(record().BreakerRemnants, 3);
}

TEST_F(ToolTest, WithoutAnExplosionEffectGlassBreaksButCountsNothing) {
  click->ExplosionEffect = nullptr;
  record().currentMenu = Menu::Breaker;
  record().BreakerRemnants = 1;
  tap(kGlass);
  EXPECT_EQ(glassPieces(), 6u);
  // Spending a breaker is tied to the effect, not to the cut: the pane is in six pieces, yet the
  // one breaker is still there.
  EXPECT_EQ(record().BreakerRemnants, 1);
  EXPECT_TRUE(activeNamed(engine, "WhiteFlash").empty());
}

TEST_F(ToolTest, FragmentsFlyFromTheReleasePointAndBreakAgain) {
  _Singleton& r = record();
  r.currentMenu = Menu::Breaker;
  r.BreakerRemnants = 2;
  // The point is inside the pane but right of its middle, so the push is not symmetrical about the
  // pane's own centre.
  const Vec2 at{0.3f, -1.0f};
  tap(kEmpty, at);
  const auto shards = engine.findAllWithTag("Glass");
  ASSERT_EQ(shards.size(), 6u);
  for (GameObject* s : shards) {
    auto* bp = s->getComponent<BreakablePiece>();
    ASSERT_TRUE(bp);
    // The direction runs from the tap to the middle of the shard's shape, taken to world space,
    // because the object's position need not be the middle of its outline. A positive dot product
    // with the velocity then means the shard moves away from the tap.
    const Vec2 away = s->localToWorld(bp->shapeRect().center()) - at;
    // A shard centred on the tap itself gets next to no push.
    if (away.length() > 0.05f) {
      EXPECT_GT(s->getComponent<RigidBody>()->velocity().dot(away), 0.0f);
    }
    EXPECT_EQ(s->getComponent<RigidBody>()->bodyType(), BodyType::Dynamic);
  }
  const auto flash = activeNamed(engine, "WhiteFlash");
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_LT(distance(flash[0]->position(), at), 1e-4f);
  EXPECT_GE(flash[0]->rotation(), 0.0f);
  EXPECT_LT(flash[0]->rotation(), 2.0f * kPi);

  frames(90);  // the shards settle on the floor
  GameObject* biggest = nullptr;
  float best = 0.0f;
  for (GameObject* s : engine.findAllWithTag("Glass")) {
    // The absolute value makes the area independent of the direction in which the outline runs.
    const float a = std::fabs(signedArea(s->getComponent<BreakablePiece>()->outline));
    if (a > best) best = a, biggest = s;
  }
  ASSERT_TRUE(biggest);
  const auto& o = biggest->getComponent<BreakablePiece>()->outline;
  Vec2 c;
  for (Vec2 p : o) c += p;
  // The mean of the corners lies inside a convex outline, so the second tap is sure to land on the
  // shard wherever it came to rest.
  const Vec2 inside = biggest->localToWorld(c / static_cast<float>(o.size()));
  tap(kEmpty, inside);
  // One of the six shards is replaced by six new ones: 6 - 1 + 6 = 11.
  EXPECT_EQ(engine.findAllWithTag("Glass").size(), 11u);
  EXPECT_EQ(r.BreakerRemnants, 0);
  // No breakers left: a third tap does nothing.
  tap(kEmpty, engine.findAllWithTag("Glass")[0]->getComponent<Collider>()->worldCenter());
  EXPECT_EQ(engine.findAllWithTag("Glass").size(), 11u);
}

TEST_F(ToolTest, AfterWarmUpATapCreatesNoObject) {
  _Singleton& r = record();
  r.TimerBombRemnants = 3;
  r.BreakerRemnants = 2;
  r.currentMenu = Menu::TimerBomb;
  frames(90);  // the advertising banner fills in within the first second
  const uint64_t before = engine.objectsCreated();
  for (Vec2 at : {kEmpty, Vec2{-0.6f, 0.8f}, Vec2{1.2f, 1.2f}}) tap(kEmpty, at);
  EXPECT_EQ(r.BombsInScreen, 3);
  frames(200);  // all three go off: twelve impact effects at once
  EXPECT_EQ(activeNamed(engine, "ImpactEffect").size(), 12u);
  // Each blast's flash, smoke and sparks come from the pool as well.
  EXPECT_GE(activeNamed(engine, "Smoke").size(), 5u);
  frames(200);
  EXPECT_EQ(r.BombsInScreen, 0);
  EXPECT_TRUE(activeNamed(engine, "ImpactEffect").empty());
  EXPECT_EQ(engine.objectsCreated(), before);
  // A breaker tap makes the shards (copies of the pane) and nothing else.
  r.currentMenu = Menu::Breaker;
  tap(kEmpty, kGlass);
  EXPECT_EQ(engine.objectsCreated(), before + 6);
  EXPECT_EQ(activeNamed(engine, "Glint").size(), 4u) << "glints on four of the shards";
  EXPECT_EQ(activeNamed(engine, "GlassDust").size(), 6u);
  frames(70);
  EXPECT_TRUE(activeNamed(engine, "WhiteFlash").empty());
  EXPECT_TRUE(activeNamed(engine, "Glint").empty());
  EXPECT_TRUE(activeNamed(engine, "GlassDust").empty());
  EXPECT_EQ(pool->extraCopies(), 0);
}

TEST_F(ToolTest, ABlastFlashesSmokesSparksAndShakesTheWorldForAMoment) {
  _Singleton& r = record();
  r.TimerBombRemnants = 1;
  r.currentMenu = Menu::TimerBomb;
  tap(kEmpty);
  const Vec2 touch = engine.camera().screenToWorld({300.0f, 700.0f});
  int frame = 0;
  while (activeNamed(engine, "BlastFlash").empty() && frame++ < 400) frames(1);
  ASSERT_EQ(activeNamed(engine, "BlastFlash").size(), 1u);
  EXPECT_EQ(activeNamed(engine, "Smoke").size(), 5u);
  EXPECT_EQ(activeNamed(engine, "Spark").size(), 12u);
  float most = 0.0f;
  for (int i = 0; i < 6; ++i) {
    frames(1);
    most = std::max(most, engine.camera().shake.length());
  }
  EXPECT_GT(most, 0.03f);
  const Vec2 shaken = engine.camera().screenToWorld({300.0f, 700.0f});
  EXPECT_FLOAT_EQ(shaken.x, touch.x) << "a tap lands where it did before the shake";
  EXPECT_FLOAT_EQ(shaken.y, touch.y);
  frames(24);
  EXPECT_TRUE(engine.camera().shake == Vec2{});
  EXPECT_TRUE(activeNamed(engine, "BlastFlash").empty());
  frames(20);
  EXPECT_TRUE(activeNamed(engine, "Spark").empty());
  frames(50);
  EXPECT_TRUE(activeNamed(engine, "Smoke").empty());
}

TEST_F(ToolTest, TwoBombsOnScreenAndAReplayWithOneAlive) {
  _Singleton& r = record();
  r.currentMenu = Menu::TimerBomb;
  r.TimerBombRemnants = 3;
  tap(kEmpty);
  // The gap sets the fuses apart. After the next 160 frames the first bomb has had at least 188
  // frames, past its 180, and the second about 160; 30 more take the second past its time too.
  frames(28);
  tap(kEmpty + Vec2{0.5f, 0.0f});
  EXPECT_EQ(r.BombsInScreen, 2);
  frames(160);  // the first goes off 3 s after it was dropped, the second not yet
  EXPECT_EQ(r.BombsInScreen, 1);
  frames(30);
  EXPECT_EQ(r.BombsInScreen, 0);
  // A bomb alive while the level is reloaded is not counted off the new attempt.
  tap(kEmpty);
  EXPECT_EQ(r.BombsInScreen, 1);
  engine.find("GameSystems")->getComponent<GameSystems>()->replay();
  frames(2);
  // The count must be 0 and not -1, which it would be if the old bomb were still subtracted after
  // the reset.
  EXPECT_EQ(r.BombsInScreen, 0);
}

TEST_F(ToolTest, BombGoesOffOnTheFirstFrameAfterItsTimeAtItsFourPlaces) {
  struct Case {
    int level;
    float seconds, mass;
    const char* trigger;
  };
  // Levels 5 and 20 from their shipped files; 56 and 60 from files written here.
  LevelFiles files;
  for (const Case& c : {Case{5, 3, 30, ""}, Case{20, 8, 30, "8Sec"}, Case{56, 88, 10, "8Sec"},
                        Case{60, 8, 10, "8Sec"}}) {
    setUpField();
    if (c.level > 20) {
      files.play(R"({"level": )" + std::to_string(c.level) + R"(, "bomb": {"fuse": )" +
                 std::to_string(c.seconds) + R"(, "mass": )" + std::to_string(c.mass) +
                 R"(, "countdown": ")" + c.trigger + R"("}, "pieces": []})");
    }
    // The level has to be in the record before the bomb is taken: the label's trigger is checked
    // straight after take, with no frame in between.
    record().currentLevel = c.level;
    GameObject* bomb = pool->take("TimerBomb", {-1.5f, 2.0f}, 0.0f);
    ASSERT_TRUE(bomb);
    // Held in place and turned, to see that the offsets do not turn with it.
    auto* rb = bomb->getComponent<RigidBody>();
    rb->setBodyType(BodyType::Kinematic);
    bomb->setRotation(1.0f);
    auto* labelAnim = bomb->child("TimerBombLabel")->getComponent<Animator>();
    EXPECT_EQ(labelAnim->lastTrigger(), c.trigger) << "level " << c.level;
    const double start = engine.clock().time;
    int n = 0;
    // The cap keeps a bomb that fails to go off from hanging the run. The longest fuse here, 88 s,
    // needs about 5280 frames.
    while (bomb->activeSelf() && n < 10000) {
      frames(1);
      if (n == 0) {
        EXPECT_FLOAT_EQ(rb->mass(), c.mass) << "level " << c.level;
      }
      ++n;
    }
    const double lasted = engine.clock().time - start;
    // Half a frame below allows for rounding in the summed time, and a frame and a half above
    // allows for the burst waiting for a frame. For a 3 s fuse the range is about 2.992 to 3.025
    // s.
    EXPECT_GT(lasted, c.seconds - 0.5 / 60.0) << "level " << c.level;
    EXPECT_LE(lasted, c.seconds + 1.5 / 60.0) << "level " << c.level;
    const auto effects = activeNamed(engine, "ImpactEffect");
    ASSERT_EQ(effects.size(), 4u) << "level " << c.level;
    // The offsets are in world axes. The first puts an effect at (-1.2, 2.0); turned with the bomb
    // by 1 radian it would be near (-1.34, 2.25) and fail the match. The effects do take over the
    // bomb's rotation.
    const Vec2 offsets[] = {{0.3f, 0.0f}, {-0.3f, 0.0f}, {0.0f, 0.3f}, {0.0f, -0.5f}};
    for (Vec2 off : offsets) {
      const Vec2 want = Vec2{-1.5f, 2.0f} + off;
      bool found = false;
      for (GameObject* e : effects)
        found = found || (distance(e->position(), want) < 1e-4f && e->rotation() == 1.0f);
      EXPECT_TRUE(found) << "level " << c.level << " offset " << off.x << "," << off.y;
    }
    EXPECT_EQ(record().BombsInScreen, 0) << "level " << c.level;
  }
}

TEST_F(ToolTest, BlastPushesNearBodiesReleasesHingesAndLeavesGlassWhole) {
  // Without gravity the blast is what sets these bodies moving, so "Out" can be held to a speed of
  // exactly zero.
  engine.physics().setGravity({0.0f, 0.0f});
  addPieces(R"({"pieces": [
    {"name": "Near", "kind": "loose", "density": 300, "shape": "box", "size": [0.3, 0.3], "at": [-1.2, 1.5]},
    {"name": "Far", "kind": "loose", "density": 300, "shape": "box", "size": [0.3, 0.3], "at": [-0.3, 1.5]},
    {"name": "Out", "kind": "loose", "shape": "box", "size": [0.3, 0.3], "at": [1.0, 1.5]},
    {"name": "Feather", "kind": "loose", "density": 0.01, "shape": "circle", "radius": 0.1,
     "at": [-2.0, 1.0]},
    {"name": "HingeIn", "kind": "hinged", "shape": "box", "size": [0.2, 0.8], "at": [-2.0, 2.2]},
    {"name": "HingeOut", "kind": "hinged", "shape": "box", "size": [0.2, 0.8], "at": [1.5, 2.5]}]})");
  frames(1);
  const size_t glass = glassPieces();
  BlastWave blast;
  // Near, Far and Out lie at the blast's height, 0.4, 1.3 and 2.6 away, so the push runs along x.
  // Near and Far have equal size and density, which leaves distance as the reason for their
  // different speeds. HingeIn is about 0.8 away and HingeOut about 3.3.
  blastAt(engine, {-1.6f, 1.5f}, blast);
  auto v = [&](const char* n) { return engine.find(n)->getComponent<RigidBody>()->velocity(); };
  EXPECT_GT(v("Near").x, v("Far").x);
  EXPECT_GT(v("Far").x, 0.0f);
  EXPECT_EQ(v("Out").length(), 0.0f);
  EXPECT_LE(v("Feather").length(), blast.maxSpeedChange + 1e-3f);
  // The lower bound shows that the blast did reach the feather and that its speed was held by the
  // limit, not that it was missed.
  EXPECT_GT(v("Feather").length(), 0.5f * blast.maxSpeedChange);
  EXPECT_FALSE(engine.find("HingeIn")->getComponent<RigidBody>()->freezeX());
  EXPECT_TRUE(engine.find("HingeOut")->getComponent<RigidBody>()->freezeX());
  EXPECT_EQ(glassPieces(), glass);
}

TEST_F(ToolTest, ADroppedBombReleasesAHingedPaneBesideIt) {
  addPieces(R"({"pieces": [
    {"name": "Held", "kind": "hinged", "shape": "box", "size": [0.2, 0.8], "at": [-0.5, -0.7],
     "pin": [-0.5, -0.35]}]})");
  record().currentMenu = Menu::TimerBomb;
  record().TimerBombRemnants = 1;
  tap(Vec2{-1.2f, -0.9f});
  ASSERT_EQ(record().BombsInScreen, 1);
  auto* held = engine.find("Held")->getComponent<RigidBody>();
  // Just short of the 180 frames of a 3 s fuse, so the pane must still be held; the 20 frames that
  // follow take the bomb past its time.
  frames(170);
  EXPECT_TRUE(held->freezeX());
  frames(20);
  EXPECT_FALSE(held->freezeX());
  // It swings on its pin instead of falling away.
  frames(120);
  // The pin is 0.35 above the pane's centre, from -0.7 to -0.35, hence the local point (0, 0.35).
  // Two seconds after the release that point must still be within 0.1 of where the pin was.
  EXPECT_LT(distance(engine.find("Held")->localToWorld({0.0f, 0.35f}), {-0.5f, -0.35f}), 0.1f);
}

}  // namespace
}  // namespace wick::testing
