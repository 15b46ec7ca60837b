#pragma once
// The widget toolkit: labels, sprite widgets, buttons, toggles in groups, progress
// bars and scale tweens. Widgets sit on objects of the "UI" layer; their object's
// position is in UI canvas units (1080 wide, centred on (0, 0), y up). The UiSystem
// hands each press to the topmost widget under it and runs the tweens.
//
// What the renderer reads of a widget is defined in this header. A widget (and a
// tween) enters the UiSystem's list when it is created and leaves it when it is
// destroyed, so the system never walks the scene's objects to find them.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace wick {

// Horizontal alignment of a label's text.
enum class TextAlign { Left, Center, Right };

// Base of every widget: a rectangle centred on its object, drawn in depth order.
class Widget : public Component {
 public:
  Vec2 size{100.0f, 100.0f};  // UI units, before the object's scale
  int depth = 0;              // higher draws on top and gets presses first
  bool raycastTarget = true;  // takes presses
  Color color;                // tint; alpha 0 hides it

  // Centre in UI units (object position).
  Vec2 center() const { return gameObject().position(); }
  // Size in UI units, the object's scale included.
  Vec2 scaledSize() const {
    const Vec2 s = gameObject().worldScale();
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
  }
  // Whether a UI point lies on the widget's rectangle.
  bool contains(Vec2 ui) const {
    const Vec2 c = center();
    const Vec2 h = scaledSize() * 0.5f;
    return ui.x >= c.x - h.x && ui.x <= c.x + h.x && ui.y >= c.y - h.y && ui.y <= c.y + h.y;
  }
  bool wantsSteps() const override { return false; }
  // Joins (and leaves) the UiSystem's list of widgets.
  void onCreate() override;
  void onDestroy() override;
  // Scripted taps aim at the centre of a widget that takes presses.
  bool tapPoint(Vec2& screen, bool& isWidget) const override {
    if (!raycastTarget || !enabled()) return false;
    screen = engine().camera().uiToScreen(center());
    isWidget = true;
    return true;
  }
};

class Label : public Widget {
 public:
  WICK_CLONEABLE(Label)
  std::string text;
  float fontSize = 56.0f;  // UI units
  bool bold = false;
  TextAlign align = TextAlign::Center;
  Label() {
    raycastTarget = false;
    color = {0.16f, 0.13f, 0.1f, 1.0f};
  }
  void setText(const std::string& t) { text = t; }
  // Opacity shortcut used by displays.
  void setAlpha(float a) { color.a = a; }
};

// A picture from the sprite registry; `atlas` names the sheet it belongs to (a
// skin swaps the sheet by name).
class SpriteWidget : public Widget {
 public:
  WICK_CLONEABLE(SpriteWidget)
  std::string atlas = "UIAtlas";
  std::string sprite;
  SpriteWidget() { raycastTarget = false; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  void setWidth(float w) { size.x = w; }
  void setHeight(float h) { size.y = h; }
};

// A pressable widget; it tints (and, when state sprites are set, re-skins) the
// sprite widget on its object by state, and calls onClick on a release over it.
// The tint multiplies the picture's colour, except that the lower alpha of the two
// wins.
class Button : public Widget {
 public:
  WICK_CLONEABLE(Button)
  enum class State { Normal, Hover, Pressed, Disabled };
  bool interactable = true;
  Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color hoverColor{0.95f, 0.95f, 0.95f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
  std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
  std::function<void()> onClick;

  State state() const {
    if (!interactable) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hover_) return State::Hover;
    return State::Normal;
  }
  // The tint the button gives its sprite widget now.
  Color stateColor() const {
    switch (state()) {
      case State::Hover:
        return hoverColor;
      case State::Pressed:
        return pressedColor;
      case State::Disabled:
        return disabledColor;
      case State::Normal:
        break;
    }
    return defaultColor;
  }
  // The sprite name for the current state ("" keeps the sprite widget's own).
  const std::string& stateSprite() const {
    const std::string* s = &normalSprite;
    if (state() == State::Hover) s = &hoverSprite;
    if (state() == State::Pressed) s = &pressedSprite;
    if (state() == State::Disabled) s = &disabledSprite;
    return s->empty() ? normalSprite : *s;
  }
  // Presses and clicks made on it (tests).
  int clicks() const { return clicks_; }

 private:
  friend class UiSystem;
  bool pressed_ = false;
  bool hover_ = false;
  int clicks_ = 0;
};

// An on/off switch; toggles sharing a non-empty group form a radio group where
// switching one on switches the others off.
class Toggle : public Widget {
 public:
  WICK_CLONEABLE(Toggle)
  std::string group;
  bool interactable = true;
  std::function<void(bool)> onValueChanged;

  bool value() const { return value_; }
  // Sets the value; a change fires onValueChanged (and may switch group mates off).
  void setValue(bool on);
  // Sets the value without notifying (scene building).
  void setValueSilently(bool on) { value_ = on; }

 private:
  bool value_ = false;
};

// A bar whose value stays within 0..1.
class ProgressBar : public Widget {
 public:
  WICK_CLONEABLE(ProgressBar)
  Color fillColor{0.25f, 0.2f, 0.16f, 1.0f};
  Color backColor{0.9f, 0.86f, 0.78f, 0.9f};
  bool vertical = false;
  float value() const { return value_; }
  // Sets the value, kept within 0..1 (not-a-number counts as 0).
  void setValue(float v) { value_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
  ProgressBar() { raycastTarget = false; }

 private:
  float value_ = 0.0f;
};

// Keeps its object at a fixed distance from the top or bottom edge of the screen:
// `designY` is where it sits on the 1920-high design canvas, and on a taller (or
// zoomed-out) canvas it moves with its edge. The UiSystem places anchors before
// the frame's presses and again before drawing, so a resized screen re-fits at once.
class EdgeAnchor : public Component {
 public:
  WICK_CLONEABLE(EdgeAnchor)
  enum class Edge { Top, Bottom };
  EdgeAnchor() = default;
  EdgeAnchor(Edge e, float y) : edge(e), designY(y) {}
  Edge edge = Edge::Top;
  float designY = 0.0f;
  // The local y for a canvas of that height.
  float placedY(float uiHeight) const {
    const float shift = (uiHeight - Camera::kUiDesignHeight) * 0.5f;
    return edge == Edge::Top ? designY + shift : designY - shift;
  }
  void place() {
    const Vec2 p = gameObject().localPosition();
    const float y = placedY(engine().camera().uiHeight());
    if (p.y != y) gameObject().setLocalPosition({p.x, y});
  }
  bool wantsSteps() const override { return false; }
};

// Keeps a UI object (and what hangs under it) over the same place of the world as
// on the design screen, 1080 x 1920 with the play camera at size 5, whatever the
// zoom of either camera: a button that belongs to a level piece stays on it.
class WorldLock : public Component {
 public:
  WICK_CLONEABLE(WorldLock)
  WorldLock() = default;
  WorldLock(Vec2 position, Vec2 scale) : designPosition(position), designScale(scale) {}
  Vec2 designPosition;
  Vec2 designScale{1.0f, 1.0f};
  static constexpr float kDesignPixelsPerUnit = 192.0f;
  void place() {
    const Camera& cam = engine().camera();
    const Vec2 world = designPosition * (1.0f / kDesignPixelsPerUnit);
    const Vec2 ui = cam.screenToUi(cam.worldToScreen(world));
    const float k = cam.pixelsPerUnit() / (kDesignPixelsPerUnit * cam.uiScale());
    const Vec2 scale = designScale * k;
    if (!(gameObject().localPosition() == ui)) gameObject().setLocalPosition(ui);
    if (!(gameObject().localScale() == scale)) gameObject().setLocalScale(scale);
  }
  bool wantsSteps() const override { return false; }
};

// A soft pulse of its object's scale while enabled.
class ScaleTween : public Component {
 public:
  WICK_CLONEABLE(ScaleTween)
  float amplitude = 0.08f;  // extra scale at the top of the pulse
  float period = 0.9f;      // seconds per pulse
  Vec2 baseScale{1.0f, 1.0f};

  // The scale factor now (1 when disabled).
  float factor() const { return factor_; }
  void advance(float dt);
  void onCreate() override;
  void onDestroy() override;
  void onDeactivate() override;
  bool wantsSteps() const override { return false; }

 private:
  float phase_ = 0.0f;
  float factor_ = 1.0f;
};

// Delivers presses to widgets and runs tweens each frame.
class UiSystem : public System {
 public:
  void beforeFrame(Engine& engine) override;
  void afterFrame(Engine& engine) override;
  void sceneLoaded(Engine& engine) override {
    pressed_ = {};
    placeAnchors(engine);
  }
  // Puts every EdgeAnchor where the screen's shape wants it.
  static void placeAnchors(Engine& engine);
  // The topmost widget that takes presses at a UI point, or null.
  Widget* widgetAt(Engine& engine, Vec2 ui) const;
  // Whether the touch of this frame went to a widget.
  bool touchOnWidget() const { return touchOnWidget_; }
  // Makes sure an engine has the system.
  static UiSystem& of(Engine& engine);
  // The widget and tween lists (widgets and tweens join and leave them themselves).
  void add(Widget& w);
  void remove(Widget& w);
  void add(ScaleTween& t);
  void remove(ScaleTween& t);
  // Widgets listed now, in scene order (tests).
  size_t widgetCount() const { return widgets_.size(); }

 private:
  // A listed widget: the object's id and a serial keep the scene's order (later objects
  // draw on top at equal depth); the button is looked up once.
  struct Listed {
    Widget* widget;
    Button* button;
    uint64_t object;
    uint64_t serial;
  };
  std::vector<Listed> widgets_;
  std::vector<ScaleTween*> tweens_;
  uint64_t nextSerial_ = 0;
  ObjectRef pressed_;
  bool touchOnWidget_ = false;
};

}  // namespace wick
