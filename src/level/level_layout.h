#pragma once
// The level blocks: which container of twenty levels is shown, and, from the current
// level's file, where the fire ball, the candle and the engine switch go and the tools
// the level hands out.

#include <vector>

#include "platform/engine/engine.h"
#include "state/game_state.h"

namespace wick {

// Container of a level in LevelObjects: 1 for 1..20 ... 10 for 181..200, 0 outside.
int blockOfLevel(int level);
// Element of a level inside its block: 1..20, 0 outside 1..200.
int elementOfLevel(int level);

// ---- Behaviours ----

// Shows the one block container that holds the current level.
class LevelObjects : public Behaviour {
 public:
  WICK_CLONEABLE(LevelObjects)
  std::vector<GameObject*> Levels;  // element k: the container of levels 20k-19 .. 20k
  void onStart() override;
};

// The layout and allotment of one block of twenty levels, Base .. Base+19.
template <int Base>
class LevelBlock : public Behaviour {
 public:
  WICK_CLONEABLE(LevelBlock)
  GameObject* FireBall = nullptr;
  GameObject* Candle = nullptr;
  GameObject* EngineSwitch = nullptr;
  wick::MenuItems menuItems;        // the allotment table, built from the level files
  std::vector<GameObject*> Levels;  // element i: the pieces of level i
  void onStart() override;
  // Writes the current level's allotment into the record.
  void MenuItems();
};

using Levels1 = LevelBlock<1>;
using Levels21 = LevelBlock<21>;
using Levels41 = LevelBlock<41>;
// Level 61 takes its allotment row like every other level of its block: without it
// the player would start the level with no tools at all.
using Levels61 = LevelBlock<61>;

// Sits in the level scene and does nothing.
class LevelRecover : public Behaviour {
 public:
  WICK_CLONEABLE(LevelRecover)
  bool wantsSteps() const override { return false; }
};

// Writes the allotment row of `level` (the row at that index, whatever its own level
// field says) into the record; a table without that row changes nothing.
void applyAllotment(const wick::MenuItems& table, int level, _Singleton& record);

}  // namespace wick
