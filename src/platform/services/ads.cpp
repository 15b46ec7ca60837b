#include "platform/services/ads.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace wick {

LocalAdService::LocalAdService(Engine& engine) : engine_(engine) {}

LocalAdService::~LocalAdService() = default;

void LocalAdService::initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  initializedAt_ = clock_;
  engine_.log().info("ads: initialized (game id " + gameId + (testMode ? ", test mode)" : ")"));
}

bool LocalAdService::isReady(const std::string&) const {
  return available && initialized_ && clock_ - initializedAt_ >= readyAfter;
}

void LocalAdService::show(const std::string& placement) {
  engine_.log().info("ads: show " + placement);
  shown.push_back(placement);
  if (!isReady(placement)) {
    for (auto* l : std::vector<AdListener*>(listeners_))
      l->onAdFinished(placement, ShowResult::Failed);
    return;
  }
  for (auto* l : std::vector<AdListener*>(listeners_)) l->onAdStarted(placement);
  playing_.push_back({placement, clock_ + videoSeconds});
}

void LocalAdService::setBannerPosition(const std::string& position) {
  engine_.log().info("ads: banner position " + position);
}

void LocalAdService::showBanner(const std::string& placement) {
  banner = placement;
  engine_.log().info("ads: banner " + placement);
}

void LocalAdService::addListener(AdListener* listener) {
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void LocalAdService::removeListener(AdListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LocalAdService::update(float dt) {
  clock_ += dt;
  std::vector<Playing> done;
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (it->endsAt <= clock_) {
      done.push_back(*it);
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& p : done) {
    for (auto* l : std::vector<AdListener*>(listeners_)) l->onAdFinished(p.placement, result);
  }
}

}  // namespace wick
