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

std::string piece(const std::string& fields) {
  return R"({"pieces": [{)" + fields + "}]}";
}
const std::string kBox = R"("shape": "box", "size": [1, 0.2], "at": [0, 0])";

TEST(LevelLoader, MalformedFilesNameTheFileAndTheField) {
  struct Case {
    std::string text;
    std::string error;
  };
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
  };
  for (const Case& c : cases) {
    std::string error;
    const auto level = parseLevel(c.text, "level_07.json", 7, &error);
    EXPECT_FALSE(level) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    EXPECT_EQ(error.rfind("level_07.json: ", 0), 0u) << "got: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "got: " << error;
  }
}

TEST(LevelLoader, MissingFileSaysSo) {
  std::string error;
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
    EXPECT_TRUE(data) << error;
    if (data) {
      EXPECT_FALSE(data->pieces.empty()) << path;
    }
    ++files;
  }
  EXPECT_GE(files, 3);
}

TEST_F(LevelTest, EachKindIsBuiltWithItsBodyShapeAndBehaviour) {
  loadEmptyField();
  const auto made = addPieces(R"({"pieces": [
    {"name": "G", "kind": "glass", "shape": "box", "size": [1, 0.2], "at": [0, 1], "rotation": 90},
    {"name": "S", "shape": "circle", "radius": 0.3, "at": [1, 1], "material": "ice"},
    {"name": "L", "kind": "loose", "shape": "polygon", "points": [[0, 0], [0, 0.5], [0.5, 0]],
     "at": [-1, 1]},
    {"name": "H", "kind": "hinged", "shape": "box", "size": [0.2, 1], "at": [2, 0], "pin": [2, 0.5]},
    {"name": "E", "kind": "engine", "shape": "box", "size": [0.8, 0.2], "at": [0, -1],
     "rotation": 10, "keyframes": [{"t": 0}, {"t": 2, "move": [1, 0.5], "turn": 45}]}]})");
  ASSERT_EQ(made.size(), 5u);
  auto body = [](GameObject* o) { return o->getComponent<RigidBody>()->bodyType(); };

  GameObject* g = made[0];
  EXPECT_EQ(g->tag, "Glass");
  EXPECT_EQ(g->layer(), engine.layerIndex("Glass"));
  EXPECT_EQ(body(g), BodyType::Static);
  EXPECT_NEAR(g->rotation(), kPi / 2.0f, 1e-5f);
  ASSERT_TRUE(g->getComponent<BreakablePiece>());
  EXPECT_EQ(g->getComponent<BreakablePiece>()->outline.size(), 4u);
  EXPECT_TRUE(g->getComponent<PolygonCollider>());
  EXPECT_EQ(g->getComponent<ShapeRenderer>()->texture, "Glass");

  GameObject* s = made[1];
  EXPECT_TRUE(s->getComponent<CircleCollider>());
  EXPECT_FALSE(s->getComponent<BreakablePiece>());
  EXPECT_NEAR(s->getComponent<Collider>()->material().friction, 0.02f, 1e-6f);
  EXPECT_EQ(s->getComponent<ShapeRenderer>()->texture, "Solid");
  EXPECT_TRUE(s->getComponent<ShapeRenderer>()->polygon.empty());

  EXPECT_EQ(body(made[2]), BodyType::Dynamic);
  // Clockwise outlines are turned counter-clockwise.
  EXPECT_GT(outlineArea(made[2]->getComponent<PolygonCollider>()->path()), 0.0f);

  GameObject* h = made[3];
  EXPECT_EQ(body(h), BodyType::Dynamic);
  auto* hb = h->getComponent<RigidBody>();
  EXPECT_TRUE(hb->freezeX() && hb->freezeY() && hb->freezeRotation());
  EXPECT_TRUE(h->getComponent<GlassHinge>());
  ASSERT_TRUE(h->getComponent<TargetJoint>());
  EXPECT_EQ(h->getComponent<TargetJoint>()->target(), (Vec2{2, 0.5f}));
  EXPECT_TRUE(engine.find("HHinge"));

  GameObject* e = made[4];
  EXPECT_EQ(body(e), BodyType::Kinematic);
  EXPECT_EQ(e->layer(), engine.layerIndex("Engine"));
  EXPECT_TRUE(e->getComponent<EngineCylinder>());
  auto* anim = e->getComponent<Animator>();
  ASSERT_TRUE(anim);
  ASSERT_EQ(anim->keyframes.size(), 2u);
  EXPECT_EQ(anim->keyframes[1].position, (Vec2{1, -0.5f}));
  EXPECT_NEAR(anim->keyframes[1].rotation, 55.0f * kDegToRad, 1e-5f);
  EXPECT_TRUE(anim->pingPong);
}

TEST_F(LevelTest, AMalformedLevelFileLogsOneLineAndBuildsNothing) {
  loadEmptyField();
  const auto dir = saveDir() / "assets";
  std::filesystem::create_directories(dir / "levels");
  std::ofstream(dir / "levels" / "level_03.json") << R"({"pieces": [{"shape": "box"}]})";
  GameObject& element = engine.createObject("Element");
  ::setenv("WICK_ASSETS", dir.string().c_str(), 1);
  const bool read = loadLevelInto(engine, element, 3);
  ::unsetenv("WICK_ASSETS");
  EXPECT_FALSE(read);
  EXPECT_TRUE(element.children().empty());
  EXPECT_TRUE(engine.log().contains("level_03.json: pieces[0].size: is missing"));
}

}  // namespace
}  // namespace wick::testing
