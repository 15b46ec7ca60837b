#pragma once
// The rewarded-video button of the cleared-level menu: one video per appearance,
// and a finished video raises the level's result by half.

#include <string>

#include "platform/engine/components.h"
#include "platform/services/ads.h"

namespace wick {

class ADsWatch : public Behaviour, public AdListener {
 public:
  WICK_CLONEABLE(ADsWatch)
  std::string myPlacementId = "rewardedVideo";
  GameObject* ProductLabel = nullptr;
  bool oneTimeAD = false;

  void onStart() override;
  void onFrame() override;
  void onDestroy() override;

  // ---- Handler bound to the button ----
  void ShowRewardedVideo();

  // ---- Listener of the advertising service ----
  void onAdReady(const std::string& placement) override;
  void onAdError(const std::string& message) override;
  void onAdStarted(const std::string& placement) override;
  void onAdFinished(const std::string& placement, ShowResult result) override;

 private:
  bool listening_ = false;
};

}  // namespace wick
