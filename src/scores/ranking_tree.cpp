/*
 * Animates the ranking tree towards the growth earned by the player's best results. onCreate
 * restores the growth shown last time, onStart computes the target, and onFrame moves the shown
 * value up and opens each branch it passes. A branch first fills its bar, then is marked done in
 * the shared treeBranchDones, and then opens the reward panel once.
 */
#include "scores/ranking_tree.h"

#include <cmath>

#include "platform/engine/components.h"
#include "platform/ui/widgets.h"
#include "state/game_state.h"
#include "state/saved_progress.h"

namespace wick {

namespace {

void whiten(GameObject* o) {
  if (!o) return;
  if (auto* sw = o->getComponent<SpriteWidget>()) sw->color = Color::white(1.0f);
}

ProgressBar* barOf(GameObject* o) {
  return o ? o->getComponent<ProgressBar>() : nullptr;
}

GameObject* entry(const std::vector<GameObject*>& v, int k) {
  // Gives null for an index outside the list; whiten and barOf accept that, so a short list does
  // no harm.
  return k >= 0 && static_cast<size_t>(k) < v.size() ? v[static_cast<size_t>(k)] : nullptr;
}

}  // namespace

// The top of the tree needs a sum above 160000, since sqrt(160000) / 400 is exactly 1 and the
// thresholds must be exceeded.
float treeGrowthOf(int32_t sumOfBestResults) {
  const float s = static_cast<float>(sumOfBestResults);
  // A negative sum (a damaged save) earns no growth rather than NaN.
  return s > 0.0f ? std::sqrt(s) / 400.0f : 0.0f;
}

void RankingTreeScore::onCreate() {
  SaveStore& store = progressStore();
  _Singleton& s = _Singleton::Instance();
  if (auto v = store.loadBoolArray("PrizePanelDones")) {
    PrizePanelDones = *v;
  } else {
    // Despite the name, true means the panel for that prize has still to be shown; announce clears
    // the flag.
    PrizePanelDones.assign(9, true);
  }
  for (int k = 0; k < 9; ++k) {
    if (flagAt(s.treeBranchDones, k)) whiten(entry(treeBranchSprite, k));
  }
  if (auto v = store.loadFloat("playerMaxScoreSumBuffer")) playerMaxScoreSumBuffer = *v;
}

void RankingTreeScore::onStart() {
  _Singleton& s = _Singleton::Instance();
  int64_t sum = 0;
  // Added up in 64 bits so the loop cannot overflow; only the stored record is narrowed.
  for (int32_t best : s.playerMaxScoreRecord) sum += best;
  s.playerMaxScoreSUMRecord = static_cast<int32_t>(sum);
  playerMaxScoreSumRecord = treeGrowthOf(s.playerMaxScoreSUMRecord);
  playOneShot = true;
  sumBuffer = true;
  OneTime = true;
}

void RankingTreeScore::setMainBar(float value) {
  if (auto* bar = gameObject().getComponent<ProgressBar>()) bar->setValue(value);
}

void RankingTreeScore::onFrame() {
  _Singleton& s = _Singleton::Instance();
  const float dt = engine().clock().deltaTime;
  float& b = playerMaxScoreSumBuffer;
  const float t = playerMaxScoreSumRecord;

  // ---- Growth ----
  if (b == t) {
    setMainBar(s.MaxLevelCleared != 0 ? b : 0.0f);
  } else if (b < t) {
    if (playOneShot) {
      if (auto* src = gameObject().getComponent<AudioSource>()) {
        src->clip = scoreUp;
        src->play();
      }
      playOneShot = false;
    }
    // Growth of 0.05 per second: an empty tree needs about 20 seconds to reach 1.
    b += dt * 0.05f;
    setMainBar(b);
    sumBuffer = true;
  } else if (sumBuffer) {
    // The last rising step overshoots the target a little; the rise ends here.
    progressStore().saveFloat("playerMaxScoreSumBuffer", b);
    // Also reached once after a start where the restored value already lies above the target, and
    // then it is what draws the main bar.
    setMainBar(b);
    sumBuffer = false;
  }

  // ---- Branches ----
  for (int k = 0; k < 8; ++k) {
    // Tested against the shown growth, not the target, so branches open one after another as the
    // bar climbs.
    if (!(b > kTreeThresholds[static_cast<size_t>(k)])) continue;
    GameObject* bar = entry(treeBranch, k);
    if (flagAt(s.treeBranchDones, k)) {
      if (auto* pb = barOf(bar)) pb->setValue(1.0f);
      if (flagAt(PrizePanelDones, k)) announce(k);
    } else {
      branchStep(k, bar);
    }
  }

  // ---- Top of the tree ----
  if (b > kTreeThresholds[8]) {
    // Growth is above 1 here, so branchStep takes its OneTime path and never looks at the null
    // bar.
    branchStep(8, nullptr);
    if (flagAt(PrizePanelDones, 8)) announce(8);
  }
}

void RankingTreeScore::announce(int k) {
  if (RewardedPanel) RewardedPanel->setActive(true);
  whiten(entry(treeBranchSprite, k));
  setFlagAt(PrizePanelDones, k, false);
  progressStore().saveBoolArray("PrizePanelDones", PrizePanelDones);
}

void RankingTreeScore::branchStep(int k, GameObject* bar) {
  const float b = playerMaxScoreSumBuffer;
  if (b < 1.0f) {
    ProgressBar* pb = barOf(bar);
    if (pb && pb->value() < 1.0f) {
      // Adds the frame time, so a branch takes about one second to fill from empty; without a bar
      // it completes at once.
      pb->setValue(pb->value() + engine().clock().deltaTime);
    } else {
      completeBranch(k);
    }
  } else if (OneTime) {
    completeBranch(k);
    OneTime = false;
  }
}

void RankingTreeScore::completeBranch(int k) {
  _Singleton& s = _Singleton::Instance();
  // A damaged save may hold fewer flags than branches: make room rather than lose
  // the completion (and repeat it every frame).
  if (s.treeBranchDones.size() < 9) s.treeBranchDones.resize(9, false);
  setFlagAt(s.treeBranchDones, k, true);
  // Must be set before announce opens the panel, whose picture and text are chosen by it.
  s.PrizeState = k + 1;
  progressStore().saveBoolArray("treeBranchDones", s.treeBranchDones);
}

void BranchBarMirror::onFrame() {
  auto* bar = gameObject().getComponent<ProgressBar>();
  // A source at 0.25 sets this bar to 0.75.
  if (bar && source) bar->setValue(1.0f - source->value());
}

}  // namespace wick
