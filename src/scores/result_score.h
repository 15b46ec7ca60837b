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

// A score in the menu's grouped form ("2,000"; empty for 0), with the user's
// digit-group separator.
std::string groupedScore(int64_t value);

}  // namespace wick
