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
    bar->setValue(_Singleton::Instance().PencilRemnants / 100.0f);
  }
}

void NextLevel::onFrame() {
  const bool pulse = _Singleton::Instance().ADWatchedOn;
  if (ScaleTween* tw = gameObject().getComponent<ScaleTween>(); tw && tw->enabled() != pulse) {
    tw->setEnabled(pulse);
  }
}

// ---- Tool buttons fade over the candle ----

namespace {

// The world box an object shows on screen, around its position: the candle with the
// flame above it, the fire ball with its glow's core.
struct WorldBox {
  Vec2 low, high;
};

WorldBox candleBox(const GameObject& candle) {
  const Vec2 p = candle.position();
  return {{p.x - 0.15f, p.y - 0.4f}, {p.x + 0.15f, p.y + 0.75f}};
}

WorldBox ballBox(const GameObject& ball) {
  const Vec2 p = ball.position();
  return {{p.x - 0.3f, p.y - 0.3f}, {p.x + 0.3f, p.y + 0.3f}};
}

// How much of a widget's box its picture covers, across.
constexpr float kPictureShare = 0.85f;

// Every widget of the button and its badge and count, in UI units.
template <class F>
void forEachWidget(GameObject& o, F&& f) {
  for (Widget* w : o.getComponents<Widget>()) f(*w);
  for (GameObject* c : o.children()) forEachWidget(*c, f);
}

}  // namespace

bool ToolButtonFade::hides() const {
  const Camera& cam = engine().camera();
  auto behind = [&](const WorldBox& b) {
    // The box in UI units (y up in both spaces, so low stays low).
    const Vec2 lo = cam.screenToUi(cam.worldToScreen(b.low));
    const Vec2 hi = cam.screenToUi(cam.worldToScreen(b.high));
    const Vec2 boxLow{std::fmin(lo.x, hi.x), std::fmin(lo.y, hi.y)};
    const Vec2 boxHigh{std::fmax(lo.x, hi.x), std::fmax(lo.y, hi.y)};
    bool over = false;
    forEachWidget(const_cast<GameObject&>(gameObject()), [&](Widget& w) {
      if (!w.enabled() || !w.gameObject().activeInHierarchy()) return;
      const Vec2 c = w.center();
      // The round pictures leave the corners of their boxes empty.
      const Vec2 h = w.scaledSize() * (0.5f * kPictureShare);
      if (c.x - h.x < boxHigh.x && c.x + h.x > boxLow.x && c.y - h.y < boxHigh.y &&
          c.y + h.y > boxLow.y)
        over = true;
    });
    return over;
  };
  const GameObject* candle = Candle.get();
  if (candle && candle->activeInHierarchy() && behind(candleBox(*candle))) return true;
  const GameObject* ball = FireBall.get();
  return ball && ball->activeInHierarchy() && behind(ballBox(*ball));
}

void ToolButtonFade::onFrame() {
  const float target = hides() ? kFadedAlpha : 1.0f;
  const float step = kFadePerSecond * engine().clock().deltaTime;
  alpha = target < alpha ? std::fmax(target, alpha - step) : std::fmin(target, alpha + step);
  forEachWidget(gameObject(), [&](Widget& w) { w.color.a = alpha; });
}

void ToolBarAxis::follow() {
  if (!ToolBarEdge) return;
  const Camera& cam = engine().camera();
  const float y = cam.screenToWorld(cam.uiToScreen(ToolBarEdge->position())).y;
  const Vec2 p = gameObject().position();
  if (p.y != y) gameObject().setPosition({p.x, y});
}

}  // namespace wick
