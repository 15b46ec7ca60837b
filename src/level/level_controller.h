#pragma once
// The level scene's controller: tool selection, the pencil's ink gate, the
// fall-out watch, the cleared sequence, and replay / next level / home.

#include <string>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "state/game_state.h"

namespace wick {

class AdService;

class GameSystems : public Behaviour {
 public:
  std::string gameId = "4075923";  // advertising game identifier (a setting)
  bool testMode = false;
  std::string placementId = "video";
  std::string bannerPlacement = "bannerPlacement";
  AudioSource* audiosource = nullptr;
  std::string NextTap = "tap";
  std::string fireIgnition = "ignition";
  bool onceSound_FireIgnition = true;
  GameObject* DrawingManager = nullptr;
  GameObject* PencilProgressBar = nullptr;
  GameObject* GameClearedMenu = nullptr;
  GameObject* TutorialsPanel = nullptr;
  GameObject* FireBall = nullptr;
  GameObject* Replay = nullptr;
  std::vector<GameObject*> Levels;
  float passTime = 0.0f;
  int32_t testLevel = 0;
  // The maker's social page (a setting).
  std::string socialPage = "https://www.example.com/wick";

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  // ---- Handlers bound to buttons ----
  void ClickedBreaker();
  void ClickedTimerBomb();
  void ClickedPencil();
  void replay();
  void NextLevel();
  void HomeButton();
  void EngineSwitch();
  void GotoFacebook();
  void ShowAd();

 private:
  void selectTool(_Singleton::MenuSelect tool, bool showInkBar);
  void resetAttempt();
  void setReplayPulse(bool on);
};

// The advertising service of the running game (a logging stand-in when none).
AdService& adService();

}  // namespace wick
