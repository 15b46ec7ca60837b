#pragma once
// The one game state record that every behaviour shares, its enumerations, and
// the per-level tool allotment table.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace wick {

// ---- Safe access to arrays indexed by a level number or a loaded value ----
// Loaded arrays keep the length they were saved with, so every index is checked:
// reads outside count as false / 0 and writes outside are skipped.
inline bool flagAt(const std::vector<bool>& a, int i) {
  return i >= 0 && static_cast<size_t>(i) < a.size() && a[static_cast<size_t>(i)];
}
inline void setFlagAt(std::vector<bool>& a, int i, bool v) {
  if (i >= 0 && static_cast<size_t>(i) < a.size()) a[static_cast<size_t>(i)] = v;
}
inline int32_t intAt(const std::vector<int32_t>& a, int i) {
  return i >= 0 && static_cast<size_t>(i) < a.size() ? a[static_cast<size_t>(i)] : 0;
}
inline void setIntAt(std::vector<int32_t>& a, int i, int32_t v) {
  if (i >= 0 && static_cast<size_t>(i) < a.size()) a[static_cast<size_t>(i)] = v;
}

class _Singleton : public Behaviour {
 public:
  enum class MenuSelect : int32_t { none = 0, Breaker = 1, TimerBomb = 2, Pencil = 3 };
  enum class BackGroundSkin : int32_t { skin01 = 0, skin02 = 1, skin03 = 2, skin04 = 3 };
  enum class MenuSkin : int32_t { skin01 = 0, skin02 = 1 };
  enum class TimerBombSkin : int32_t { skin01 = 0, skin02 = 1, skin03 = 2 };

  // The live record, made on first use on an object "Singleton" that survives
  // every scene load.
  static _Singleton& Instance();
  static inline _Singleton* current = nullptr;
  static inline GameObject* container = nullptr;

  void onDestroy() override;

  bool iPhoneXdetect = false;
  std::string kKeySingleton = "kKeySingleton";
  std::string confirmWindowMessage;
  // What a save may hold: levels 1..kLastPlayedLevel, and the record's array lengths.
  // Loaded values outside these are clamped, longer arrays cut, shorter ones padded.
  static constexpr int32_t kLastPlayedLevel = 80;
  static constexpr size_t kLevelClearedLength = 1000;
  static constexpr size_t kBestScoresLength = 61;
  static constexpr size_t kTutorialLength = 3;
  static constexpr size_t kTreeBranchesLength = 9;

  int32_t currentLevel = 1;
  int32_t maximumLevel = 60;
  std::vector<bool> LevelCleared = std::vector<bool>(1000, false);
  int32_t MaxLevelCleared = 0;
  bool TutorialOn = false;
  bool DrawOn = false;
  std::vector<bool> Draworders = std::vector<bool>(3, false);
  int32_t TutorialStage = 0;
  std::vector<bool> TutorialOnce = std::vector<bool>(3, false);
  bool GameCleared = false;
  MenuSelect currentMenu = MenuSelect::Breaker;
  bool ClickedMenu = false;
  int32_t BombsInScreen = 0;
  int32_t BreakerRemnants = 0;
  int32_t TimerBombRemnants = 0;
  float PencilRemnants = 0.0f;
  bool canPencil = true;
  std::vector<int32_t> playerMaxScoreRecord = std::vector<int32_t>(61, 0);
  int32_t playerMaxScoreSUMRecord = 0;
  int32_t BreakerSum = 0;
  int32_t TimerBombSum = 0;
  int32_t PencilSum = 0;
  int32_t TotalSum = 0;
  int32_t ResultScoreSum = 0;
  bool ADWatchedOn = false;
  int32_t lateCount = 0;
  std::vector<bool> treeBranchDones = std::vector<bool>(9, false);
  int32_t PrizeState = 0;
  std::array<std::array<int32_t, 5>, 16> NoRewardedBomb{};
  std::array<std::array<int32_t, 5>, 16> ForTripleMedal{};
  int32_t resetCount = 0;
  bool FromLevel = false;
  bool EngineSwitch = false;
  bool onGameClicked = false;
  int32_t RankingAnnouncement = 0;
  BackGroundSkin currentSkin = BackGroundSkin::skin01;
  MenuSkin currentMenuSkin = MenuSkin::skin01;
  TimerBombSkin currentTimerBombSkin = TimerBombSkin::skin01;

  bool wantsSteps() const override { return false; }
};

// Name of a tool for logs and the run summary.
const char* menuSelectName(_Singleton::MenuSelect m);

// ---- Tool allotment table ----
// The level blocks are given a table built from the level files (row n holds the
// tools of level n); no code changes its rows.
struct MenuItemsData {
  int32_t currentlevel = 0;
  int32_t breaker = 0;
  int32_t timerbomb = 0;
  int32_t pencil = 0;

  int32_t Currentlevel() const { return currentlevel; }
  void Currentlevel(int32_t v) { currentlevel = v; }
  int32_t Breaker() const { return breaker; }
  void Breaker(int32_t v) { breaker = v; }
  int32_t Timerbomb() const { return timerbomb; }
  void Timerbomb(int32_t v) { timerbomb = v; }
  int32_t Pencil() const { return pencil; }
  void Pencil(int32_t v) { pencil = v; }
};

struct MenuItems {
  std::string SheetName;
  std::string WorksheetName;
  std::vector<MenuItemsData> dataArray;

  // The row of a level, or null when the table has none at that index.
  const MenuItemsData* row(int level) const;
};

// Where the game's content lives (see findAssetDir: installed tree, WICK_ASSETS, build tree).
std::filesystem::path assetDir();

}  // namespace wick
