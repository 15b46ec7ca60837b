#include "level/level_layout.h"

#include <array>

namespace wick {

namespace {

// ---- The places of levels 1..60 ----

struct Row {
  float fx, fy;  // fire ball
  float cx, cy;  // candle
  SwitchShow show;
  float sx, sy;  // switch (local, UI units)
  bool engineOn;
};

constexpr SwitchShow kNo = SwitchShow::None;
constexpr SwitchShow kShown = SwitchShow::Shown;
constexpr SwitchShow kHidden = SwitchShow::Hidden;

// Index 0 is level 1.
constexpr std::array<Row, 60> kRows = {{
    {0.0f, 1.15f, 0.0f, -0.5f, kNo, 0, 0, false},            // 1
    {0.0f, 3.0f, 0.0f, -0.5f, kNo, 0, 0, false},             // 2
    {1.1f, 1.3f, 1.8f, -1.0f, kNo, 0, 0, false},             // 3
    {0.0f, 0.8f, 0.0f, -0.5f, kNo, 0, 0, false},             // 4
    {0.0f, 0.8f, 0.0f, -0.47f, kNo, 0, 0, false},            // 5
    {-1.9f, 3.5f, 0.0f, -1.6f, kNo, 0, 0, false},            // 6
    {-0.74f, -0.86f, 0.0f, -0.45f, kNo, 0, 0, false},        // 7
    {0.0f, 1.7f, 0.0f, -1.58f, kNo, 0, 0, false},            // 8
    {0.0f, 2.5f, 0.0f, -1.58f, kNo, 0, 0, false},            // 9
    {-1.65f, 0.25f, 0.0f, -1.37f, kNo, 0, 0, false},         // 10
    {0.0f, 0.5f, 0.0f, -2.7f, kNo, 0, 0, false},             // 11
    {0.0f, 3.0f, -0.7f, -2.8f, kNo, 0, 0, false},            // 12
    {0.0f, 3.0f, 0.0f, -3.0f, kNo, 0, 0, false},             // 13
    {0.0f, 3.0f, 0.0f, -3.0f, kNo, 0, 0, false},             // 14
    {-0.8f, 3.1f, 2.0f, -0.96f, kNo, 0, 0, false},           // 15
    {0.0f, 1.5f, 2.2f, -1.56f, kNo, 0, 0, false},            // 16
    {1.4f, 0.9f, 2.2f, 0.0f, kNo, 0, 0, false},              // 17
    {2.0f, 1.25f, -2.0f, -2.0f, kNo, 0, 0, false},           // 18
    {2.42f, 0.74f, -2.5f, -2.5f, kNo, 0, 0, false},          // 19
    {-1.9f, 4.0f, -2.0f, -3.16f, kNo, 0, 0, false},          // 20
    {-0.5f, 3.35f, 1.7f, -0.7f, kNo, 0, 0, false},           // 21
    {-2.0f, 1.7f, 2.3f, -1.3f, kNo, 0, 0, false},            // 22
    {0.38f, 2.4f, 0.38f, -1.7f, kNo, 0, 0, false},           // 23
    {-2.25f, 2.0f, 2.0f, -0.2f, kNo, 0, 0, false},           // 24
    {-2.0f, 2.0f, 2.0f, 0.0f, kNo, 0, 0, false},             // 25
    {-2.0f, 2.0f, 1.2f, 0.0f, kNo, 0, 0, false},             // 26
    {-1.2f, 0.4f, 1.2f, -0.8f, kNo, 0, 0, false},            // 27
    {-2.0f, 1.5f, 2.0f, -0.8f, kNo, 0, 0, false},            // 28
    {2.3f, 1.5f, -1.9f, -0.8f, kNo, 0, 0, false},            // 29
    {-0.5f, 2.3f, 2.0f, 0.0f, kNo, 0, 0, false},             // 30
    {-1.8f, 1.85f, 0.5f, 1.6f, kNo, 0, 0, false},            // 31
    {2.0f, 0.4f, 1.35f, 1.0f, kNo, 0, 0, false},             // 32
    {0.0f, 3.8f, 0.0f, -2.0f, kNo, 0, 0, false},             // 33
    {-2.3f, 0.9f, 1.0f, 0.0f, kNo, 0, 0, false},             // 34
    {2.0f, 2.5f, -2.0f, -2.15f, kNo, 0, 0, false},           // 35
    {-0.3f, 0.2f, 2.4f, 0.0f, kNo, 0, 0, false},             // 36
    {-1.5f, 2.0f, 2.4f, -1.37f, kNo, 0, 0, false},           // 37
    {-2.2f, 3.0f, 2.4f, -1.37f, kNo, 0, 0, false},           // 38
    {-2.2f, 3.0f, 2.4f, -1.2f, kNo, 0, 0, false},            // 39
    {-2.2f, 3.0f, 2.5f, -1.8f, kNo, 0, 0, false},            // 40
    {1.7f, -0.8f, 2.2f, -0.7f, kShown, -285, 265, false},    // 41
    {0.0f, -0.1f, 1.0f, -0.15f, kShown, -380, 510, false},   // 42
    {-1.5f, 1.5f, 0.0f, -0.6f, kShown, 0, 500, false},       // 43
    {-0.23f, 2.3f, 0.677f, 2.2f, kNo, 0, 0, false},          // 44
    {0.45f, -0.15f, 1.0f, 0.25f, kShown, -340, 500, false},  // 45
    {-1.5f, 1.55f, 1.4f, -2.0f, kShown, 480, 0, false},      // 46
    {0.5f, -0.15f, 2.0f, -2.5f, kHidden, 0, 500, false},     // 47
    {1.25f, -0.45f, -1.26f, -1.75f, kShown, 0, 500, true},   // 48
    {-2.2f, 0.5f, 0.0f, 1.1f, kNo, 0, 0, false},             // 49
    {0.0f, -1.7f, 1.24f, -2.6f, kShown, 400, 200, false},    // 50
    {1.0f, -2.0f, -0.3f, 3.3f, kNo, 0, 0, false},            // 51
    {-2.2f, 0.3f, 2.2f, 0.3f, kNo, 0, 0, false},             // 52
    {0.0f, 0.0f, 1.15f, 2.0f, kNo, 0, 0, false},             // 53
    {-1.5f, 3.3f, 1.5f, -3.0f, kNo, 0, 0, false},            // 54
    {-1.0f, 1.75f, -2.5f, 1.4f, kHidden, 400, 200, false},   // 55
    {-1.0f, 3.88f, 2.5f, 2.3f, kHidden, 400, 200, false},    // 56
    {2.2f, 0.0f, 1.5f, 1.0f, kNo, 0, 0, false},              // 57
    {1.75f, 1.0f, -2.6f, -0.45f, kNo, 0, 0, false},          // 58
    {-1.5f, -0.8f, 1.3f, -1.2f, kNo, 0, 0, false},           // 59
    {1.8f, 3.7f, -2.5f, -2.0f, kNo, 0, 0, false},            // 60
}};

LevelPlace toPlace(const Row& r) {
  return {{r.fx, r.fy}, {r.cx, r.cy}, r.show, {r.sx, r.sy}, r.engineOn};
}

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
  const std::optional<LevelPlace> place = levelPlace(level);
  if (!place) return true;
  if (p.fireBall) p.fireBall->setPosition(place->fireBall);
  if (p.candle) p.candle->setPosition(place->candle);
  if (place->engineSwitch != SwitchShow::None && p.engineSwitch) {
    if (place->engineSwitch == SwitchShow::Shown) p.engineSwitch->setActive(true);
    if (place->engineOn) s.EngineSwitch = true;
    p.engineSwitch->setLocalPosition(place->switchPosition);
  }
  return true;
}

const wick::MenuItems& tableOr(const wick::MenuItems* t) {
  return t ? *t : wick::MenuItems::shared();
}

}  // namespace

// ---- Tables ----

std::optional<LevelPlace> levelPlace(int level) {
  if (level >= 1 && level <= 60) return toPlace(kRows[static_cast<size_t>(level - 1)]);
  if (level < 61 || level > 80) return std::nullopt;
  // The fourth block repeats the third, with three changes.
  LevelPlace p = toPlace(kRows[static_cast<size_t>(level - 21)]);
  if (level == 61) {
    p.fireBall = {2.0f, 0.0f};
    p.candle = {-2.0f, 0.0f};
    p.engineSwitch = SwitchShow::None;
    p.engineOn = false;
  } else if (level == 62) {
    p.candle = {1.5f, -0.15f};
  } else if (level == 71) {
    p.candle = {0.0f, 3.3f};
  }
  return p;
}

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
  applyAllotment(tableOr(menuItems), _Singleton::Instance().currentLevel, _Singleton::Instance());
}

template class LevelBlock<1>;
template class LevelBlock<21>;
template class LevelBlock<41>;
template class LevelBlock<61>;

}  // namespace wick
