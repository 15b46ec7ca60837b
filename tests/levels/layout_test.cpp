// Level blocks: which container and element a level shows, the places and the
// allotment they take from the level's file at scene start, and the engine state
// levels start with.

#include "level/level_layout.h"
#include "level_fixture.h"
#include "platform/ui/widgets.h"
#include "support/level_files.h"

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
    Vec2 candle;
  };
  // Level 20 from its shipped file, 21, 48 and 61 from files written here.
  LevelFiles files;
  for (const Case& c :
       {Case{20, 1, 20, {-2, -3.16f}}, Case{21, 2, 1, {1.7f, -0.7f}},
        Case{48, 3, 8, {-1.26f, -1.75f}}, Case{61, 4, 1, {-2, 0}}, Case{kEmptyField, 5, 0, {}}}) {
    if (c.level > 20 && c.level <= 80) {
      files.play(R"({"level": )" + std::to_string(c.level) + R"(, "candle": {"at": [)" +
                 std::to_string(c.candle.x) + ", " + std::to_string(c.candle.y) +
                 R"(]}, "pieces": []})");
    }
    load(c.level);
    for (int k = 1; k <= 10; ++k)
      EXPECT_EQ(block(k)->activeSelf(), k == c.block) << "level " << c.level << " block " << k;
    if (c.block > 4) continue;  // no block behaviour: the container is empty
    for (int i = 1; i <= 20; ++i)
      EXPECT_EQ(element(c.block, i)->activeInHierarchy(), i == c.element)
          << "level " << c.level << " element " << i;
    EXPECT_EQ(engine.find("Candle")->position(), c.candle) << c.level;
  }
}

TEST_F(BlockScene, RemnantsAreWrittenWholeFromTheLevelFiles) {
  struct Case {
    int level, breaker, bombs;
    float ink;
  };
  LevelFiles files;
  files.play(R"({"level": 61, "tools": {"breaker": 3, "timerBombs": 1, "ink": 60}, "pieces": []})");
  // 1, 2 and 11 as their shipped files give them; 61 from the file written here.
  for (const Case& c :
       {Case{1, 2, 0, 0.0f}, Case{2, 2, 0, 0.0f}, Case{11, 2, 1, 0.0f}, Case{61, 3, 1, 60.0f}}) {
    record().BreakerRemnants = 77;
    record().TimerBombRemnants = 77;
    record().PencilRemnants = 77.0f;
    load(c.level);
    EXPECT_EQ(record().BreakerRemnants, c.breaker) << "level " << c.level;
    EXPECT_EQ(record().TimerBombRemnants, c.bombs) << "level " << c.level;
    EXPECT_EQ(record().PencilRemnants, c.ink) << "level " << c.level;
  }
  // Beyond the layouts nothing is written.
  record().BreakerRemnants = 77;
  load(kEmptyField);
  EXPECT_EQ(record().BreakerRemnants, 77);
}

TEST_F(BlockScene, EngineStateAndSwitchAtLevelStart) {
  struct Case {
    int level;
    const char* section;  // the engine switch of a level file written here
    bool shown, running;
    Vec2 at;
  };
  // The switches clear the state first and the layout sets it after them, so the
  // "engine on" levels start running.
  const Case cases[] = {
      {41, R"({"at": [-285, 265]})", true, false, {-285, 265}},
      {47, R"({"at": [0, 500], "shown": false})", false, false, {0, 500}},
      {48, R"({"at": [0, 500], "engineOn": true})", true, true, {0, 500}},
      {68, R"({"at": [0, 500], "shown": true, "engineOn": true})", true, true, {0, 500}},
      // Near an edge the switch moves in until its gear is whole on the screen.
      {46, R"({"at": [480, 0]})", true, false, {440, 0}},
      {66, R"({"at": [-530, 300]})", true, false, {-440, 300}},
      {1, nullptr, false, false, {}},
  };
  LevelFiles files;
  for (const Case& c : cases) {
    if (c.section) {
      files.play(R"({"level": )" + std::to_string(c.level) + R"(, "engineSwitch": )" + c.section +
                 R"(, "pieces": []})");
    }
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
    if (c.section) {
      EXPECT_EQ(sw->localPosition(), c.at) << "level " << c.level;
      // "Switches" took over the button's place once.
      EXPECT_NEAR(switches->position().x, sw->position().x, 1e-3f) << "level " << c.level;
      EXPECT_NEAR(switches->position().y, sw->position().y, 1e-3f) << "level " << c.level;
    }
  }
}

}  // namespace
}  // namespace wick::testing
