#include "title/title_screen.h"

#include "level/level_catalog.h"
#include "platform/services/cloud_store.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/services/signin.h"
#include "platform/ui/widgets.h"
#include "state/cloud_record.h"
#include "state/saved_progress.h"
#include "title/skins.h"

namespace wick {

namespace {

// What the sign-in completion does; it needs nothing of the title, which may be
// gone by the time the service answers.
void signInCompleted(Engine& engine, bool success, const std::string& error) {
  if (!success) {
    engine.log().info("Sign-In Failed with error " + error);
    return;
  }
  engine.log().info("Sign-In Successfully");
  engine.log().info("Local User Details : " + signInService().localUser().description());
  cloudStore().initialize();
}

}  // namespace

// ---- Creation and first run ----

void GameStartSystem::onCreate() {
  // Before any other behaviour of the title reads the record.
  LoadSavedProgress(_Singleton::Instance(), progressStore());
  // The title offers only levels that have a file: a stored level without one (a
  // level not built yet, a damaged file) gives way to the nearest one below it.
  if (_Singleton& s = _Singleton::Instance(); !levelCatalog().playable(s.currentLevel)) {
    if (const int level = levelCatalog().playableAtOrBelow(s.currentLevel)) s.currentLevel = level;
  }
  // The sound settings hold from the first screen on.
  applySoundSettings(engine());
  // Without a store of its own the cloud folder sits beside the save, so a backup
  // outlives the run.
  if (!engine().service<CloudStore>()) {
    const std::filesystem::path db = progressStore().filePath();
    if (!db.empty()) installCloudStore(engine(), db.parent_path(), CloudOptions{});
  }
}

void GameStartSystem::onStart() {
  _Singleton& s = _Singleton::Instance();
  audiosource = gameObject().getComponent<AudioSource>();
  if (!audiosource) audiosource = &gameObject().addComponent<AudioSource>();
  audiosource->clip = NextTap;
  int64_t sum = s.playerMaxScoreSUMRecord;
  for (int32_t v : s.playerMaxScoreRecord) sum += v;
  s.playerMaxScoreSUMRecord = static_cast<int32_t>(sum);
  for (GameObject* w : {CloudServiceWindow, ConfigureWindow, RankingBoard, confirmWindow}) {
    if (w) w->setActive(false);
  }

  SignInService& signIn = signInService();
  if (!signIn.isAvailable()) return;
  if (signIn.localUser().authenticated) {
    engine().log().info("Already Signed-in");
    return;
  }
  Engine* e = &engine();
  signIn.authenticate(
      [e](bool success, const std::string& error) { signInCompleted(*e, success, error); });
}

void GameStartSystem::onSignIn(bool success, const std::string& error) {
  signInCompleted(engine(), success, error);
}

// ---- Every frame ----

// The right arrow leads on from a cleared level, up to `maximumLevel` (a level past it,
// reached through next-level, steps no further), and only to a level that has a file.
bool GameStartSystem::canGoForward(const _Singleton& s) {
  return flagAt(s.LevelCleared, s.currentLevel) && s.currentLevel < s.maximumLevel &&
         levelCatalog().playable(s.currentLevel + 1);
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
  const bool forward = canGoForward(s);
  tintArrow(RightArrow, forward ? 1.0f : 0.3f);
}

// ---- Level choice ----

void GameStartSystem::BackWard() {
  _Singleton& s = _Singleton::Instance();
  if (s.currentLevel - 1 > 0) {
    s.currentLevel -= 1;
    if (audiosource) audiosource->play();
  }
}

void GameStartSystem::ForWard() {
  _Singleton& s = _Singleton::Instance();
  if (canGoForward(s)) {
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

// ---- Windows ----

void GameStartSystem::ConfigurePanel() {
  if (ConfigureWindow) ConfigureWindow->setActive(true);
}

void GameStartSystem::closeConfigurePanel() {
  if (ConfigureWindow) ConfigureWindow->setActive(false);
}

void GameStartSystem::RankingPanel() {
  if (RankingBoard) RankingBoard->setActive(true);
  _Singleton::Instance().RankingAnnouncement = 0;
  progressStore().saveInt("RankingAnnouncement", 0);
}

void GameStartSystem::CloseRankingPanel() {
  if (RankingBoard) RankingBoard->setActive(false);
  if (RankingBoardPrize) RankingBoardPrize->setActive(false);
}

void GameStartSystem::FBPage() {
  engine().openUrl(gameSettings().socialPage);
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
  _Singleton& s = _Singleton::Instance();
  if (s.confirmWindowMessage == "Device to Cloud") {
    _SingletonCloud cloud;
    cloud.currentLevel = s.currentLevel;
    cloud.LevelCleared = s.LevelCleared;
    cloud.playerMaxScoreRecord = s.playerMaxScoreRecord;
    cloud.TutorialOnce = s.TutorialOnce;
    cloudStore().setString(s.kKeySingleton, CloudRecordToJson(cloud));
    closeCloudWindow();
    closeConfirmWindow();
  } else if (s.confirmWindowMessage == "Cloud to Device") {
    const std::optional<std::string> text = cloudStore().getString(s.kKeySingleton);
    if (!text) {
      engine().log().info("Restore: the cloud holds no backup yet");
      return;
    }
    // The whole text is checked before anything changes: a bad backup leaves the
    // record, the save and the open window as they are.
    std::string error;
    const std::optional<_SingletonCloud> cloud = ReadCloudRecord(*text, &error);
    if (!cloud) {
      engine().log().warn("Restore: the cloud backup is not usable: " + error);
      return;
    }
    s.currentLevel = cloud->currentLevel;
    s.LevelCleared = cloud->LevelCleared;
    s.playerMaxScoreRecord = cloud->playerMaxScoreRecord;
    s.TutorialOnce = cloud->TutorialOnce;
    SaveStore& store = progressStore();
    store.saveInt("currentLevel", s.currentLevel);
    store.saveBoolArray("LevelCleared", s.LevelCleared);
    store.saveIntArray("playerMaxScoreRecord", s.playerMaxScoreRecord);
    store.saveInt("playerMaxScoreSUMRecord", s.playerMaxScoreSUMRecord);
    store.saveBoolArray("TutorialOnce", s.TutorialOnce);
    engine().loadScene(0);
  }
}

// ---- Title displays ----

void TitleLevelNumber::onFrame() {
  if (auto* label = gameObject().getComponent<Label>()) {
    label->setText(std::to_string(_Singleton::Instance().currentLevel));
  }
}

std::string ConfirmQuestion::DtoC_confirmKey() const {
  return localization().display("DtoC_Confirm");
}

std::string ConfirmQuestion::CtoD_confirmKey() const {
  return localization().display("CtoD_Confirm");
}

void ConfirmQuestion::onFrame() {
  auto* label = gameObject().getComponent<Label>();
  if (!label) return;
  const std::string& m = _Singleton::Instance().confirmWindowMessage;
  if (m == "Device to Cloud") {
    label->setText(DtoC_confirmKey());
  } else if (m == "Cloud to Device") {
    label->setText(CtoD_confirmKey());
  }
}

void ConfirmQuestion::onActivate() {
  Engine* e = &engine();
  syncHandler_ = cloudStore().addSyncHandler([e](bool success) {
    e->log().info(success ? "Successfully synchronised in-memory keys and values."
                          : "Failed to synchronise in-memory keys and values.");
  });
}

void ConfirmQuestion::onDeactivate() {
  // No store is made just to unregister (the engine may be shutting down).
  if (auto* store = engine().service<CloudStore>(); store && syncHandler_ != 0) {
    store->removeSyncHandler(syncHandler_);
  }
  syncHandler_ = 0;
}

void TitleCandleStand::stand() {
  if (!Frame) return;
  const auto* w = Frame->getComponent<SpriteWidget>();
  const float halfHeight = w ? w->scaledSize().y * 0.5f : 0.0f;
  const Camera& cam = engine().camera();
  const Vec2 edge = Frame->position() + Vec2{0.0f, halfHeight};
  const float top = cam.screenToWorld(cam.uiToScreen(edge)).y;
  // Moved only when the screen changed: a moved collider is rebuilt.
  if (Ledge && Ledge->position().y != top - 0.05f) {
    Ledge->setPosition({Ledge->position().x, top - 0.05f});
  }
  if (Candle && Candle->position().y != top + 0.4f) {
    Candle->setPosition({Candle->position().x, top + 0.4f});
  }
}

}  // namespace wick
