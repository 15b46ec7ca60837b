#include "level/level_controller.h"

#include <memory>

#include "level/level_catalog.h"
#include "level/moments.h"
#include "platform/services/ads.h"
#include "platform/ui/widgets.h"
#include "scores/result_score.h"
#include "state/saved_progress.h"

namespace wick {

AdService& adService() {
  Engine* e = Engine::current();
  // The service is kept by the engine, so it is installed at the first request and shared by later
  // scenes.
  if (auto* s = e->service<AdService>()) return *s;
  return installAdService(*e);
}

namespace {

// Polls the banner placement every half second until it can be shown.
float bannerPoll() {
  AdService& ads = adService();
  if (ads.isReady("bannerPlacement")) {
    ads.setBannerPosition("bottom centre");
    ads.showBanner("bannerPlacement");
    return -1.0f;
  }
  // The return value is the wait in seconds before the next poll; the negative one above ends the
  // polling once the banner is up.
  return 0.5f;
}

}  // namespace

void GameSystems::setReplayPulse(bool on) {
  if (!Replay) return;
  if (auto* tw = Replay->getComponent<ScaleTween>()) tw->setEnabled(on);
}

void GameSystems::onCreate() {
  forgetClearedResult();
  _Singleton& s = _Singleton::Instance();
  // A new level scene holds no bomb yet, however the last one was left: home with
  // a bomb still counting down tears it down without counting it off.
  s.BombsInScreen = 0;
  // Only a lesson of this level may hold the tools back; one left mid-stage in an
  // earlier level must not. Every object's onCreate runs before any lesson starts.
  s.TutorialOn = false;
  // What the last level's play left in the record must not change this one's: it starts as
  // in a game just opened, the breaker in hand (a pencil left selected would wake the
  // drawing tool before its button is tapped, a level left from its cleared menu had no
  // tool), no press on the field (one from before would let a release break glass) and the
  // machine off (one left running would run on where the level shows no switch).
  s.currentMenu = _Singleton::MenuSelect::Breaker;
  s.ClickedMenu = false;
  s.canPencil = true;
  s.onGameClicked = false;
  s.EngineSwitch = false;
  s.DrawOn = false;
  for (int i = 0; i < 3; ++i) setFlagAt(s.Draworders, i, false);
  // The effects look the same on every try of a level too.
  effectRandom() = EffectRandom{};
}

void GameSystems::onStart() {
  _Singleton& s = _Singleton::Instance();
  AdService& ads = adService();
  // This runs again for every level scene, but the service lives on in the engine and must be set
  // up only once.
  if (!ads.isInitialized()) ads.initialize(gameId, testMode);
  engine().startRoutine(gameObject(), 0.0f, bannerPoll);
  setReplayPulse(false);
  if (GameClearedMenu) GameClearedMenu->setActive(false);
  if (PencilProgressBar) PencilProgressBar->setActive(false);
  passTime = 0.0f;
  if (s.currentLevel >= 1 && s.currentLevel <= 80) {
    // All entries are switched off before entry 1 is switched on. Every level number in the range
    // uses that same entry.
    for (GameObject* l : Levels) {
      if (l) l->setActive(false);
    }
    if (Levels.size() > 1 && Levels[1]) Levels[1]->setActive(true);
  }
  audiosource = gameObject().getComponent<AudioSource>();
  if (!audiosource) audiosource = &gameObject().addComponent<AudioSource>();
  // Button clicks play whatever clip is set here; onFrame swaps in the ignition sound when the
  // level is cleared.
  audiosource->clip = NextTap;
  onceSound_FireIgnition = true;
}

void GameSystems::onFrame() {
  _Singleton& s = _Singleton::Instance();
  if (engine().input().pressed(Key::Escape)) engine().requestQuit();

  switch (s.currentMenu) {
    case _Singleton::MenuSelect::Pencil:
      if (DrawingManager) DrawingManager->setActive(true);
      // Drawing needs at least one whole unit of ink: 0.7 left is not enough. The flag is
      // refreshed only while the pencil is selected.
      s.canPencil = s.PencilRemnants >= 1.0f;
      break;
    case _Singleton::MenuSelect::Breaker:
    case _Singleton::MenuSelect::TimerBomb:
      if (DrawingManager) DrawingManager->setActive(false);
      break;
    case _Singleton::MenuSelect::none:
      break;
  }

  if (!s.GameCleared) {
    if (FireBall) {
      const float y = FireBall->position().y;
      // A ball this far out counts as lost, so the replay button starts to pulse. Nothing here
      // stops the pulse again; the next scene's onStart does.
      if (y < -30.0f || y > 30.0f) setReplayPulse(true);
    }
    if (GameClearedMenu) GameClearedMenu->setActive(false);
    return;
  }

  if (TutorialsPanel) TutorialsPanel->setActive(false);
  s.TutorialStage = 0;
  // GameCleared stays set over many frames, so the flag limits the sound to one play per scene.
  if (onceSound_FireIgnition && audiosource) {
    audiosource->clip = fireIgnition;
    audiosource->play();
    onceSound_FireIgnition = false;
  }
  passTime += engine().clock().deltaTime;
  // The menu waits until more than 1.5 seconds have added up, which leaves time to see the candle
  // burn. With frames of 0.5 seconds it opens on the fourth, since 1.5 itself is not enough.
  if (passTime > 1.5f) {
    s.currentMenu = _Singleton::MenuSelect::none;
    if (GameClearedMenu) GameClearedMenu->setActive(true);
    passTime = 0.0f;
  }
}

void GameSystems::selectTool(_Singleton::MenuSelect tool, bool showInkBar) {
  _Singleton& s = _Singleton::Instance();
  s.currentMenu = tool;
  if (PencilProgressBar) PencilProgressBar->setActive(showInkBar);
  if (audiosource) audiosource->play();
  // During a lesson any tool choice moves it on by one stage, whichever tool it was.
  if (s.TutorialOn) s.TutorialStage += 1;
}

void GameSystems::ClickedBreaker() {
  selectTool(_Singleton::MenuSelect::Breaker, false);
}
void GameSystems::ClickedTimerBomb() {
  selectTool(_Singleton::MenuSelect::TimerBomb, false);
}
void GameSystems::ClickedPencil() {
  selectTool(_Singleton::MenuSelect::Pencil, true);
}

void GameSystems::resetAttempt() {
  _Singleton& s = _Singleton::Instance();
  if (audiosource) audiosource->play();
  s.GameCleared = false;
  s.currentMenu = _Singleton::MenuSelect::Breaker;
  s.ClickedMenu = false;
  s.BombsInScreen = 0;
  s.BreakerRemnants = 0;
  s.TimerBombRemnants = 0;
  s.PencilRemnants = 0.0f;
  s.canPencil = true;
  // Counts replays and next-level moves alike; NextLevel and HomeButton read it to decide when an
  // ad is due.
  s.resetCount += 1;
  s.FromLevel = false;
}

void GameSystems::replay() {
  resetAttempt();
  engine().loadScene("Level");
}

void GameSystems::NextLevel() {
  _Singleton& s = _Singleton::Instance();
  // Past the last level that has a file there is nothing to load: home instead.
  if (levelCatalog().levelAfter(s.currentLevel) == 0) {
    HomeButton();
    return;
  }
  resetAttempt();
  s.currentLevel += 1;
  progressStore().saveInt("currentLevel", s.currentLevel);
  // resetAttempt has already added this move, so a count of 9 beforehand becomes 10, shows the ad
  // and starts again from 0.
  if (s.resetCount > 9) {
    ShowAd();
    s.resetCount = 0;
  }
  engine().loadScene("Level");
}

void GameSystems::HomeButton() {
  _Singleton& s = _Singleton::Instance();
  engine().loadScene("GAMESTART");
  if (audiosource) audiosource->play();
  if (s.resetCount > 9) {
    ShowAd();
    s.resetCount = 0;
  }
}

void GameSystems::EngineSwitch() {
  _Singleton& s = _Singleton::Instance();
  s.EngineSwitch = !s.EngineSwitch;
  // The lever's clunk and the motor spinning up or winding down.
  if (audiosource) audiosource->playOneShot(s.EngineSwitch ? "engine_start" : "engine_stop");
}

void GameSystems::GotoFacebook() {
  engine().openUrl(socialPage);
}

void GameSystems::ShowAd() {
  adService().show("video");
}

}  // namespace wick
