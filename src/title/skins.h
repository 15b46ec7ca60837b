#pragma once
// Skins and settings: the settings window with one toggle per skin (three radio
// groups), the locks that keep a skin hidden until its ranking-tree branch is done,
// the components that apply the chosen looks, and the sound controls.

#include <optional>
#include <string>
#include <vector>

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

// Whether the skin toggle of that object name is still locked (its ranking-tree branch
// not done); the skins that are always there, and any other name, are never locked.
bool skinLocked(const std::string& toggleName);

// While any skin is locked.
bool anySkinLocked();

// The settings window's hint under the skins: how more looks are unlocked while any is
// locked, and that every one is open once none is.
class SettingsHint : public Behaviour {
 public:
  WICK_CLONEABLE(SettingsHint)
  void onActivate() override { follow(); }
  void onFrame() override { follow(); }

 private:
  void follow();
};

// The faint slot and padlock that mark where a locked skin will appear: drawn only
// while that skin is locked, so an unlocked skin shows neither around nor through it.
class LockedSlot : public Behaviour {
 public:
  WICK_CLONEABLE(LockedSlot)
  std::string toggle;  // the name of the skin toggle the slot stands for
  void onActivate() override { follow(); }
  void onFrame() override { follow(); }

 private:
  void follow();
};

// The text on the title-menu frame in the colour that reads on the chosen frame: ink
// on the wooden one, chalk on the slate.
class MenuFrameInk : public Behaviour {
 public:
  WICK_CLONEABLE(MenuFrameInk)
  std::vector<GameObject*> labels;  // each carries a label
  std::vector<Color> ink;           // their colours on the wooden frame, in the same order
  Color chalk{0.95f, 0.94f, 0.9f, 1.0f};
  void onStart() override { follow(); }
  void onFrame() override { follow(); }

 private:
  void follow();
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
