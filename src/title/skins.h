#pragma once
// Skins and settings: the settings window with one toggle per skin (three radio
// groups), the locks that keep a skin hidden until its ranking-tree branch is done,
// the components that apply the chosen looks, and the sound controls.

#include <optional>
#include <string>

#include "platform/engine/object.h"

namespace wick {

class Toggle;

// The ranking-tree branch that unlocks the skin toggle of that object name;
// nullopt for the skins that are always there and for any other name.
std::optional<int> unlockBranchOfToggle(const std::string& objectName);

// The settings window: shows the lockable toggles whose branch is done.
class ConfigureWindow : public Behaviour {
 public:
  GameObject* BGSkin02 = nullptr;
  GameObject* BGSkin03 = nullptr;
  GameObject* BGSkin04 = nullptr;
  GameObject* RewardMenuSkin = nullptr;
  GameObject* MarbleTimerBombSkin = nullptr;
  GameObject* SmileTimerBombSkin = nullptr;
  void onActivate() override;
};

// One background toggle ("BGSkin01".."BGSkin04").
class BackGroundSkin : public Behaviour {
 public:
  Toggle* uiToggle = nullptr;
  void onActivate() override { takeToggleAndLock(); }
  void onStart() override { takeToggleAndLock(); }
  void onFrame() override;
  // Bound to the toggle's value change.
  void BackGroundSkinToggle();

 private:
  void takeToggleAndLock();
};

// One menu-frame toggle ("Basic MenuSkin", "Reward MenuSkin").
class MenuSkin : public Behaviour {
 public:
  Toggle* uiToggle = nullptr;
  void onStart() override;
  void onFrame() override;
  void MenuSkinToggle();
};

// One timer-bomb toggle ("Basic TimerBomb Skin", "Marble TimerBomb Skin",
// "Smile TimerBomb Skin").
class TimerBombSkin : public Behaviour {
 public:
  Toggle* uiToggle = nullptr;
  void onStart() override;
  void onFrame() override;
  void TimerBombSkinToggle();
};

// The padlock over a locked timer-bomb toggle ("MarbleLock", "SmileLock").
class TimerBombLock : public Behaviour {
 public:
  void onActivate() override;
};

// The level background: its sprite renderer shows the chosen background.
class BackGroundTexture : public Behaviour {
 public:
  std::string BGSkin01 = "BGSkin01";
  std::string BGSkin02 = "BGSkin02";
  std::string BGSkin03 = "BGSkin03";
  std::string BGSkin04 = "BGSkin04";
  void onStart() override { BGSkinChange(); }
  void BGSkinChange();
};

// The title-menu frame: its sprite widget shows the chosen frame.
class MenuTexture : public Behaviour {
 public:
  std::string WoodenAtlas = "WoodenAtlas";
  std::string UIAtlas = "UIAtlas";
  void onStart() override { MenuSkinChange(); }
  void MenuSkinChange();
};

// Keeps a button's localized picture in every state of the button.
class ButtonSpriteFix : public Behaviour {
 public:
  void onStart() override { spriteSync(); }
  void spriteSync();
};

// The sound row of the settings window: a volume bar with quieter and louder
// buttons and a mute toggle. Changes apply to the sound at once and are kept in
// the game settings (not in the progress).
class SoundSettings : public Behaviour {
 public:
  GameObject* volumeBar = nullptr;   // carries a progress bar
  GameObject* muteToggle = nullptr;  // carries a toggle

  void onStart() override;
  void onFrame() override;
  void VolumeUp();
  void VolumeDown();
  void MuteChanged();

 private:
  void apply(bool save);
};

// The sound settings of the game applied to the engine's audio.
void applySoundSettings(Engine& engine);

}  // namespace wick
