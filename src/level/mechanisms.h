#pragma once
// The engine of the machine levels: the switch button's look, the one-time placement
// of the "Switches" object, and the machine parts that move only while the engine runs.

#include "platform/engine/components.h"
#include "platform/engine/engine.h"

namespace wick {

// On the switch button (named "EngineSwitch": shows the engine state) and on the
// object named "Switches" (takes over the button's place and visibility once).
class EngineSwitch : public Behaviour {
 public:
  WICK_CLONEABLE(EngineSwitch)
  GameObject* engineSwitch = nullptr;
  bool once = false;
  void onStart() override;
  void onFrame() override;
};

// On a machine part: its animation plays while the engine runs and freezes where it
// stands while it is stopped.
class EngineCylinder : public Behaviour {
 public:
  WICK_CLONEABLE(EngineCylinder)
  Animator* anim = nullptr;
  void onStart() override;
  void onFrame() override;
};

// On a UI button over the play field: keeps a world collider of high query priority
// under the button while it is shown, so that a press on the button never reaches
// the catch area and a release there drops no bomb.
class PressBlocker : public Behaviour {
 public:
  WICK_CLONEABLE(PressBlocker)
  GameObject* blocker = nullptr;  // an object with a 1 x 1 box collider, scaled to fit
  void onActivate() override;
  void onDeactivate() override;
  void onFrame() override;

 private:
  void place();
};

}  // namespace wick
