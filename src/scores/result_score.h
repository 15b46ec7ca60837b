#pragma once
// The texts of the cleared-level menu: each label carries one ScoreLabels, and the
// name of its object picks its job (the points per item, the three sums, the
// total, the result, the best result of the level and the sum of best results).

#include <cstdint>
#include <string>

#include "platform/engine/object.h"

namespace wick {

class ScoreLabels : public Behaviour {
 public:
  WICK_CLONEABLE(ScoreLabels)
  bool oneTimeResult = true;
  bool oneTimeADs = true;
  bool oneTimeMaxScore = true;
  // Shared by every label: the sum of best results must be recomputed.
  static inline bool oneTimeMaxSUMscore = true;
  int32_t TempPencilRemnants = 0;

  void onStart() override;
  void onFrame() override;

 private:
  void showText(const std::string& text);
  void bestResultUpdate();
};

// Leftover ink as whole units: fractions dropped, negative (or unreadable) ink is 0.
int32_t wholeInk(float ink);

// Points for `left` leftover items (or whole units of ink) in a level.
int32_t pointsFor(int32_t left, int32_t level);

// Counts the level's result from what is left of its tools the moment the candle lights,
// and keeps it as the level's best result (saved) when it beats it: a run that ends or is
// left before the cleared-level menu has shown still has its result counted and kept. The
// menu counts again from the leftovers as they stand when it shows.
void countResultAtClear();

// What countResultAtClear() found in this level scene.
struct ClearedResult {
  int32_t level = 0;
  int32_t bestBefore = -1;  // the level's best result before this one; -1: no table entry
};
// The result counted at the clear in this level scene, or null before its candle lit.
const ClearedResult* clearedResult();
// A new level scene starts with no result counted.
void forgetClearedResult();

// A score in the menu's grouped form ("2,000"; empty for 0), with the user's
// digit-group separator.
std::string groupedScore(int64_t value);

}  // namespace wick
