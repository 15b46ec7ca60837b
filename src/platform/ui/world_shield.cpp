/*
 * Keeps a box collider in the world matched to a UI widget's rectangle. add() creates the collider
 * object and the component that drives it, and place() converts the widget's rectangle to world
 * units on activation and on each frame. The collider is a separate object, so its active state is
 * switched along with the widget's.
 */
#include "platform/ui/world_shield.h"

#include <cmath>

#include "platform/engine/physics_components.h"
#include "platform/ui/widgets.h"

namespace wick {

namespace {

bool near(Vec2 a, Vec2 b) {
  return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

}  // namespace

WorldShield& WorldShield::add(Engine& engine, GameObject& widgetObject, Vec2 margin, int priority) {
  const int ui = engine.layerIndex("UI");
  // Shields answer point queries only.
  for (int i = 0; i < Engine::kLayerCount; ++i) engine.setLayerCollision(ui, i, false);
  GameObject& s = engine.createObject(widgetObject.name + "Shield");
  s.setLayer(ui);
  auto& box = s.addComponent<BoxCollider>(Vec2{1.0f, 1.0f});
  box.setTrigger(true);
  box.setQueryPriority(priority);
  auto& shield = widgetObject.addComponent<WorldShield>();
  shield.margin = margin;
  shield.shield_ = ObjectRef(&s);
  shield.place();
  // While addComponent ran, shield_ was still empty and onActivate had nothing to switch, so the
  // starting state is copied here.
  s.setActive(widgetObject.activeInHierarchy());
  return shield;
}

void WorldShield::place() {
  GameObject* s = shield_.get();
  if (!s) return;
  const Widget* w = gameObject().getComponent<Widget>();
  const Vec2 uiSize = (w ? w->size : Vec2{0.0f, 0.0f}) + margin * 2.0f;
  // The unscaled size: a pulsing button keeps a steady shield.
  const Camera& cam = engine().camera();
  const Vec2 centre = cam.screenToWorld(cam.uiToScreen(gameObject().position()));
  // World units per UI unit: at 192 UI units per world unit, a 124 button with margin 6 gives 136
  // / 192, about 0.71.
  const float k = cam.uiScale() / cam.pixelsPerUnit();
  const Vec2 size{std::max(0.01f, uiSize.x * k), std::max(0.01f, uiSize.y * k)};
  if (near(centre, placedCenter_) && near(size, placedSize_)) return;
  placedCenter_ = centre;
  placedSize_ = size;
  // The box is 1 x 1, so the scale is its world size.
  s->setPosition(centre);
  s->setLocalScale(size);
}

void WorldShield::onActivate() {
  if (GameObject* s = shield_.get()) s->setActive(true);
  place();
}

void WorldShield::onDeactivate() {
  if (GameObject* s = shield_.get()) s->setActive(false);
}

void WorldShield::onFrame() {
  place();
}

}  // namespace wick
