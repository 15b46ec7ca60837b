#include "title/title_screen.h"

#include "platform/ui/widgets.h"
#include "state/saved_progress.h"

namespace wick {

void GameStartSystem::onCreate() {
  // Before any other behaviour of the title reads the record.
  LoadSavedProgress(_Singleton::Instance(), progressStore());
}

void GameStartSystem::onStart() {
  _Singleton& s = _Singleton::Instance();
  audiosource = gameObject().getComponent<AudioSource>();
  if (!audiosource) audiosource = &gameObject().addComponent<AudioSource>();
  audiosource->clip = NextTap;
  for (int32_t v : s.playerMaxScoreRecord) s.playerMaxScoreSUMRecord += v;
  for (GameObject* w : {CloudServiceWindow, ConfigureWindow, RankingBoard, confirmWindow}) {
    if (w) w->setActive(false);
  }
}

void GameStartSystem::tintArrow(GameObject* arrow, float alpha) {
  if (!arrow) return;
  const Color c = Color::white(alpha);
  if (auto* sw = arrow->getComponent<SpriteWidget>()) sw->color = c;
  if (auto* b = arrow->getComponent<Button>()) {
    b->hoverColor = c;
    b->defaultColor = c;
  }
}

void GameStartSystem::onFrame() {
  _Singleton& s = _Singleton::Instance();
  if (engine().input().pressed(Key::Escape)) engine().requestQuit();
  tintArrow(LeftArrow, s.currentLevel == 1 ? 0.3f : 1.0f);
  const bool forward = flagAt(s.LevelCleared, s.currentLevel) && s.currentLevel != s.maximumLevel;
  tintArrow(RightArrow, forward ? 1.0f : 0.3f);
}

void GameStartSystem::BackWard() {
  _Singleton& s = _Singleton::Instance();
  if (s.currentLevel - 1 > 0) {
    s.currentLevel -= 1;
    if (audiosource) audiosource->play();
  }
}

void GameStartSystem::ForWard() {
  _Singleton& s = _Singleton::Instance();
  if (flagAt(s.LevelCleared, s.currentLevel) && s.currentLevel != s.maximumLevel) {
    s.currentLevel += 1;
    if (audiosource) audiosource->play();
  }
}

void GameStartSystem::replay() {
  _Singleton& s = _Singleton::Instance();
  s.GameCleared = false;
  engine().loadScene("Level");
  progressStore().saveInt("currentLevel", s.currentLevel);
  if (audiosource) audiosource->play();
}

void GameStartSystem::ConfigurePanel() {
  if (ConfigureWindow) ConfigureWindow->setActive(true);
}

void GameStartSystem::closeConfigurePanel() {
  if (ConfigureWindow) ConfigureWindow->setActive(false);
}

void GameStartSystem::RankingPanel() {
  if (RankingBoard) RankingBoard->setActive(true);
  _Singleton& s = _Singleton::Instance();
  s.RankingAnnouncement = 0;
  progressStore().saveInt("RankingAnnouncement", 0);
}

void GameStartSystem::CloseRankingPanel() {
  if (RankingBoard) RankingBoard->setActive(false);
  if (RankingBoardPrize) RankingBoardPrize->setActive(false);
}

void GameStartSystem::FBPage() {
  engine().openUrl(socialPage);
}

void GameStartSystem::CloudWindow() {
  if (CloudServiceWindow) CloudServiceWindow->setActive(true);
}

void GameStartSystem::closeCloudWindow() {
  if (CloudServiceWindow) CloudServiceWindow->setActive(false);
}

void GameStartSystem::DtoC_ConfirmWindow() {
  if (confirmWindow) confirmWindow->setActive(true);
  _Singleton::Instance().confirmWindowMessage = "Device to Cloud";
}

void GameStartSystem::CtoD_ConfirmWindow() {
  if (confirmWindow) confirmWindow->setActive(true);
  _Singleton::Instance().confirmWindowMessage = "Cloud to Device";
}

void GameStartSystem::closeConfirmWindow() {
  if (confirmWindow) confirmWindow->setActive(false);
}

void GameStartSystem::ConfirmWindow() {
  // Backup and restore come with the cloud store.
}

void GameStartSystem::onSignIn(bool success, const std::string& error) {
  if (!success) {
    engine().log().info("Sign-In Failed with error " + error);
    return;
  }
  engine().log().info("Sign-In Successfully");
}

}  // namespace wick
