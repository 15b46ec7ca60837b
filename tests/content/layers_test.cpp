// The game's one layer table: the names the scenes look up, the draw order, and who
// touches whom.

#include <gtest/gtest.h>

#include <string>

#include "content/content.h"
#include "platform/engine/engine.h"
#include "platform/physics/world.h"

namespace wick {
namespace {

// Checks the layer table that installGameLayers sets up, using a new Engine for each test because
// googletest builds a new fixture every time. Tests pass layer names to layer(), which turns them
// into indices; those then go to the engine for draw bands or, through touch(), to the physics
// world for collisions.
class GameLayers : public ::testing::Test {
 protected:
  GameLayers() { installGameLayers(engine); }
  int layer(const std::string& name) {
    const int i = engine.layerIndex(name);
    // The check is non-fatal, so a test carries on after a missing name and one run can report
    // several.
    EXPECT_GE(i, 0) << name;
    return i;
  }
  bool touch(const std::string& a, const std::string& b) {
    return engine.physics().layersCollide(layer(a), layer(b));
  }
  Engine engine;
};

TEST_F(GameLayers, EveryLayerTheGameUsesIsNamedAndObjectsStartOnDefault) {
  for (const char* name :
       {"Default", "Drawing", "OnDraw", "UI", "Pieces", "Fire", "Pointer", "Catch", "Guide",
        "Effects", "Bombs", "Glass", "Candle", "Engine", "Title"}) {
    layer(name);
  }
  EXPECT_EQ(layer("Default"), 0);
  EXPECT_EQ(engine.createObject("fresh").layer(), 0);
}

TEST_F(GameLayers, TheWorldDrawsBackToFront) {
  const char* order[] = {"Default", "Guide", "Pieces", "Glass",  "Candle",
                         "Drawing", "Bombs", "Fire",   "Effects"};
  for (size_t i = 1; i < std::size(order); ++i) {
    // Comparing neighbours is enough: less-than is transitive, so eight strict steps fix the order
    // of all nine layers.
    EXPECT_LT(engine.drawBand(layer(order[i - 1])), engine.drawBand(layer(order[i])))
        << order[i - 1] << " before " << order[i];
  }
}

TEST_F(GameLayers, WhoTouchesWhom) {
  struct Case {
    const char* a;
    const char* b;
    bool touch;
  } const cases[] = {
      {"Fire", "Pieces", true},    {"Fire", "Drawing", true},   {"Bombs", "Glass", true},
      {"Catch", "Fire", false},    {"Catch", "Catch", false},   {"UI", "Pieces", false},
      {"OnDraw", "OnDraw", false}, {"OnDraw", "Fire", false},   {"OnDraw", "Candle", false},
      {"OnDraw", "Pieces", true},  {"OnDraw", "Drawing", true}, {"OnDraw", "Guide", true},
      {"Guide", "Fire", false},    {"Guide", "Drawing", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(touch(c.a, c.b), c.touch) << c.a << " / " << c.b;
    // Asking in both orders catches a collision table filled on one side only.
    EXPECT_EQ(touch(c.b, c.a), c.touch) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace wick
