/*
 * Ties the player's choice of skins and sound to the shared game record, the save store and the
 * widgets that show them. A toggle is known by its object's name, which gives the value it stands
 * for and, for a lockable one, the tree branch that must be done. A toggle's handler writes the
 * value to the record and saves it; the frame code and the textures then read the record, so the
 * record is what links choice and look. Sound goes through the game settings instead and is pushed
 * to the engine's audio after each change.
 */
#include "title/skins.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/engine/components.h"
#include "platform/services/localization.h"
#include "platform/services/settings.h"
#include "platform/ui/widgets.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "title/localized_text.h"

namespace wick {

namespace {

using Rec = _Singleton;

struct SkinName {
  const char* name;
  int value;
};

// The values are those of the record's skin enums and are also the numbers saved, so renumbering
// them would change what an existing save means. "BGSkin03" gives 2, which is cast to skin03 and
// stored as 2.
constexpr SkinName kBackgrounds[] = {
    {"BGSkin01", 0}, {"BGSkin02", 1}, {"BGSkin03", 2}, {"BGSkin04", 3}};
constexpr SkinName kMenuFrames[] = {{"Basic MenuSkin", 0}, {"Reward MenuSkin", 1}};
constexpr SkinName kTimerBombs[] = {
    {"Basic TimerBomb Skin", 0}, {"Marble TimerBomb Skin", 1}, {"Smile TimerBomb Skin", 2}};

// Looks for an exact name match; an unknown name gives nullopt, on which the callers do nothing.
template <size_t N>
std::optional<int> valueOf(const SkinName (&family)[N], const std::string& name) {
  for (const SkinName& s : family) {
    if (name == s.name) return s.value;
  }
  return std::nullopt;
}

// A lockable toggle shows exactly while its branch is done.
void lockByBranch(GameObject& o) {
  // A name without a lock entry, such as "BGSkin01", keeps its active state untouched.
  if (auto branch = unlockBranchOfToggle(o.name)) {
    o.setActive(flagAt(Rec::Instance().treeBranchDones, *branch));
  }
}

void showByBranch(GameObject* o, int branch) {
  if (o) o->setActive(flagAt(Rec::Instance().treeBranchDones, branch));
}

// Switches the toggle on while it stands for the chosen value.
void keepChosenOn(Toggle* t, std::optional<int> standsFor, int chosen) {
  // Only ever switches on; a toggle that stands for another value is left as it is.
  if (t && standsFor && *standsFor == chosen) t->setValue(true);
}

}  // namespace

namespace {

// Each lockable skin toggle and the tree branch that unlocks it.
constexpr struct {
  // Branches count from 0 as in treeBranchDones. ConfigureWindow and TimerBombLock repeat these
  // numbers, so a change here has to be made there too.
  const char* name;
  int branch;
} kLocks[] = {{"BGSkin02", 1},
              {"BGSkin03", 5},
              {"BGSkin04", 7},
              {"Reward MenuSkin", 2},
              {"Marble TimerBomb Skin", 3},
              {"Smile TimerBomb Skin", 6}};

}  // namespace

std::optional<int> unlockBranchOfToggle(const std::string& objectName) {
  for (const auto& l : kLocks) {
    if (objectName == l.name) return l.branch;
  }
  return std::nullopt;
}

// ---- Settings window ----

void ConfigureWindow::onActivate() {
  // Set from the window at each activation, so a branch finished since the last opening shows its
  // toggle.
  showByBranch(BGSkin02, 1);
  showByBranch(BGSkin03, 5);
  showByBranch(BGSkin04, 7);
  showByBranch(RewardMenuSkin, 2);
  showByBranch(MarbleTimerBombSkin, 3);
  showByBranch(SmileTimerBombSkin, 6);
}

// ---- Skin toggles ----

void BackGroundSkin::takeToggleAndLock() {
  // Taken once and kept; it stays null when the object has no Toggle, which the frame code and the
  // handler both check.
  uiToggle = gameObject().getComponent<Toggle>();
  lockByBranch(gameObject());
}

void BackGroundSkin::onFrame() {
  keepChosenOn(uiToggle, valueOf(kBackgrounds, gameObject().name),
               static_cast<int>(Rec::Instance().currentSkin));
}

void BackGroundSkin::BackGroundSkinToggle() {
  const auto v = valueOf(kBackgrounds, gameObject().name);
  // A toggle that is off must not store its value, or it could overwrite the choice of the one
  // just switched on.
  if (!v || !uiToggle || !uiToggle->value()) return;
  Rec::Instance().currentSkin = static_cast<Rec::BackGroundSkin>(*v);
  progressStore().saveInt("BackGroundSkin", *v);
}

void MenuSkin::onStart() {
  uiToggle = gameObject().getComponent<Toggle>();
  lockByBranch(gameObject());
}

void MenuSkin::onFrame() {
  keepChosenOn(uiToggle, valueOf(kMenuFrames, gameObject().name),
               static_cast<int>(Rec::Instance().currentMenuSkin));
}

void MenuSkin::MenuSkinToggle() {
  const auto v = valueOf(kMenuFrames, gameObject().name);
  if (!v || !uiToggle || !uiToggle->value()) return;
  Rec::Instance().currentMenuSkin = static_cast<Rec::MenuSkin>(*v);
  progressStore().saveInt("MenuSkin", *v);
}

void TimerBombSkin::onStart() {
  uiToggle = gameObject().getComponent<Toggle>();
  lockByBranch(gameObject());
}

void TimerBombSkin::onFrame() {
  keepChosenOn(uiToggle, valueOf(kTimerBombs, gameObject().name),
               static_cast<int>(Rec::Instance().currentTimerBombSkin));
}

void TimerBombSkin::TimerBombSkinToggle() {
  const auto v = valueOf(kTimerBombs, gameObject().name);
  if (!v || !uiToggle || !uiToggle->value()) return;
  Rec::Instance().currentTimerBombSkin = static_cast<Rec::TimerBombSkin>(*v);
  progressStore().saveInt("TimerBombSkin", *v);
}

void TimerBombLock::onActivate() {
  const Rec& s = Rec::Instance();
  const std::string& name = gameObject().name;
  if (name == "MarbleLock") {
    // The reverse of the toggle's rule: the lock shows while the branch is not done.
    gameObject().setActive(!flagAt(s.treeBranchDones, 3));
  } else if (name == "SmileLock") {
    gameObject().setActive(!flagAt(s.treeBranchDones, 6));
  }
}

// ---- Slots of locked skins ----

bool skinLocked(const std::string& toggleName) {
  const auto branch = unlockBranchOfToggle(toggleName);
  // A name with no branch is never locked. A branch index beyond a short array reads as false, so
  // that skin counts as locked.
  return branch && !flagAt(Rec::Instance().treeBranchDones, *branch);
}

bool anySkinLocked() {
  return std::any_of(std::begin(kLocks), std::end(kLocks),
                     [](const auto& l) { return skinLocked(l.name); });
}

void SettingsHint::follow() {
  auto* t = gameObject().getComponent<LocalizedText>();
  const char* want = anySkinLocked() ? "Settings_Locked" : "Settings_AllUnlocked";
  // The term is set only when it differs, so the text is not applied again without need.
  if (t && t->term != want) t->setTerm(want);
}

void LockedSlot::follow() {
  const bool locked = skinLocked(toggle);
  if (auto* w = gameObject().getComponent<SpriteWidget>(); w && w->enabled() != locked) {
    w->setEnabled(locked);
  }
}

// ---- Looks that follow the choice ----

void MenuFrameInk::follow() {
  const bool slate = static_cast<int>(Rec::Instance().currentMenuSkin) == 1;
  // Labels and inks are paired by index; the shorter list ends the loop, so a label without an ink
  // keeps its colour.
  for (size_t i = 0; i < labels.size() && i < ink.size(); ++i) {
    Label* l = labels[i] ? labels[i]->getComponent<Label>() : nullptr;
    if (!l) continue;
    const Color want = slate ? chalk : ink[i];
    if (!(l->color == want)) l->color = want;
  }
}

void BackGroundTexture::BGSkinChange() {
  auto* r = gameObject().getComponent<SpriteRenderer>();
  if (!r) return;
  switch (static_cast<int>(Rec::Instance().currentSkin)) {
    case 0:
      r->sprite = BGSkin01;
      break;
    case 1:
      r->sprite = BGSkin02;
      break;
    case 2:
      r->sprite = BGSkin03;
      break;
    case 3:
      r->sprite = BGSkin04;
      break;
    default:
      break;
  }
}

void MenuTexture::MenuSkinChange() {
  auto* sw = gameObject().getComponent<SpriteWidget>();
  if (!sw) return;
  switch (static_cast<int>(Rec::Instance().currentMenuSkin)) {
    case 0:
      // Atlas, sprite name and height change together, since each frame picture is looked up in
      // its own atlas and has its own height.
      sw->atlas = WoodenAtlas;
      sw->sprite = "Window";
      sw->setHeight(390.0f);
      sw->color = {1.0f, 0.8333334f, 0.0f, 0.5f};
      break;
    case 1:
      sw->atlas = UIAtlas;
      sw->sprite = "MenuBG";
      sw->setHeight(356.0f);
      sw->color = {1.0f, 0.8333334f, 0.0f, 0.8f};
      break;
    default:
      break;
  }
}

void ButtonSpriteFix::spriteSync() {
  engine().log().info(localization().languageName());
  auto* sw = gameObject().getComponent<SpriteWidget>();
  auto* b = gameObject().getComponent<Button>();
  if (!sw || !b) return;
  // All four button states get the sprite the widget shows now, so hovering, pressing or disabling
  // does not swap in another picture.
  b->normalSprite = sw->sprite;
  b->hoverSprite = sw->sprite;
  b->pressedSprite = sw->sprite;
  b->disabledSprite = sw->sprite;
}

// ---- Sound ----

void applySoundSettings(Engine& engine) {
  const Settings& s = gameSettings();
  // Volume and mute are passed separately, so muting keeps the volume to return to.
  engine.audio().setMasterVolume(s.volume);
  engine.audio().setMuted(s.muted);
}

void SoundSettings::onStart() {
  if (auto* t = muteToggle ? muteToggle->getComponent<Toggle>() : nullptr) {
    t->setValueSilently(gameSettings().muted);
  }
  // Nothing was chosen yet, so the stored settings are applied without being saved again.
  apply(false);
}

void SoundSettings::onFrame() {
  if (auto* bar = volumeBar ? volumeBar->getComponent<ProgressBar>() : nullptr) {
    // While muted the bar reads empty, though the stored volume is unchanged.
    bar->setValue(gameSettings().muted ? 0.0f : gameSettings().volume);
  }
}

// An off-step volume is rounded to a tenth: 0.34 becomes 3.4 + 1 = 4.4, rounds to 4 and gives 0.4.
// The result stops at 1.
void SoundSettings::VolumeUp() {
  Settings& s = gameSettings();
  // Steps land on tenths so that ten presses always reach the end.
  s.volume = std::min(1.0f, std::round(s.volume * 10.0f + 1.0f) / 10.0f);
  // Turning the volume up also ends a mute; turning it down leaves the mute as it is.
  s.muted = false;
  apply(true);
}

void SoundSettings::VolumeDown() {
  Settings& s = gameSettings();
  s.volume = std::max(0.0f, std::round(s.volume * 10.0f - 1.0f) / 10.0f);
  apply(true);
}

void SoundSettings::MuteChanged() {
  auto* t = muteToggle ? muteToggle->getComponent<Toggle>() : nullptr;
  if (!t) return;
  gameSettings().muted = t->value();
  apply(true);
}

void SoundSettings::apply(bool save) {
  if (auto* t = muteToggle ? muteToggle->getComponent<Toggle>() : nullptr) {
    // The toggle follows here because VolumeUp can clear the mute without it being touched. It is
    // set silently, as this mirrors the setting and is not a new choice.
    t->setValueSilently(gameSettings().muted);
  }
  applySoundSettings(engine());
  if (save) saveGameSettings();
}

}  // namespace wick
