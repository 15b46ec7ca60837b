#pragma once
// The level HUD: each behaviour sits on the widget it drives and shows, every frame,
// what the game state record holds (level number, tools left, ink left, the selected
// tool), and the next-level button pulses after a rewarded video. None of them
// changes the record.

#include <string>

#include "platform/engine/object.h"

namespace wick {

// The level number on its label.
class CurrentLevelLabel : public Behaviour {
 public:
  WICK_CLONEABLE(CurrentLevelLabel)
  void onStart() override;
  void onFrame() override;

 private:
  void show();
};

// A tool count, chosen by the label object's name: "BreakerLabel", "TimerBombLabel"
// or "PencilLabel" (whole units of ink, never below 0). Other names do nothing.
class ItemNumbersLabel : public Behaviour {
 public:
  WICK_CLONEABLE(ItemNumbersLabel)
  float pencilInkTemp = 0.0f;  // the ink value last shown
  void onFrame() override;
};

// The breaker tool button's picture: selected or deselected.
class UI_Breaker : public Behaviour {
 public:
  WICK_CLONEABLE(UI_Breaker)
  void onFrame() override;
};

// The timer bomb tool button's picture.
class UI_TimerBomb : public Behaviour {
 public:
  WICK_CLONEABLE(UI_TimerBomb)
  void onFrame() override;
};

// The pencil tool button's picture.
class UI_Pencil : public Behaviour {
 public:
  WICK_CLONEABLE(UI_Pencil)
  void onFrame() override;
};

// The ink bar: a full allotment of 100 ink fills it.
class Pencil_ProgressBar : public Behaviour {
 public:
  WICK_CLONEABLE(Pencil_ProgressBar)
  void onFrame() override;
};

// The cleared menu's next-level button pulses while a rewarded video has been watched.
class NextLevel : public Behaviour {
 public:
  WICK_CLONEABLE(NextLevel)
  void onFrame() override;
};

// What a tool button's count badge shows for what is left of the tool (uses, or ink).
struct ToolBadgeLook {
  bool shown = false;  // nothing left (or not a number): no badge, and the button dimmed
  std::string text;    // whole units; a sliver of ink below one unit reads "<1"
};
ToolBadgeLook toolBadgeLook(float left);

// A tool button's count badge as the player reads it. The count label beside it keeps
// the whole-number count (what scripts and tests read) but is not drawn: this shows the
// badge, widened for three digits or more, or hides it and dims the button while
// nothing is left.
class ToolBadge : public Behaviour {
 public:
  WICK_CLONEABLE(ToolBadge)
  enum class Tool { Breaker, TimerBomb, Pencil };
  Tool tool = Tool::Breaker;
  GameObject* Badge = nullptr;    // the badge picture
  GameObject* Caption = nullptr;  // the badge's text (a label)
  float rightEdge = 104.0f;       // where the badge ends, local to the button
  void onFrame() override;
};

// The tool buttons slide down out of sight while the cleared-level menu is shown, so
// none of them pokes out beside its panel; they come back when the menu goes.
class ToolBarTuck : public Behaviour {
 public:
  WICK_CLONEABLE(ToolBarTuck)
  GameObject* Menu = nullptr;  // the cleared-level menu
  float drop = 480.0f;         // UI units below their place
  float seconds = 0.3f;        // the time the slide takes
  void onFrame() override;
};

// A tool button fades while the candle or the fire ball stands behind it, so that a
// candle low in the field still reads through the tool bar; the button comes back
// once nothing of the level is behind it. It stays pressable while faded.
class ToolButtonFade : public Behaviour {
 public:
  WICK_CLONEABLE(ToolButtonFade)
  static constexpr float kFadedAlpha = 0.3f;
  static constexpr float kFadePerSecond = 4.0f;
  // What the button must not hide (the level scene sets them; none: nothing).
  ObjectRef Candle;
  ObjectRef FireBall;
  float alpha = 1.0f;  // the button's opacity now
  void onFrame() override;
  // Whether something the button must not hide lies behind it on the screen.
  bool hides() const;
};

// The pencil's tool-bar line in the world: it keeps the world object it sits on
// (the drawing tool's MenuAxis) level with the tool bar's top edge, wherever the
// screen's shape puts the bar.
class ToolBarAxis : public Behaviour {
 public:
  WICK_CLONEABLE(ToolBarAxis)
  GameObject* ToolBarEdge = nullptr;
  void onStart() override { follow(); }
  void onFrame() override { follow(); }
  void onFixedStep() override { follow(); }

 private:
  void follow();
};

}  // namespace wick
