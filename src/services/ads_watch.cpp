/*
 * Offers one rewarded video per start of the button and raises the level's result when it
 * finishes. The object listens to the ad service from onStart to onDestroy; the score labels pick
 * up the reward through ADWatchedOn and ResultScoreSum.
 */
#include "services/ads_watch.h"

#include "level/level_controller.h"
#include "platform/ui/widgets.h"
#include "state/game_state.h"

namespace wick {

void ADsWatch::onStart() {
  oneTimeAD = false;
  adService().addListener(this);
  listening_ = true;
  engine().log().info("OK");
}

void ADsWatch::onDestroy() {
  // The service would otherwise call a listener that is gone.
  if (listening_) {
    // Looked up again because the service may already be gone at this point.
    if (auto* ads = engine().service<AdService>()) ads->removeListener(this);
    listening_ = false;
  }
}

void ADsWatch::onFrame() {
  const bool pulse = !oneTimeAD && adService().isReady(myPlacementId);
  if (auto* tween = gameObject().getComponent<ScaleTween>()) tween->setEnabled(pulse);
}

void ADsWatch::ShowRewardedVideo() {
  if (oneTimeAD) return;
  adService().show(myPlacementId);
  // Set whatever the outcome, so a failed or skipped video also uses up the offer and stops the
  // pulse.
  oneTimeAD = true;
}

void ADsWatch::onAdReady(const std::string&) {}

void ADsWatch::onAdError(const std::string& message) {
  engine().log().info(message);
}

void ADsWatch::onAdStarted(const std::string&) {}

void ADsWatch::onAdFinished(const std::string& placement, ShowResult result) {
  // Only this button's placement earns the reward: a full-screen video finishing
  // while the menu is up raises nothing.
  if (placement != myPlacementId) return;
  _Singleton& s = _Singleton::Instance();
  switch (result) {
    case ShowResult::Failed:
      engine().log().warn("The ad did not finish due to an error.");
      break;
    case ShowResult::Finished:
      s.ADWatchedOn = true;
      // Computed from TotalSum, so a repeated call would not multiply the reward: 2000 gives 3000
      // each time.
      s.ResultScoreSum = static_cast<int32_t>(static_cast<float>(s.TotalSum) * 1.5f);
      s.resetCount = 0;
      if (ProductLabel) {
        if (auto* label = ProductLabel->getComponent<Label>()) label->color.a = 1.0f;
      }
      break;
    case ShowResult::Skipped:
      break;
  }
}

}  // namespace wick
