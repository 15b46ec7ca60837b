#pragma once
// The ranking tree of the title's ranking board: a main bar that grows slowly
// towards the square root of the sum of best results, eight branch bars that fill
// as the growth passes their thresholds, the top of the tree above 1, and the
// announcement of each prize won.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace wick {

class ProgressBar;

// Growth thresholds of branches 0..7 and of the top (8), single precision.
inline constexpr std::array<float, 9> kTreeThresholds = {0.05f,  0.115f, 0.195f, 0.33f, 0.473f,
                                                         0.648f, 0.789f, 0.862f, 1.0f};

// The growth a sum of best results earns: sqrt(sum) / 400 in single precision.
float treeGrowthOf(int32_t sumOfBestResults);

class RankingTreeScore : public Behaviour {
 public:
  std::vector<GameObject*> treeBranch = std::vector<GameObject*>(8, nullptr);
  std::vector<GameObject*> treeBranchSprite = std::vector<GameObject*>(9, nullptr);
  GameObject* RewardedPanel = nullptr;
  std::vector<bool> PrizePanelDones = std::vector<bool>(9, true);
  float playerMaxScoreSumBuffer = 0.0f;
  float playerMaxScoreSumRecord = 0.0f;
  std::string scoreUp = "score_up";
  bool playOneShot = true;
  bool sumBuffer = true;
  bool OneTime = true;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  void setMainBar(float value);
  void announce(int k);
  void branchStep(int k, GameObject* bar);
  void completeBranch(int k);
};

// Draws a branch bar that grows from its right end: it shows the filled part of
// `source` (a transparent bar the tree drives) from the other side.
class BranchBarMirror : public Behaviour {
 public:
  ProgressBar* source = nullptr;
  void onFrame() override;
};

}  // namespace wick
