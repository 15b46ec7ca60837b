/*
 * Copies values from the game state record onto HUD widgets by polling: each behaviour reads the
 * record every frame and writes to the widget on its own object. Nothing is pushed from the game
 * side, so a change shows up at the behaviour's next frame. Most writes are skipped when the
 * widget already holds the value, and a missing widget component is ignored.
 */
#include "level/hud.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/ui/widgets.h"
#include "state/game_state.h"

namespace wick {

namespace {

void setLabelText(GameObject& o, const std::string& text) {
  if (Label* l = o.getComponent<Label>(); l && l->text != text) l->setText(text);
}

void setSprite(GameObject& o, const char* sprite) {
  if (SpriteWidget* w = o.getComponent<SpriteWidget>(); w && w->sprite != sprite)
    w->sprite = sprite;
}

// Whole units of ink toward zero; below zero (or not a number) shows as 0.
float wholeInk(float ink) {
  const float t = std::trunc(ink);
  // Written as a negated comparison so that not-a-number, which fails every comparison, also ends
  // up as 0. Ink of 37.9 shows as 37, and 0.6 as 0.
  if (!(t > 0.0f)) return 0.0f;
  return std::fmin(t, 2147483647.0f);
}

}  // namespace

// ---- CurrentLevelLabel ----

void CurrentLevelLabel::onStart() {
  show();
}

void CurrentLevelLabel::onFrame() {
  show();
}

void CurrentLevelLabel::show() {
  setLabelText(gameObject(), std::to_string(_Singleton::Instance().currentLevel));
}

// ---- ItemNumbersLabel ----

void ItemNumbersLabel::onFrame() {
  const _Singleton& s = _Singleton::Instance();
  const std::string& name = gameObject().name;
  if (name == "BreakerLabel") {
    setLabelText(gameObject(), std::to_string(s.BreakerRemnants));
  } else if (name == "TimerBombLabel") {
    setLabelText(gameObject(), std::to_string(s.TimerBombRemnants));
  } else if (name == "PencilLabel") {
    pencilInkTemp = wholeInk(s.PencilRemnants);
    // The cap in wholeInk rounds up to 2147483648 as a float, one more than a 32-bit int holds,
    // hence the 64-bit cast.
    setLabelText(gameObject(), std::to_string(static_cast<int64_t>(pencilInkTemp)));
  }
}

// ---- Tool pictures ----

void UI_Breaker::onFrame() {
  const bool on = _Singleton::Instance().currentMenu == _Singleton::MenuSelect::Breaker;
  setSprite(gameObject(), on ? "Breaker_UI" : "Breaker_UI_deselected");
}

void UI_TimerBomb::onFrame() {
  const bool on = _Singleton::Instance().currentMenu == _Singleton::MenuSelect::TimerBomb;
  setSprite(gameObject(), on ? "TimerBomb_UI" : "TimerBomb_UI_deselected");
}

void UI_Pencil::onFrame() {
  const bool on = _Singleton::Instance().currentMenu == _Singleton::MenuSelect::Pencil;
  setSprite(gameObject(), on ? "Pencil_UI" : "Pencil_UI_deselected");
}

// ---- Ink bar and next-level pulse ----

void Pencil_ProgressBar::onFrame() {
  if (ProgressBar* bar = gameObject().getComponent<ProgressBar>()) {
    // Ink of 45 sets the bar to 0.45; no clamping is done here.
    bar->setValue(_Singleton::Instance().PencilRemnants / 100.0f);
  }
}

void NextLevel::onFrame() {
  const bool pulse = _Singleton::Instance().ADWatchedOn;
  if (ScaleTween* tw = gameObject().getComponent<ScaleTween>(); tw && tw->enabled() != pulse) {
    tw->setEnabled(pulse);
  }
}

void ToolBarAxis::follow() {
  if (!ToolBarEdge) return;
  const Camera& cam = engine().camera();
  // The edge's position is in UI coordinates, so it goes through screen coordinates to reach the
  // world. Only the height is taken over; the object keeps its own x.
  const float y = cam.screenToWorld(cam.uiToScreen(ToolBarEdge->position())).y;
  const Vec2 p = gameObject().position();
  if (p.y != y) gameObject().setPosition({p.x, y});
}

}  // namespace wick
