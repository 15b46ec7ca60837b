#include "state/saved_progress.h"

#include <algorithm>
#include <memory>

namespace wick {

SaveStore& progressStore() {
  Engine* e = Engine::current();
  if (auto* s = e->service<SaveStore>()) return *s;
  auto mem = std::make_shared<SaveStore>(
      SaveStore::openInMemory([e](const std::string& line) { e->log().warn(line); }));
  e->provide<SaveStore>(mem);
  return *mem;
}

void LoadSavedProgress(_Singleton& r, const SaveStore& store) {
  setFlagAt(r.LevelCleared, 0, true);
  r.playerMaxScoreSUMRecord = 0;
  if (auto v = store.loadIntArray("playerMaxScoreRecord")) r.playerMaxScoreRecord = *v;
  if (auto v = store.loadInt("currentLevel")) {
    // A stored level below 1 would index no level at all.
    r.currentLevel = *v < 1 ? 1 : *v;
  }
  if (auto v = store.loadBoolArray("LevelCleared")) r.LevelCleared = *v;
  if (auto v = store.loadBoolArray("TutorialOnce")) r.TutorialOnce = *v;
  if (auto v = store.loadInt("MaxLevelCleared")) r.MaxLevelCleared = *v;
  if (auto v = store.loadInt("BackGroundSkin"); v && *v >= 0 && *v <= 3) {
    r.currentSkin = static_cast<_Singleton::BackGroundSkin>(*v);
  }
  if (auto v = store.loadInt("MenuSkin"); v && *v >= 0 && *v <= 1) {
    r.currentMenuSkin = static_cast<_Singleton::MenuSkin>(*v);
  }
  if (auto v = store.loadInt("TimerBombSkin"); v && *v >= 0 && *v <= 2) {
    r.currentTimerBombSkin = static_cast<_Singleton::TimerBombSkin>(*v);
  }
  std::fill(r.treeBranchDones.begin(), r.treeBranchDones.end(), false);
  if (auto v = store.loadBoolArray("treeBranchDones")) r.treeBranchDones = *v;
}

}  // namespace wick
