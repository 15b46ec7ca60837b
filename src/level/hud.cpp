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

// ---- Tool badges ----

ToolBadgeLook toolBadgeLook(float left) {
  if (!(left > 0.0f)) return {};
  if (left < 1.0f) return {true, "<1"};
  return {true, std::to_string(static_cast<int64_t>(wholeInk(left)))};
}

namespace {

// A badge: round for one character, a pill that grows by a digit beyond that.
constexpr float kBadgeHeight = 80.0f;
constexpr float kBadgeCharWidth = 18.0f;
constexpr float kBadgeFont = 40.0f;
constexpr float kBadgeLongFont = 38.0f;
// The button's look while nothing is left: faded and a little grey.
constexpr Color kDimmed{0.82f, 0.8f, 0.78f, 0.42f};
constexpr Color kUndimmed{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void ToolBadge::onFrame() {
  const _Singleton& s = _Singleton::Instance();
  float left = s.PencilRemnants;
  if (tool == Tool::Breaker) left = static_cast<float>(s.BreakerRemnants);
  if (tool == Tool::TimerBomb) left = static_cast<float>(s.TimerBombRemnants);
  const ToolBadgeLook look = toolBadgeLook(left);

  // Dimmed through the button's own tint, which multiplies the picture's colour (whose
  // opacity ToolButtonFade may be lowering meanwhile).
  if (Button* button = gameObject().getComponent<Button>()) {
    const Color want = look.shown ? kUndimmed : kDimmed;
    if (!(button->defaultColor == want)) button->defaultColor = want;
  }
  if (Badge && Badge->activeSelf() != look.shown) Badge->setActive(look.shown);
  if (Caption && Caption->activeSelf() != look.shown) Caption->setActive(look.shown);
  if (!look.shown) return;

  const size_t chars = look.text.size();
  const float wide = kBadgeHeight + kBadgeCharWidth * static_cast<float>(chars > 1 ? chars - 1 : 0);
  const Vec2 at{rightEdge - wide * 0.5f, Badge ? Badge->localPosition().y : 0.0f};
  if (Badge) {
    if (SpriteWidget* b = Badge->getComponent<SpriteWidget>(); b && b->size.x != wide) {
      b->size = {wide, kBadgeHeight};
    }
    if (!(Badge->localPosition() == at)) Badge->setLocalPosition(at);
  }
  if (Caption) {
    if (Label* l = Caption->getComponent<Label>()) {
      if (l->text != look.text) l->setText(look.text);
      l->fontSize = chars > 1 ? kBadgeLongFont : kBadgeFont;
      l->size = {wide, kBadgeHeight};
    }
    if (!(Caption->localPosition() == at)) Caption->setLocalPosition(at);
  }
}

void ToolBarTuck::onFrame() {
  const float target = Menu && Menu->activeInHierarchy() ? -drop : 0.0f;
  const Vec2 p = gameObject().localPosition();
  if (p.y == target) return;
  const float step = drop / std::fmax(seconds, 1e-3f) * engine().clock().deltaTime;
  const float y = p.y > target ? std::fmax(target, p.y - step) : std::fmin(target, p.y + step);
  gameObject().setLocalPosition({p.x, y});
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
  // The edge's position is in UI coordinates, so it goes through screen coordinates to reach the
  // world. Only the height is taken over; the object keeps its own x.
  const float y = cam.screenToWorld(cam.uiToScreen(ToolBarEdge->position())).y;
  const Vec2 p = gameObject().position();
  if (p.y != y) gameObject().setPosition({p.x, y});
}

}  // namespace wick
