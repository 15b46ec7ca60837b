// Level blocks: which container and element a level shows, the fixed places, the
// allotment written at scene start, and the engine state levels start with.

#include "level/level_layout.h"
#include "level_fixture.h"
#include "platform/ui/widgets.h"

namespace wick::testing {
namespace {

TEST(LevelBlocks, BlockAndElementOfALevel) {
  struct Case {
    int level, block, element;
  };
  const Case cases[] = {{1, 1, 1},     {20, 1, 20}, {21, 2, 1},  {40, 2, 20},
                        {41, 3, 1},    {61, 4, 1},  {80, 4, 20}, {81, 5, 1},
                        {200, 10, 20}, {0, 0, 0},   {201, 0, 0}, {-20, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(blockOfLevel(c.level), c.block) << "level " << c.level;
    EXPECT_EQ(elementOfLevel(c.level), c.element) << "level " << c.level;
  }
}

TEST(LevelBlocks, PlacesOfTheLevels) {
  struct Case {
    int level;
    Vec2 fireBall, candle;
    SwitchShow show;
    Vec2 switchAt;
    bool engineOn;
  };
  const Case cases[] = {
      {1, {0, 1.15f}, {0, -0.5f}, SwitchShow::None, {}, false},
      {13, {0, 3}, {0, -3}, SwitchShow::None, {}, false},
      {14, {0, 3}, {0, -3}, SwitchShow::None, {}, false},
      {47, {0.5f, -0.15f}, {2, -2.5f}, SwitchShow::Hidden, {0, 500}, false},
      {48, {1.25f, -0.45f}, {-1.26f, -1.75f}, SwitchShow::Shown, {0, 500}, true},
      {56, {-1, 3.88f}, {2.5f, 2.3f}, SwitchShow::Hidden, {400, 200}, false},
      // The fourth block repeats the third, with three changes.
      {61, {2, 0}, {-2, 0}, SwitchShow::None, {}, false},
      {62, {0, -0.1f}, {1.5f, -0.15f}, SwitchShow::Shown, {-380, 510}, false},
      {68, {1.25f, -0.45f}, {-1.26f, -1.75f}, SwitchShow::Shown, {0, 500}, true},
      {71, {1, -2}, {0, 3.3f}, SwitchShow::None, {}, false},
      {80, {1.8f, 3.7f}, {-2.5f, -2}, SwitchShow::None, {}, false},
  };
  for (const Case& c : cases) {
    auto p = levelPlace(c.level);
    ASSERT_TRUE(p) << "level " << c.level;
    EXPECT_EQ(p->fireBall, c.fireBall) << "level " << c.level;
    EXPECT_EQ(p->candle, c.candle) << "level " << c.level;
    EXPECT_EQ(p->engineSwitch, c.show) << "level " << c.level;
    if (c.show != SwitchShow::None) {
      EXPECT_EQ(p->switchPosition, c.switchAt) << c.level;
    }
    EXPECT_EQ(p->engineOn, c.engineOn) << "level " << c.level;
  }
  EXPECT_FALSE(levelPlace(0));
  EXPECT_FALSE(levelPlace(81));
}

TEST(LevelBlocks, AllotmentRowIsChosenByIndex) {
  MenuItems table;
  table.dataArray.resize(8);
  table.dataArray[5] = {9, 2, 1, 60};  // its own level field says 9
  table.dataArray[7] = {7, 4, 0, 12};
  struct Case {
    int level;
    int breaker, bombs;
    float ink;
  };
  const Case cases[] = {{5, 2, 1, 60.0f}, {7, 4, 0, 12.0f}, {9, -1, -1, -1.0f}};
  for (const Case& c : cases) {
    _Singleton r;
    r.BreakerRemnants = -1;
    r.TimerBombRemnants = -1;
    r.PencilRemnants = -1.0f;
    applyAllotment(table, c.level, r);
    EXPECT_EQ(r.BreakerRemnants, c.breaker) << "level " << c.level;
    EXPECT_EQ(r.TimerBombRemnants, c.bombs) << "level " << c.level;
    EXPECT_EQ(r.PencilRemnants, c.ink) << "level " << c.level;
  }
}

class BlockScene : public LevelTest {
 protected:
  GameObject* block(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "LevelBlock%02d", k);
    return engine.findAny(name);
  }
  GameObject* element(int k, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Level%02d", i);
    return block(k)->child(name);
  }
};

TEST_F(BlockScene, OnlyTheCurrentBlockAndElementAreShown) {
  struct Case {
    int level, block, element;
  };
  for (const Case& c :
       {Case{20, 1, 20}, Case{21, 2, 1}, Case{48, 3, 8}, Case{61, 4, 1}, Case{kEmptyField, 5, 0}}) {
    load(c.level);
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(block(k)->activeSelf(), k == c.block) << "level " << c.level << " block " << k;
    if (c.block > 4) continue;  // no block behaviour: the container is empty
    for (int i = 1; i <= 20; ++i)
      EXPECT_EQ(element(c.block, i)->activeInHierarchy(), i == c.element)
          << "level " << c.level << " element " << i;
    EXPECT_EQ(engine.find("Candle")->position(), levelPlace(c.level)->candle) << c.level;
  }
}

TEST_F(BlockScene, RemnantsAreWrittenWholeFromTheTable) {
  for (int level : {1, 2, 11, 61}) {
    record().BreakerRemnants = 77;
    record().TimerBombRemnants = 77;
    record().PencilRemnants = 77.0f;
    load(level);
    const MenuItemsData* row = MenuItems::shared().row(level);
    ASSERT_TRUE(row) << level;
    EXPECT_EQ(record().BreakerRemnants, row->breaker) << "level " << level;
    EXPECT_EQ(record().TimerBombRemnants, row->timerbomb) << "level " << level;
    EXPECT_EQ(record().PencilRemnants, static_cast<float>(row->pencil)) << "level " << level;
  }
  // Beyond the layouts nothing is written.
  record().BreakerRemnants = 77;
  load(kEmptyField);
  EXPECT_EQ(record().BreakerRemnants, 77);
}

TEST_F(BlockScene, EngineStateAndSwitchAtLevelStart) {
  struct Case {
    int level;
    bool shown, running;
  };
  // The switches clear the state first and the layout sets it after them, so the
  // two "engine on" levels start running.
  for (const Case& c : {Case{41, true, false}, Case{47, false, false}, Case{48, true, true},
                        Case{68, true, true}, Case{1, false, false}}) {
    record().EngineSwitch = !c.running;
    load(c.level);
    frames(1);
    GameObject* sw = engine.findAny("EngineSwitch");
    GameObject* switches = engine.findAny("Switches");
    EXPECT_EQ(record().EngineSwitch, c.running) << "level " << c.level;
    EXPECT_EQ(sw->activeSelf(), c.shown) << "level " << c.level;
    EXPECT_EQ(switches->activeSelf(), c.shown) << "level " << c.level;
    EXPECT_EQ(sw->getComponent<SpriteWidget>()->sprite, c.running ? "Switch_In" : "Switch_Out")
        << "level " << c.level;
    if (auto p = levelPlace(c.level); p && p->engineSwitch != SwitchShow::None) {
      EXPECT_EQ(sw->localPosition(), p->switchPosition) << "level " << c.level;
      // "Switches" took over the button's place once.
      EXPECT_NEAR(switches->position().x, sw->position().x, 1e-3f) << "level " << c.level;
      EXPECT_NEAR(switches->position().y, sw->position().y, 1e-3f) << "level " << c.level;
    }
  }
}

}  // namespace
}  // namespace wick::testing
