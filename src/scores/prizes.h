#pragma once
// The prizes of the ranking tree as the player sees them: the prize buttons of the
// ranking board, the picture and text of the prize panels, the medal row, the
// new-prize badge and the panel that thanks the player.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace wick {

class LocalizedText;

// One prize: branch k of the tree wins it, PrizeState k + 1 shows it.
struct PrizeInfo {
  const char* buttonName;
  const char* sprite;
  float width;
  float height;
  const char* term;
};
extern const std::array<PrizeInfo, 9> kPrizes;

// The branch of a prize button's object name, or nullopt for any other name.
std::optional<int> prizeBranchOfButton(const std::string& objectName);

class PrizeButton : public Behaviour {
 public:
  GameObject* RankingBoardPrize = nullptr;
  void onFrame() override;
  // Bound to the button: chooses this prize when it is won, then opens the panel.
  void PrizePanel();
};

class PrizeSprite : public Behaviour {
 public:
  void onFrame() override;
};

class PrizeExplanation : public Behaviour {
 public:
  LocalizedText* localize = nullptr;
  void onStart() override;
  void onFrame() override;
};

class MedalTitle : public Behaviour {
 public:
  void onFrame() override;
};

// The badge label of the ranking button: counts the prizes the best results have
// earned since the board was last opened.
class RankingAnnouncement : public Behaviour {
 public:
  float playerMaxScoreSumRecord = 0.0f;
  std::vector<bool> oneTime = std::vector<bool>(9, true);
  void onCreate() override;
  void onStart() override;
  void onFrame() override;
};

// The round backdrop of the badge: drawn exactly while the badge's count is (it
// decides from the count the label decides from, before the label adds to it).
class BadgeBackdrop : public Behaviour {
 public:
  void onFrame() override;
};

class ThanksForPlaying : public Behaviour {
 public:
  GameObject* thanksForPlaying = nullptr;
  void onCreate() override;
  void onActivate() override;
};

}  // namespace wick
