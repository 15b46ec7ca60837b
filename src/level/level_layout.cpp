#include "level/level_layout.h"

#include <algorithm>

#include "level/level_catalog.h"

namespace wick {

namespace {

// ---- What every block does when it first runs ----

struct BlockParts {
  GameObject* fireBall;
  GameObject* candle;
  GameObject* engineSwitch;
  const std::vector<GameObject*>& levels;
};

// Shows the current level's element and places its parts; false when the level is
// not in the block that starts at `base`.
bool applyBlock(int base, const BlockParts& p) {
  for (GameObject* l : p.levels) {
    if (l) l->setActive(false);
  }
  if (p.engineSwitch) p.engineSwitch->setActive(false);
  _Singleton& s = _Singleton::Instance();
  const int level = s.currentLevel;
  if (level < base || level > base + 19) return false;
  const size_t element = static_cast<size_t>(level - base + 1);
  if (element < p.levels.size() && p.levels[element]) p.levels[element]->setActive(true);
  // A level without a readable file gets no layout and no allotment.
  const LevelData* data = currentLevelData();
  if (!data) return false;
  if (p.fireBall) p.fireBall->setPosition(data->fireBall.at);
  if (p.candle) p.candle->setPosition(data->candle.at);
  const EngineSwitchSection& sw = data->engineSwitch;
  if (sw.show != SwitchShow::None && p.engineSwitch) {
    if (sw.show == SwitchShow::Shown) p.engineSwitch->setActive(true);
    if (sw.engineOn) s.EngineSwitch = true;
    // The switch and the gear behind it (190 units across) stay whole on the
    // 1080-wide screen: a switch placed nearer the edge is moved in.
    constexpr float kSwitchReach = 540.0f - 95.0f - 5.0f;
    p.engineSwitch->setLocalPosition({std::clamp(sw.at.x, -kSwitchReach, kSwitchReach), sw.at.y});
  }
  return true;
}

}  // namespace

// ---- Numbers and rows ----

int blockOfLevel(int level) {
  return level >= 1 && level <= 200 ? (level - 1) / 20 + 1 : 0;
}

int elementOfLevel(int level) {
  return level >= 1 && level <= 200 ? (level - 1) % 20 + 1 : 0;
}

void applyAllotment(const wick::MenuItems& table, int level, _Singleton& s) {
  const MenuItemsData* row = table.row(level);
  if (!row) return;
  s.BreakerRemnants = row->breaker;
  s.TimerBombRemnants = row->timerbomb;
  s.PencilRemnants = static_cast<float>(row->pencil);
}

// ---- LevelObjects ----

void LevelObjects::onStart() {
  for (GameObject* l : Levels) {
    if (l) l->setActive(false);
  }
  const int k = blockOfLevel(_Singleton::Instance().currentLevel);
  if (k >= 1 && static_cast<size_t>(k) < Levels.size() && Levels[static_cast<size_t>(k)])
    Levels[static_cast<size_t>(k)]->setActive(true);
}

// ---- The four blocks ----

template <int Base>
void LevelBlock<Base>::onStart() {
  if (applyBlock(Base, {FireBall, Candle, EngineSwitch, Levels})) MenuItems();
}

template <int Base>
void LevelBlock<Base>::MenuItems() {
  applyAllotment(menuItems, _Singleton::Instance().currentLevel, _Singleton::Instance());
}

template class LevelBlock<1>;
template class LevelBlock<21>;
template class LevelBlock<41>;
template class LevelBlock<61>;

}  // namespace wick
