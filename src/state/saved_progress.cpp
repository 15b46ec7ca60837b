/*
 * Finds the save store of the running engine and copies what it holds into the shared record,
 * bringing values into the range or length the record allows. A key that is absent leaves its
 * field as it was, except for the branch flags, which are reset first. The store is only read
 * here; corrected values stay in the record.
 */
#include "state/saved_progress.h"

#include <algorithm>
#include <memory>

namespace wick {

SaveStore& progressStore() {
  Engine* e = Engine::current();
  if (auto* s = e->service<SaveStore>()) return *s;
  // Provided to the engine below, so later calls return this same store and values kept in it last
  // as long as the engine holds it.
  auto mem = std::make_shared<SaveStore>(
      SaveStore::openInMemory([e](const std::string& line) { e->log().warn(line); }));
  e->provide<SaveStore>(mem);
  return *mem;
}

namespace {

// A stored array keeps the record's length: longer is cut, shorter padded.
template <class T>
std::vector<T> fitted(std::vector<T> v, size_t length) {
  v.resize(length, T{});
  return v;
}

}  // namespace

void LoadSavedProgress(_Singleton& r, const SaveStore& store) {
  using S = _Singleton;
  // Set before loading, so it holds when no LevelCleared is stored; a stored array replaces the
  // whole vector, entry 0 included.
  setFlagAt(r.LevelCleared, 0, true);
  r.playerMaxScoreSUMRecord = 0;
  if (auto v = store.loadIntArray("playerMaxScoreRecord")) {
    r.playerMaxScoreRecord = fitted(std::move(*v), S::kBestScoresLength);
  }
  if (auto v = store.loadInt("currentLevel")) {
    // A stored level outside the game's levels would name no level at all.
    r.currentLevel = std::clamp(*v, 1, S::kLastPlayedLevel);
  }
  if (auto v = store.loadBoolArray("LevelCleared")) {
    r.LevelCleared = fitted(std::move(*v), S::kLevelClearedLength);
    // Only levels the game has can have been cleared.
    for (size_t i = S::kLastPlayedLevel + 1; i < r.LevelCleared.size(); ++i) {
      r.LevelCleared[i] = false;
    }
  }
  if (auto v = store.loadBoolArray("TutorialOnce")) {
    r.TutorialOnce = fitted(std::move(*v), S::kTutorialLength);
  }
  if (auto v = store.loadInt("MaxLevelCleared")) {
    r.MaxLevelCleared = std::clamp(*v, 0, S::kLastPlayedLevel);
  }
  // Checked before the cast, because a number such as 7 would become an enum value with no name. A
  // refused number leaves the current skin.
  if (auto v = store.loadInt("BackGroundSkin"); v && *v >= 0 && *v <= 3) {
    r.currentSkin = static_cast<_Singleton::BackGroundSkin>(*v);
  }
  if (auto v = store.loadInt("MenuSkin"); v && *v >= 0 && *v <= 1) {
    r.currentMenuSkin = static_cast<_Singleton::MenuSkin>(*v);
  }
  if (auto v = store.loadInt("TimerBombSkin"); v && *v >= 0 && *v <= 2) {
    r.currentTimerBombSkin = static_cast<_Singleton::TimerBombSkin>(*v);
  }
  // Reset first, so that flags from earlier in the run do not survive when the key is absent.
  std::fill(r.treeBranchDones.begin(), r.treeBranchDones.end(), false);
  if (auto v = store.loadBoolArray("treeBranchDones")) {
    r.treeBranchDones = fitted(std::move(*v), S::kTreeBranchesLength);
  }
}

}  // namespace wick
