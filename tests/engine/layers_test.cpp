// Named layers: what the engine knows before the game names its own, renaming from index 0,
// and the draw order by name.

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "platform/engine/engine.h"

namespace wick {
namespace {

TEST(Layers, BeforeTheGameNamesThemOnlyDefaultAndUiExist) {
  Engine e;
  EXPECT_EQ(e.layerIndex("Default"), 0);
  EXPECT_EQ(e.layerIndex("UI"), 1);
  EXPECT_EQ(e.layerIndex("Fire"), -1);
  EXPECT_EQ(e.layerName(2), "Layer2");
  EXPECT_EQ(e.layerName(-1), "");
  EXPECT_EQ(e.layerName(Engine::kLayerCount), "");
  EXPECT_EQ(e.createObject("fresh").layer(), 0);
}

TEST(Layers, NamesRunFromIndexZeroAndTheDrawOrderPutsUnnamedLayersInFront) {
  Engine e;
  constexpr std::array<std::string_view, 4> names{"Default", "Back", "UI", "Front"};
  e.setLayerNames(names);
  EXPECT_EQ(e.layerIndex("Back"), 1);
  EXPECT_EQ(e.layerIndex("UI"), 2);
  EXPECT_EQ(e.layerName(4), "Layer4");
  // Until a draw order is given, layers draw in index order.
  EXPECT_LT(e.drawBand(0), e.drawBand(1));
  EXPECT_LT(e.drawBand(1), e.drawBand(3));

  constexpr std::array<std::string_view, 3> order{"Front", "Default", "Back"};
  e.setDrawOrder(order);
  EXPECT_EQ(e.drawBand(e.layerIndex("Front")), 0);
  EXPECT_EQ(e.drawBand(e.layerIndex("Default")), 1);
  EXPECT_EQ(e.drawBand(e.layerIndex("Back")), 2);
  // Left out of the order: in front of every named one, all in one band.
  EXPECT_EQ(e.drawBand(e.layerIndex("UI")), 3);
  EXPECT_EQ(e.drawBand(4), 3);
  EXPECT_GT(e.drawBand(-1), e.drawBand(e.layerIndex("Back")));
}

}  // namespace
}  // namespace wick
