#pragma once
// A shield keeps a trigger collider in the world under a widget, so that world
// point queries (the breaker's tap, the bomb's drop) land on the shield instead of
// on whatever lies behind the widget. Shields live on the "UI" layer, which collides
// with nothing: they never push, stop or trigger any body.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace wick {

class WorldShield : public Component {
 public:
  // Query priority of shields: above the catch area (50) and every level piece.
  static constexpr int kPriority = 100;

  Vec2 margin;  // UI units added to each side of the widget's rectangle

  // Puts a shield under the widget on `widgetObject`: a world object named
  // "<name>Shield" with a static trigger box that follows the widget.
  static WorldShield& add(Engine& engine, GameObject& widgetObject, Vec2 margin = {},
                          int priority = kPriority);
  // The world object with the collider (null once removed).
  GameObject* shield() const { return shield_.get(); }
  // World centre and size the shield covers now.
  Vec2 worldCenter() const { return placedCenter_; }
  Vec2 worldSize() const { return placedSize_; }

  // The shield is up exactly while its widget is shown, and follows it every frame.
  void onActivate() override;
  void onDeactivate() override;
  void onFrame() override;

 private:
  // Moves the shield under the widget (only when the widget or the camera moved).
  void place();
  ObjectRef shield_;
  Vec2 placedCenter_;
  Vec2 placedSize_;
};

}  // namespace wick
