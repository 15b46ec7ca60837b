/*
 * Two behaviours read one engine flag in the shared game state: starting the switch clears it, and
 * each frame the button's sprite and the cylinder's animation speed are set from it. The third
 * keeps a world collider matched to a UI widget, converting position and size through the camera.
 */
#include "level/mechanisms.h"

#include "platform/ui/widgets.h"
#include "state/game_state.h"

namespace wick {

// ---- EngineSwitch ----

void EngineSwitch::onStart() {
  _Singleton::Instance().EngineSwitch = false;
  once = true;
}

void EngineSwitch::onFrame() {
  GameObject& self = gameObject();
  if (once) {
    if (self.name == "Switches" && engineSwitch) {
      // A button at (2, 3) puts this object at local ((2 + 6) * 5, 3 * 5) = (40, 15).
      const Vec2 p = engineSwitch->position();
      self.setLocalPosition({(p.x + 6.0f) * 5.0f, p.y * 5.0f});
      self.setActive(engineSwitch->activeSelf());
    }
    // Cleared even when the name or pointer did not match, so the copy is tried only on the first
    // frame after onStart.
    once = false;
  }
  if (self.name == "EngineSwitch") {
    if (auto* w = self.getComponent<SpriteWidget>())
      w->sprite = _Singleton::Instance().EngineSwitch ? "Switch_In" : "Switch_Out";
  }
}

// ---- EngineCylinder ----

void EngineCylinder::onStart() {
  anim = gameObject().getComponent<Animator>();
}

void EngineCylinder::onFrame() {
  if (anim) anim->speed = _Singleton::Instance().EngineSwitch ? 1.0f : 0.0f;
}

// ---- PressBlocker ----

void PressBlocker::onActivate() {
  if (!blocker) return;
  blocker->setActive(true);
  place();
}

void PressBlocker::onDeactivate() {
  if (blocker) blocker->setActive(false);
}

void PressBlocker::onFrame() {
  place();
}

void PressBlocker::place() {
  if (!blocker) return;
  const Camera& cam = engine().camera();
  const Vec2 world = cam.screenToWorld(cam.uiToScreen(gameObject().position()));
  Vec2 size{100.0f, 100.0f};
  if (auto* w = gameObject().getComponent<Widget>()) size = w->scaledSize();
  // With a UI scale of 2 and 50 pixels per unit, a widget 100 wide becomes 4 world units.
  const float unitsPerUi = cam.uiScale() / cam.pixelsPerUnit();
  const Vec2 scale = size * unitsPerUi;
  // Moving a collider every frame would rebuild it; only follow real changes.
  if (!(blocker->position() == world)) blocker->setPosition(world);
  if (!(blocker->localScale() == scale)) blocker->setLocalScale(scale);
}

}  // namespace wick
