// The pencil in the real level scene and through the game binary: a scripted
// drag of about three units leaves one body "Drawing0" that falls and collides,
// and costs about 30 ink.

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "drawing_fixture.h"
#include "platform/engine/input_script.h"

namespace wick::testing {
namespace {

// The drag of the demonstration: the pencil is selected at frame 5, then three
// units from left to right at y 2.5, a frame per 0.05 units.
std::string dragScript() {
  nlohmann::json events = nlohmann::json::array();
  events.push_back({{"frame", 5}, {"tap", "PencilButton"}});
  events.push_back({{"frame", 20}, {"touch", "down"}, {"world", {-1.5, 2.5}}});
  for (int i = 1; i <= 60; ++i) {
    events.push_back({{"frame", 20 + i}, {"touch", "move"}, {"world", {-1.5 + 0.05 * i, 2.5}}});
  }
  events.push_back({{"frame", 88}, {"touch", "up"}, {"world", {1.5, 2.5}}});
  return nlohmann::json({{"version", 1}, {"events", events}}).dump();
}

class LevelDrawingTest : public ::testing::Test, public GameSetup {
 protected:
  LevelDrawingTest() : GameSetup("wick-drawing") {}
};

TEST_F(LevelDrawingTest, AScriptedDragLeavesOneBodyThatFallsAndCollides) {
  _Singleton& r = _Singleton::Instance();
  r.currentLevel = 9;  // a pencil level without a lesson
  r.TutorialOn = false;
  engine.loadSceneNow(kLevelScene);
  // A level piece under the drag, whatever the level's own layout holds there.
  GameObject& shelf = engine.createObject("Shelf");
  shelf.setLayer(engine.layerIndex("Pieces"));
  shelf.setPosition({0.0f, 0.0f});
  shelf.addComponent<BoxCollider>(Vec2{4.0f, 0.3f});
  std::string error;
  auto script = InputScript::parse(dragScript(), "drag", &error);
  ASSERT_TRUE(script) << error;
  ScriptPlayer player(*script);
  float inkBefore = 0.0f;
  float highest = 0.0f;
  float lowest = 0.0f;
  float fastest = 0.0f;
  for (int frame = 0; frame < 400; ++frame) {
    if (frame == 19) {
      // The level blocks have written the allotment by now; make sure there is ink.
      if (r.PencilRemnants < 40.0f) r.PencilRemnants = 100.0f;
      inkBefore = r.PencilRemnants;
    }
    engine.runFrame(kFrame, player.inputFor(frame, engine, &error));
    ASSERT_TRUE(error.empty()) << error;
    if (frame == 89) {
      ASSERT_EQ(r.currentMenu, _Singleton::MenuSelect::Pencil);
      GameObject* body = engine.find("Drawing0");
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(engine.find("Drawing1"), nullptr);
      EXPECT_EQ(body->layer(), engine.layerIndex("Drawing"));
      EXPECT_EQ(body->tag, "DrawnObject");
      EXPECT_NEAR(inkBefore - r.PencilRemnants, 30.0f, 2.0f);
      highest = lowest = body->position().y;
    }
    if (frame > 89) {
      GameObject* body = engine.find("Drawing0");
      ASSERT_NE(body, nullptr);
      lowest = std::min(lowest, body->position().y);
      fastest = std::min(fastest, body->getComponent<RigidBody>()->velocity().y);
    }
  }
  GameObject* body = engine.find("Drawing0");
  const auto* rb = body->getComponent<RigidBody>();
  // It falls (onto whatever the level has below it, at worst the shelf)...
  EXPECT_LT(lowest, highest - 0.1f) << "it falls";
  EXPECT_LT(fastest, -0.5f);
  // ...and something stops it: free fall would have taken it 130 units down; the
  // shelf's top is 2.35 below the stroke's lower edge.
  EXPECT_GT(body->position().y, -2.35f) << "it collides";
  EXPECT_GT(rb->velocity().y, -1.0f);
  EXPECT_FALSE(body->getComponent<PolygonCollider>()->isTrigger());
}

std::string runBinary(const std::string& args) {
  const std::string cmd = std::string(WICK_BINARY) + " " + args + " 2>/dev/null";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

float inkOf(const std::string& summary) {
  const auto line = summary.substr(0, summary.find('\n'));
  return nlohmann::json::parse(line, nullptr, false).value("PencilRemnants", -1000.0f);
}

TEST_F(LevelDrawingTest, TheBinaryShowsTheInkSpentByTheDrag) {
  const auto script = dir.path() / "drag.json";
  std::ofstream(script) << dragScript();
  const std::string common =
      "--headless --level 9 --frames 200 --summary --save-dir " + (dir.path() / "s").string();
  // The same run with the pencil selected but no drag gives the level's own ink.
  const auto tapOnly = dir.path() / "tap.json";
  std::ofstream(tapOnly) << R"({"version": 1, "events": [{"frame": 5, "tap": "PencilButton"}]})";
  const float baseline = inkOf(runBinary(common + " --script " + tapOnly.string()));
  const float drawn = inkOf(runBinary(common + " --script " + script.string()));
  std::printf("binary: ink %.2f without the drag, %.2f after it\n", baseline, drawn);
  if (baseline < 31.0f) GTEST_SKIP() << "level 9 starts with " << baseline << " ink";
  EXPECT_NEAR(baseline - drawn, 30.0f, 2.0f);
}

}  // namespace
}  // namespace wick::testing
