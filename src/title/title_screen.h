#pragma once
// The title scene's controller: loads the saved progress, sums the best scores,
// signs in, steps through the opened levels and starts the chosen one, and opens
// and closes the title's windows.

#include <string>

#include "platform/engine/components.h"
#include "state/game_state.h"

namespace wick {

class GameStartSystem : public Behaviour {
 public:
  AudioSource* audiosource = nullptr;
  std::string NextTap = "tap";
  GameObject* CloudServiceWindow = nullptr;
  GameObject* ConfigureWindow = nullptr;
  GameObject* RankingBoard = nullptr;
  GameObject* RankingBoardPrize = nullptr;
  GameObject* confirmWindow = nullptr;
  GameObject* LeftArrow = nullptr;
  GameObject* RightArrow = nullptr;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // ---- Handlers bound to buttons ----
  void replay();
  void BackWard();
  void ForWard();
  void ConfigurePanel();
  void closeConfigurePanel();
  void RankingPanel();
  void CloseRankingPanel();
  void FBPage();
  void CloudWindow();
  void closeCloudWindow();
  void DtoC_ConfirmWindow();
  void CtoD_ConfirmWindow();
  void closeConfirmWindow();
  void ConfirmWindow();

  // Sign-in completion.
  void onSignIn(bool success, const std::string& error);

 private:
  void tintArrow(GameObject* arrow, float alpha);
  static bool canGoForward(const _Singleton& s);
};

// The chosen level's number on the title, between the arrows.
class TitleLevelNumber : public Behaviour {
 public:
  void onFrame() override;
};

// The question of the cloud confirm window: the backup or the restore question by
// the pending direction; while the window is shown it logs the cloud store's
// synchronisations.
class ConfirmQuestion : public Behaviour {
 public:
  std::string DtoC_confirmKey() const;
  std::string CtoD_confirmKey() const;
  void onFrame() override;
  void onActivate() override;
  void onDeactivate() override;

 private:
  int syncHandler_ = 0;
};

// Stands the decoration candle (and the ledge the fire ball rolls off) on the top
// edge of the menu frame, wherever the screen's shape puts the frame.
class TitleCandleStand : public Behaviour {
 public:
  GameObject* Frame = nullptr;   // UI object whose top edge the candle stands on
  GameObject* Candle = nullptr;  // world objects
  GameObject* Ledge = nullptr;
  void onStart() override { stand(); }
  void onFrame() override { stand(); }

 private:
  void stand();
};

}  // namespace wick
