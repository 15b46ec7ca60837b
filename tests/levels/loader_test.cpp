// Level files: every malformed file gets one line naming the file and the field,
// the shipped files read cleanly, and each kind of piece is built as it should be.

#include <fstream>

#include "level/breaker_bomb.h"
#include "level/fracture.h"
#include "level/mechanisms.h"
#include "level_fixture.h"
#include "platform/engine/components.h"

namespace wick::testing {
namespace {

// Takes the fields of one piece without their braces, since both the braces and the list are added
// here. The piece is the only one in the list, so the errors it causes are named pieces[0].
std::string piece(const std::string& fields) {
  return R"({"pieces": [{)" + fields + "}]}";
}
// Valid as it stands, so whatever a case appends is the only thing wrong with it. The appended
// text has to begin with a comma.
const std::string kBox = R"("shape": "box", "size": [1, 0.2], "at": [0, 0])";

TEST(LevelLoader, MalformedFilesNameTheFileAndTheField) {
  struct Case {
    std::string text;
    // Only a part of the expected line, so a case can leave out the file name or the tail of a
    // long list of choices.
    std::string error;
  };
  // Some cases also fix which problem is reported first. The second piece that is only {"shape":
  // "box"} lacks both size and at, and size is named. Level 81 is read as the file of level 7, yet
  // the range is reported and not the mismatch. 1e40 is too large for a float and must be caught
  // as out of range, and two keyframes both at t 1 show that times must strictly rise.
  const Case cases[] = {
      {"{", "level_07.json: not valid JSON at byte"},
      {"[]", "level_07.json: must hold an object"},
      {R"({"pieces": 3})", "level_07.json: pieces: must be a list"},
      {R"({"title": "x"})", "level_07.json: pieces: is missing"},
      {R"({"version": 2, "pieces": []})", "version: must be 1"},
      {R"({"level": 8, "pieces": []})", "level: says 8 in the file of level 7"},
      {R"({"pieces": [], "peices": []})", "peices: is not a field of a level"},
      {R"({"pieces": [7]})", "pieces[0]: must be an object"},
      {piece(R"("at": [0, 0])"), "pieces[0].shape: is missing"},
      {piece(R"("shape": "star", "at": [0, 0])"),
       "pieces[0].shape: must be box, polygon or circle"},
      {piece(R"("shape": "box", "at": [0, 0])"), "pieces[0].size: is missing"},
      {piece(R"("shape": "box", "size": [1], "at": [0, 0])"),
       "pieces[0].size: must be two numbers"},
      {piece(R"("shape": "box", "size": [0, 1], "at": [0, 0])"),
       "pieces[0].size[0]: must be from 0.02 to 30"},
      {piece(R"("shape": "box", "size": [1, 1e40], "at": [0, 0])"),
       "pieces[0].size[1]: must be from"},
      {piece(R"("shape": "box", "size": [1, 1])"), "pieces[0].at: is missing"},
      {piece(R"("shape": "box", "size": [1, 1], "at": [0, "up"])"),
       "pieces[0].at[1]: must be a number"},
      {piece(kBox + R"(, "radius": 1)"), "pieces[0].radius: belongs to a circle"},
      {piece(kBox + R"(, "rotaton": 10)"), "pieces[0].rotaton: is not a field of pieces[0]"},
      {piece(kBox + R"(, "rotation": "10")"), "pieces[0].rotation: must be a number"},
      {piece(kBox + R"(, "kind": "lava")"), "pieces[0].kind: must be solid, glass"},
      {piece(kBox + R"(, "body": "floating")"), "pieces[0].body: must be static, dynamic"},
      {piece(kBox + R"(, "kind": "hinged", "body": "static")"), "a hinged pane is always dynamic"},
      {piece(kBox + R"(, "material": "cheese")"), "pieces[0].material: must be glass, wood"},
      {piece(kBox + R"(, "density": -1)"), "pieces[0].density: must be from 0 to 1000"},
      {piece(kBox + R"(, "breakable": "yes")"), "pieces[0].breakable: must be true or false"},
      {piece(kBox + R"(, "pin": [0, 0])"), "pieces[0].pin: only a hinged pane has a pin"},
      {piece(kBox + R"(, "keyframes": [])"), "pieces[0].keyframes: only an engine part"},
      {piece(kBox + R"(, "kind": "engine")"), "pieces[0].keyframes: is missing"},
      {piece(kBox + R"(, "kind": "engine", "keyframes": [{"t": 0}])"),
       "pieces[0].keyframes: must be a list of 2 to 64"},
      {piece(kBox + R"(, "kind": "engine", "keyframes": [{"t": 1}, {"t": 1}])"),
       "pieces[0].keyframes[1].t: must come after"},
      {piece(kBox + R"(, "kind": "engine", "keyframes": [{"t": 0}, {"t": 1, "spin": 3}])"),
       "pieces[0].keyframes[1].spin: is not a field"},
      {piece(R"("shape": "polygon", "points": [[0, 0], [1, 1]], "at": [0, 0])"),
       "pieces[0].points: must be a list of 3"},
      {piece(R"("shape": "polygon", "points": [[0, 0], [1, 1], [2, 2]], "at": [0, 0])"),
       "pieces[0].points: encloses no area"},
      {piece(R"("shape": "polygon", "points": [[0, 0], [1, 0], [1]], "at": [0, 0])"),
       "pieces[0].points[2]: must be two numbers"},
      {piece(R"("shape": "circle", "at": [0, 0])"), "pieces[0].radius: is missing"},
      {R"({"pieces": [{"shape": "circle", "radius": 0.2, "at": [0, 0]}, {"shape": "box"}]})",
       "pieces[1].size: is missing"},
      {R"({"level": 81, "pieces": []})", "level: must be a whole number from 1 to 80"},
      // The sections beside the pieces.
      {R"({"fireBall": 3, "pieces": []})", "level_07.json: fireBall: must be an object"},
      {R"({"fireBall": {"at": [0]}, "pieces": []})", "fireBall.at: must be two numbers"},
      {R"({"fireBall": {"mass": 0}, "pieces": []})", "fireBall.mass: must be from 0.01 to 10000"},
      {R"({"fireBall": {"torque": "left"}, "pieces": []})", "fireBall.torque: must be a number"},
      {R"({"fireBall": {"spin": 1}, "pieces": []})", "fireBall.spin: is not a field of fireBall"},
      {R"({"candle": {"at": [0, "low"]}, "pieces": []})", "candle.at[1]: must be a number"},
      {R"({"candle": {"at": [0, 99]}, "pieces": []})", "candle.at[1]: must be from -50 to 50"},
      {R"({"engineSwitch": {"shown": true}, "pieces": []})", "engineSwitch.at: is missing"},
      {R"({"engineSwitch": {"at": [0, 0], "shown": "yes"}, "pieces": []})",
       "engineSwitch.shown: must be true or false"},
      {R"({"engineSwitch": {"at": [0, 0], "engineOn": 1}, "pieces": []})",
       "engineSwitch.engineOn: must be true or false"},
      {R"({"engineSwitch": {"at": [0, 5000]}, "pieces": []})",
       "engineSwitch.at[1]: must be from -1000 to 1000"},
      {R"({"tools": {"breaker": 1.5}, "pieces": []})",
       "tools.breaker: must be a whole number from 0 to 99"},
      {R"({"tools": {"timerBombs": -1}, "pieces": []})",
       "tools.timerBombs: must be a whole number from 0 to 99"},
      {R"({"tools": {"ink": 5000}, "pieces": []})",
       "tools.ink: must be a whole number from 0 to 1000"},
      {R"({"tools": {"pencil": 10}, "pieces": []})", "tools.pencil: is not a field of tools"},
      {R"({"bomb": {"fuse": 0}, "pieces": []})", "bomb.fuse: must be from 0.1 to 3600"},
      {R"({"bomb": {"mass": "heavy"}, "pieces": []})", "bomb.mass: must be a number"},
      {R"({"bomb": {"countdown": "5Sec"}, "pieces": []})",
       "bomb.countdown: must be \"3Sec\" or \"8Sec\""},
      {R"({"pencil": {"massFactor": 11}, "pieces": []})",
       "pencil.massFactor: must be from 0 to 10"},
      {R"({"pencil": [], "pieces": []})", "pencil: must be an object"},
      {R"({"title": "two\nlines", "pieces": []})", "title: must be one line"},
      {R"({"hint": 7, "pieces": []})", "hint: must be a string"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The 7 matches the file name given, and the case that says level 8 needs it to be a mismatch.
    const auto level = parseLevel(c.text, "level_07.json", 7, &error);
    EXPECT_FALSE(level) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    // A search with rfind from position 0 can only match at the very start, so this checks that
    // the line begins with the file name.
    EXPECT_EQ(error.rfind("level_07.json: ", 0), 0u) << "got: " << error;
    // Holds for errors passed on from the JSON parser too, and for the title that itself contains
    // a line break.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "got: " << error;
  }
}

// The first text sets each section and the second almost none, so a value that is read but not
// stored shows up in the first half and a changed default in the second.
TEST(LevelLoader, SectionsTakeTheirValuesOrTheirDefaults) {
  std::string error;
  const auto full = parseLevel(R"({"level": 48, "title": "T", "hint": "H",
    "fireBall": {"at": [1.25, -0.45], "mass": 0.1, "torque": -10},
    "candle": {"at": [-1.26, -1.75]},
    "engineSwitch": {"at": [0, 500], "engineOn": true},
    "tools": {"breaker": 3, "timerBombs": 2, "ink": 60},
    "bomb": {"fuse": 88, "mass": 10, "countdown": "8Sec"},
    "pencil": {"massFactor": 2}, "pieces": []})",
                               "f", 48, &error);
  ASSERT_TRUE(full) << error;
  EXPECT_EQ(full->title, "T");
  EXPECT_EQ(full->hint, "H");
  EXPECT_EQ(full->fireBall.at, (Vec2{1.25f, -0.45f}));
  // Exact equality is meant: the decimal in the text must end up as the same float as the literal
  // 0.1f.
  EXPECT_EQ(full->fireBall.mass, 0.1f);
  EXPECT_EQ(full->fireBall.torque, -10.0f);
  EXPECT_EQ(full->candle.at, (Vec2{-1.26f, -1.75f}));
  EXPECT_EQ(full->engineSwitch.show, SwitchShow::Shown);  // shown unless it says not
  EXPECT_EQ(full->engineSwitch.at, (Vec2{0, 500}));
  EXPECT_TRUE(full->engineSwitch.engineOn);
  EXPECT_EQ(full->tools.breaker, 3);
  EXPECT_EQ(full->tools.timerBombs, 2);
  EXPECT_EQ(full->tools.ink, 60);
  EXPECT_EQ(full->bomb.fuse, 88.0f);
  EXPECT_EQ(full->bomb.mass, 10.0f);
  EXPECT_EQ(full->bomb.countdown, "8Sec");
  EXPECT_EQ(full->pencil.massFactor, 2.0f);

  // The fire ball section is there but gives only a mass, which shows that defaults are filled in
  // field by field and not just for a whole missing section. The number 0 ties the text to no
  // level, and level stays 0.
  const auto bare = parseLevel(R"({"engineSwitch": {"at": [4, 5], "shown": false},
                                   "fireBall": {"mass": 1}, "pieces": []})",
                               "f", 0, &error);
  ASSERT_TRUE(bare) << error;
  // The places are compared with a fresh LevelData, so moving a default place does not break this
  // test. The bomb and pencil defaults are written out as numbers below, and changing those does.
  const LevelData defaults;
  EXPECT_EQ(bare->level, 0);
  EXPECT_EQ(bare->fireBall.at, defaults.fireBall.at);
  EXPECT_EQ(bare->fireBall.mass, 1.0f);
  EXPECT_EQ(bare->fireBall.torque, 0.0f);
  EXPECT_EQ(bare->candle.at, defaults.candle.at);
  EXPECT_EQ(bare->engineSwitch.show, SwitchShow::Hidden);
  EXPECT_FALSE(bare->engineSwitch.engineOn);
  // The sum can stand for three separate checks because the loader refuses negative counts, so it
  // is 0 only if each of them is.
  EXPECT_EQ(bare->tools.breaker + bare->tools.timerBombs + bare->tools.ink, 0);
  EXPECT_EQ(bare->bomb.fuse, 3.0f);
  EXPECT_EQ(bare->bomb.mass, 30.0f);
  EXPECT_EQ(bare->bomb.countdown, "");
  EXPECT_EQ(bare->pencil.massFactor, 10.0f);
}

TEST(LevelLoader, MissingFileSaysSo) {
  std::string error;
  // A file that cannot be opened fails in the same way as a malformed one: no level is returned,
  // and the one error line starts with the path as it was given.
  EXPECT_FALSE(loadLevelFile("/nonexistent/level_99.json", 99, &error));
  EXPECT_EQ(error, "/nonexistent/level_99.json: cannot be read");
}

TEST(LevelLoader, EveryShippedLevelReads) {
  int files = 0;
  for (int level = 1; level <= 80; ++level) {
    const auto path = levelFilePath(level);
    if (!std::filesystem::exists(path)) continue;
    std::string error;
    const auto data = loadLevelFile(path, level, &error);
    // EXPECT and the test of data below let the loop go on after a bad file, so the later ones are
    // still read.
    EXPECT_TRUE(data) << error;
    if (data) {
      // An empty list of pieces is valid to the loader, as the tests above use it, so a shipped
      // level without pieces has to be caught here.
      EXPECT_FALSE(data->pieces.empty()) << path;
    }
    ++files;
  }
  EXPECT_GE(files, 3);
}

TEST_F(LevelTest, EachKindIsBuiltWithItsBodyShapeAndBehaviour) {
  loadEmptyField();
  // One piece of each kind, with S leaving its kind out to get the default. The pieces come back
  // in the order of the text, which the indexes below rely on.
  const auto made = addPieces(R"({"pieces": [
    {"name": "G", "kind": "glass", "shape": "box", "size": [1, 0.2], "at": [0, 1], "rotation": 90},
    {"name": "S", "shape": "circle", "radius": 0.3, "at": [1, 1], "material": "ice"},
    {"name": "L", "kind": "loose", "shape": "polygon", "points": [[0, 0], [0, 0.5], [0.5, 0]],
     "at": [-1, 1]},
    {"name": "H", "kind": "hinged", "shape": "box", "size": [0.2, 1], "at": [2, 0], "pin": [2, 0.5]},
    {"name": "E", "kind": "engine", "shape": "box", "size": [0.8, 0.2], "at": [0, -1],
     "rotation": 10, "keyframes": [{"t": 0}, {"t": 2, "move": [1, 0.5], "turn": 45}]}]})");
  ASSERT_EQ(made.size(), 5u);
  // Reads the body without a null check, so a piece passed to it must have been built with a
  // RigidBody.
  auto body = [](GameObject* o) { return o->getComponent<RigidBody>()->bodyType(); };

  GameObject* g = made[0];
  EXPECT_EQ(g->tag, "Glass");
  EXPECT_EQ(g->layer(), engine.layerIndex("Glass"));
  EXPECT_EQ(body(g), BodyType::Static);
  // Level files give degrees and objects hold radians: 90 becomes pi / 2.
  EXPECT_NEAR(g->rotation(), kPi / 2.0f, 1e-5f);
  ASSERT_TRUE(g->getComponent<BreakablePiece>());
  // A box is turned into an outline of its four corners, which is why the collider below is a
  // polygon and not a box.
  EXPECT_EQ(g->getComponent<BreakablePiece>()->outline.size(), 4u);
  EXPECT_TRUE(g->getComponent<PolygonCollider>());
  EXPECT_EQ(g->getComponent<ShapeRenderer>()->texture, "Glass");

  GameObject* s = made[1];
  EXPECT_TRUE(s->getComponent<CircleCollider>());
  // Only S is checked to have no BreakablePiece: a piece without a kind is solid, whatever its
  // material.
  EXPECT_FALSE(s->getComponent<BreakablePiece>());
  EXPECT_NEAR(s->getComponent<Collider>()->material().friction, 0.02f, 1e-6f);
  EXPECT_EQ(s->getComponent<ShapeRenderer>()->texture, "Solid");
  // A circle keeps no outline in its renderer, unlike the corners a box is given.
  EXPECT_TRUE(s->getComponent<ShapeRenderer>()->polygon.empty());

  EXPECT_EQ(body(made[2]), BodyType::Dynamic);
  // Clockwise outlines are turned counter-clockwise.
  EXPECT_GT(signedArea(made[2]->getComponent<PolygonCollider>()->path()), 0.0f);

  GameObject* h = made[3];
  EXPECT_EQ(body(h), BodyType::Dynamic);
  auto* hb = h->getComponent<RigidBody>();
  // The pane is dynamic but starts with both axes and its rotation frozen, so it does not move as
  // built.
  EXPECT_TRUE(hb->freezeX() && hb->freezeY() && hb->freezeRotation());
  EXPECT_TRUE(h->getComponent<GlassHinge>());
  ASSERT_TRUE(h->getComponent<TargetJoint>());
  // The pin is a point in the same coordinates as "at", not an offset from the piece. H is centred
  // on (2, 0) and 1 high, so (2, 0.5) is the middle of its top edge.
  EXPECT_EQ(h->getComponent<TargetJoint>()->target(), (Vec2{2, 0.5f}));
  // The hinge is an object of its own, named after the piece with "Hinge" added, so H gives
  // HHinge.
  EXPECT_TRUE(engine.find("HHinge"));

  GameObject* e = made[4];
  EXPECT_EQ(body(e), BodyType::Kinematic);
  EXPECT_EQ(e->layer(), engine.layerIndex("Engine"));
  EXPECT_TRUE(e->getComponent<EngineCylinder>());
  auto* anim = e->getComponent<Animator>();
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->keyframes.size(), 2u);
  // A keyframe's move is added to the piece's own place: [0, -1] plus [1, 0.5] gives (1, -0.5).
  // The animator therefore holds final places, not offsets.
  EXPECT_EQ(anim->keyframes[1].position, (Vec2{1, -0.5f}));
  // The turn is added to the starting rotation in the same way, 10 + 45 = 55 degrees, and then
  // converted to radians.
  EXPECT_NEAR(anim->keyframes[1].rotation, 55.0f * kDegToRad, 1e-5f);
  // Set by the builder for an engine part, as the text has no field that asks for it.
  EXPECT_TRUE(anim->pingPong);
}

}  // namespace
}  // namespace wick::testing
