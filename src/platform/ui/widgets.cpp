#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

namespace wick {

// ---- Joining the system's lists ----

void Widget::onCreate() {
  UiSystem::of(engine()).add(*this);
}

void Widget::onDestroy() {
  if (auto* s = engine().system<UiSystem>()) s->remove(*this);
}

void ScaleTween::onCreate() {
  baseScale = gameObject().localScale();
  UiSystem::of(engine()).add(*this);
}

void ScaleTween::onDestroy() {
  if (auto* s = engine().system<UiSystem>()) s->remove(*this);
}

// ---- Toggle ----

void Toggle::setValue(bool on) {
  if (value_ == on) return;
  value_ = on;
  if (on && !group.empty() && gameObject().activeInHierarchy()) {
    // Radio group: the other toggles of the group switch off.
    std::vector<Toggle*> mates;
    engine().forEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (auto* t : o.getComponents<Toggle>()) {
        if (t != this && t->group == group && t->value_) mates.push_back(t);
      }
    });
    for (Toggle* t : mates) t->setValue(false);
  }
  if (onValueChanged) onValueChanged(on);
}

// ---- ScaleTween ----

void ScaleTween::advance(float dt) {
  if (!enabled()) {
    factor_ = 1.0f;
    return;
  }
  phase_ += dt / std::max(0.05f, period);
  phase_ -= std::floor(phase_);
  // A soft pulse: up and back with an eased sine.
  factor_ = 1.0f + amplitude * 0.5f * (1.0f - std::cos(2.0f * kPi * phase_));
  gameObject().setLocalScale(baseScale * factor_);
}

void ScaleTween::onDeactivate() {
  factor_ = 1.0f;
  phase_ = 0.0f;
  if (gameObject().localScale() != baseScale) gameObject().setLocalScale(baseScale);
}

// ---- UiSystem ----

UiSystem& UiSystem::of(Engine& engine) {
  if (auto* s = engine.system<UiSystem>()) return *s;
  return static_cast<UiSystem&>(engine.addSystem(std::make_unique<UiSystem>()));
}

void UiSystem::add(Widget& w) {
  const Listed entry{&w, dynamic_cast<Button*>(&w), w.gameObject().id(), nextSerial_++};
  // Objects are mostly created in order: the new entry usually goes last.
  auto at = widgets_.end();
  while (at != widgets_.begin() && std::prev(at)->object > entry.object) --at;
  widgets_.insert(at, entry);
}

void UiSystem::remove(Widget& w) {
  std::erase_if(widgets_, [&](const Listed& l) { return l.widget == &w; });
}

void UiSystem::add(ScaleTween& t) {
  tweens_.push_back(&t);
}

void UiSystem::remove(ScaleTween& t) {
  std::erase(tweens_, &t);
}

Widget* UiSystem::widgetAt(Engine& engine, Vec2 ui) const {
  Widget* best = nullptr;
  const int uiLayer = engine.layerIndex("UI");
  for (const Listed& l : widgets_) {
    Widget* w = l.widget;
    const GameObject& o = w->gameObject();
    if (o.layer() != uiLayer || o.destroyed() || !o.activeInHierarchy()) continue;
    if (!w->enabled() || !w->raycastTarget || !w->contains(ui)) continue;
    // Later objects draw on top at equal depth.
    if (!best || w->depth >= best->depth) best = w;
  }
  return best;
}

void UiSystem::placeAnchors(Engine& engine) {
  const int uiLayer = engine.layerIndex("UI");
  engine.forEachObject([&](GameObject& o) {
    if (o.layer() != uiLayer || o.destroyed()) return;
    if (auto* a = o.getComponent<EdgeAnchor>()) a->place();
    if (auto* w = o.getComponent<WorldLock>()) w->place();
  });
}

void UiSystem::beforeFrame(Engine& engine) {
  placeAnchors(engine);
  const Touch& t = engine.input().touch;
  const Vec2 ui = engine.camera().screenToUi(t.screen);
  touchOnWidget_ = false;
  // Hover follows the pointer while nothing is held.
  const int uiLayer = engine.layerIndex("UI");
  for (const Listed& l : widgets_) {
    if (l.button && l.widget->gameObject().layer() == uiLayer) l.button->hover_ = false;
  }
  Widget* under = widgetAt(engine, ui);
  if (auto* b = dynamic_cast<Button*>(under); b && !t.began && !t.held) b->hover_ = true;

  if (t.began) {
    pressed_ = under ? ObjectRef(&under->gameObject()) : ObjectRef();
    if (under) touchOnWidget_ = true;
    if (auto* b = dynamic_cast<Button*>(under); b && b->interactable) b->pressed_ = true;
  }
  if (t.held && pressed_) touchOnWidget_ = true;
  if (t.ended) {
    GameObject* po = pressed_.get();
    pressed_ = {};
    if (!po || !po->activeInHierarchy()) return;
    // The click goes to the widget pressed, when the release is still over it.
    if (auto* b = po->getComponent<Button>()) {
      const bool click = b->pressed_ && b->interactable && b->enabled() && b->contains(ui);
      b->pressed_ = false;
      if (click) {
        ++b->clicks_;
        if (b->onClick) b->onClick();
      }
    } else if (auto* tg = po->getComponent<Toggle>()) {
      if (tg->interactable && tg->enabled() && tg->contains(ui)) {
        // A toggle in a group is only switched on by a press; off comes from its mates.
        if (!tg->group.empty()) {
          tg->setValue(true);
        } else {
          tg->setValue(!tg->value());
        }
      }
    }
  }
}

void UiSystem::afterFrame(Engine& engine) {
  placeAnchors(engine);
  const float dt = engine.clock().frameTime;
  const int uiLayer = engine.layerIndex("UI");
  // A tween's advance never creates or destroys a tween: the list stays put meanwhile.
  for (ScaleTween* tw : tweens_) {
    const GameObject& o = tw->gameObject();
    if (o.layer() != uiLayer || o.destroyed() || !o.activeInHierarchy()) continue;
    tw->advance(dt);
  }
}

}  // namespace wick
