// The widget toolkit: which widget a press reaches, button clicks, toggle groups,
// the scale tween, and world shields under widgets.

#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"
#include "platform/ui/world_shield.h"

namespace wick {
namespace {

// Counts the trigger contacts its object gets.
class TriggerCounter : public Behaviour {
 public:
  // Enter and stay both add to this, so one overlap that lasts several physics steps counts more
  // than once. Only zero has an exact meaning: no trigger contact was reported at all.
  int contacts = 0;
  void onTriggerEnter(Collider&) override { ++contacts; }
  void onTriggerStay(Collider&) override { ++contacts; }
};

// Fixture for the tests below. It owns one engine and keeps a pointer to the UI system that
// belongs to it, so the pointer is good only while the engine lives. GoogleTest builds a new
// fixture for each test, so widgets and the held flag never carry over.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    engine.log().setQuiet(true);
    ui = &UiSystem::of(engine);
  }
  // The position is local to the parent, and size is in the same local units, centred on that
  // position. Size and depth are set after the component has been added, so the widget must pick
  // up later changes to these fields.
  template <class T>
  T& widget(const std::string& name, Vec2 at, Vec2 size, int depth = 0,
            GameObject* parent = nullptr) {
    GameObject& o = engine.createObject(name, parent);
    o.setLayer(engine.layerIndex("UI"));
    o.setLocalPosition(at);
    T& w = o.addComponent<T>();
    w.size = size;
    w.depth = depth;
    return w;
  }
  // Runs one engine frame with the pointer at a UI point, or with a default touch when no point is
  // given. The parameter hides the member of the same name inside this function.
  void frame(std::optional<Vec2> ui = {}, bool down = false, bool up = false) {
    InputState in;
    if (ui) {
      in.touch.screen = engine.camera().uiToScreen(*ui);
      in.touch.began = down;
      in.touch.ended = up;
      // Still true in the frame of the release, where it is reported together with ended. The
      // member read here holds the state left by the previous frame.
      in.touch.held = down || up || held;
    }
    // Must follow the use above: a press sets the flag for later frames, and a release clears it
    // only once its own frame has been filled in.
    held = (held || down) && !up;
    // Each frame is 0.02 s, so the loops of 60 frames below cover 1.2 s.
    engine.runFrame(0.02f, in);
  }
  // A press at one point and a release at another (the same when omitted).
  void press(Vec2 at, std::optional<Vec2> releaseAt = {}) {
    // Press and release go into separate frames, so one call advances the engine by two frames.
    frame(at, true, false);
    frame(releaseAt.value_or(at), false, true);
  }
  std::string hit(Vec2 at) const {
    // This method is const, which makes the engine member const too, while the lookup takes a
    // mutable engine. A miss becomes an empty name, which the case table uses for "no widget".
    Widget* w = ui->widgetAt(const_cast<Engine&>(engine), at);
    return w ? w->gameObject().name : "";
  }

  Engine engine;
  UiSystem* ui = nullptr;
  bool held = false;
};

// ---- Hit-testing ----

TEST_F(UiTest, APressGoesToTheTopmostWidgetThatTakesPresses) {
  widget<Button>("low", {0, 0}, {400, 400}, 0);
  widget<Button>("high", {100, 0}, {200, 200}, 3);
  widget<Button>("later", {-100, 0}, {100, 100}, 0);  // same depth as "low", made after it
  widget<Label>("caption", {0, 150}, {300, 100}, 9);  // labels take no presses
  Button& off = widget<Button>("disabled", {0, -150}, {100, 100}, 9);
  off.setEnabled(false);
  widget<Button>("hidden", {150, -150}, {100, 100}, 9).gameObject().setActive(false);
  GameObject& group = engine.createObject("group");
  group.setLocalPosition({-300, 300});
  group.setLocalScale({2, 2});
  widget<Button>("child", {0, 0}, {50, 50}, 0, &group);  // 100 × 100 after the scale

  struct Case {
    Vec2 at;
    const char* expected;
  };
  // The last three "low" cases each lie under a depth 9 widget that must let the press through: a
  // label, a disabled button and a hidden one. The child's half width is 25 × 2 = 50, so 45 from
  // its centre hits and 55 misses.
  const Case cases[] = {
      {{150, 0}, "high"},          {{-100, 0}, "later"},   {{-170, 100}, "low"},
      {{0, 150}, "low"},           {{0, -150}, "low"},     {{150, -150}, "low"},
      {{-300 + 45, 300}, "child"}, {{-300 + 55, 300}, ""}, {{600, 0}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit(c.at), c.expected) << "at " << c.at.x << ", " << c.at.y;
  }
}

// The system keeps a list of its widgets: the list follows widgets that come, hide
// for a while, are cloned or go, with the scene's draw order kept.
TEST_F(UiTest, TheWidgetListFollowsWidgetsThatComeWakeAndGo) {
  // Counts are compared with this baseline, so the test does not depend on the list starting
  // empty.
  const size_t before = ui->widgetCount();
  Button& first = widget<Button>("first", {0, 0}, {200, 200});
  widget<Button>("second", {0, 0}, {200, 200});
  Button& late = widget<Button>("late", {0, 0}, {200, 200});
  late.gameObject().setActive(false);
  EXPECT_EQ(hit({0, 0}), "second");
  late.gameObject().setActive(true);
  EXPECT_EQ(hit({0, 0}), "late");
  EXPECT_EQ(ui->widgetCount(), before + 3);
  engine.destroy(late.gameObject());
  // Destruction is checked only after a frame has run, while the component removal below must show
  // in the count at once.
  frame();
  EXPECT_EQ(hit({0, 0}), "second");
  first.gameObject().removeComponent(first);
  // Three were added, then "late" and "first" went, which leaves "second".
  EXPECT_EQ(ui->widgetCount(), before + 1);
  // A clone of a widget's object is listed too, above the original.
  GameObject& copy = engine.instantiate(*engine.find("second"), {0, 0}, 0.0f);
  // A new name lets the hit test tell the clone from its original, since both lie at the same
  // place.
  copy.name = "copy";
  EXPECT_EQ(hit({0, 0}), "copy");
  press({0, 0});
  EXPECT_EQ(copy.getComponent<Button>()->clicks(), 1);
}

TEST_F(UiTest, AButtonClicksOnlyWhenPressedAndReleasedOverItWhileInteractable) {
  Button& b = widget<Button>("b", {0, 0}, {200, 200});
  Button& cover = widget<Button>("cover", {100, 100}, {100, 100}, 1);
  int clicks = 0, covered = 0;
  b.onClick = [&] { ++clicks; };
  cover.onClick = [&] { ++covered; };

  press({0, 0});
  EXPECT_EQ(clicks, 1);
  press({0, 0}, Vec2{500, 0});  // dragged off before release
  EXPECT_EQ(clicks, 1);
  press({500, 0}, Vec2{0, 0});  // pressed elsewhere, released on it
  EXPECT_EQ(clicks, 1);
  press({110, 110});  // on the widget drawn over it
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(covered, 1);
  b.interactable = false;
  press({0, 0});
  EXPECT_EQ(clicks, 1);
  // A button that is not interactable gives no click but still claims the touch. A disabled
  // component, by contrast, lets the press reach what lies below.
  EXPECT_TRUE(ui->touchOnWidget());
}

TEST_F(UiTest, AHeldButtonShowsPressedAndAPointerOverItHover) {
  Button& b = widget<Button>("b", {0, 0}, {200, 200});
  frame(Vec2{0, 0});
  EXPECT_EQ(b.state(), Button::State::Hover);
  EXPECT_EQ(b.stateColor(), b.hoverColor);
  frame(Vec2{0, 0}, true, false);
  EXPECT_EQ(b.state(), Button::State::Pressed);
  frame(Vec2{0, 0}, false, true);
  frame(Vec2{400, 0});
  EXPECT_EQ(b.state(), Button::State::Normal);
  b.interactable = false;
  // No frame runs after the flag changes, so the colour must follow it immediately.
  EXPECT_EQ(b.stateColor(), b.disabledColor);
}

// ---- Toggle groups ----

TEST_F(UiTest, ExactlyOneToggleOfAGroupIsOn) {
  std::vector<std::string> events;
  std::vector<Toggle*> skins;
  for (int i = 0; i < 3; ++i) {
    Toggle& t = widget<Toggle>("skin" + std::to_string(i), {i * 200.0f - 200.0f, 0}, {150, 150});
    t.group = "skins";
    t.onValueChanged = [&events, i](bool on) {
      events.push_back(std::to_string(i) + (on ? "+" : "-"));
    };
    skins.push_back(&t);
  }
  Toggle& other = widget<Toggle>("frame", {0, 300}, {150, 150});
  other.group = "frames";
  other.setValueSilently(true);
  Toggle& loose = widget<Toggle>("loose", {0, -300}, {150, 150});
  // Set silently so that no "0+" enters the list; the exact comparison after the first press
  // depends on that.
  skins[0]->setValueSilently(true);

  press({0, 0});  // skin1
  // The order matters: the old toggle reports off before the new one reports on.
  EXPECT_EQ(events, (std::vector<std::string>{"0-", "1+"}));
  EXPECT_FALSE(skins[0]->value());
  EXPECT_TRUE(skins[1]->value());
  EXPECT_TRUE(other.value()) << "another group is left alone";

  events.clear();
  press({0, 0});  // pressing the one that is on keeps it on, quietly
  EXPECT_TRUE(skins[1]->value());
  EXPECT_TRUE(events.empty());

  skins[2]->setValue(true);  // from code, as the skin toggles do every frame
  EXPECT_EQ(events, (std::vector<std::string>{"1-", "2+"}));
  int on = 0;
  for (Toggle* t : skins) on += t->value() ? 1 : 0;
  EXPECT_EQ(on, 1);

  press({0, -300});
  EXPECT_TRUE(loose.value());
  press({0, -300});
  EXPECT_FALSE(loose.value()) << "a toggle without a group flips";
}

// ---- Progress bar and tween ----

TEST_F(UiTest, ProgressBarKeepsItsValueWithinZeroAndOne) {
  ProgressBar& bar = widget<ProgressBar>("bar", {0, 0}, {200, 20});
  // NaN must come out as 0, which a clamp made of plain comparisons would not give. 0.9999 must
  // not be rounded up to 1.
  const std::pair<float, float> cases[] = {
      {0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f}, {0.9999f, 0.9999f}, {std::nanf(""), 0.0f}};
  for (auto [in, out] : cases) {
    bar.setValue(in);
    EXPECT_FLOAT_EQ(bar.value(), out) << in;
  }
}

TEST_F(UiTest, AScaleTweenPulsesWhileEnabledAndSettlesWhenDisabled) {
  Button& b = widget<Button>("replay", {0, 0}, {100, 100});
  // A base scale other than 1 shows that the tween multiplies the object's own scale: the peak is
  // 2 × (1 + 0.1) = 2.2.
  b.gameObject().setLocalScale({2, 2});
  ScaleTween& tw = b.gameObject().addComponent<ScaleTween>();
  tw.amplitude = 0.1f;
  tw.period = 1.0f;
  float lo = 10, hi = 0;
  // 1.2 s covers a whole period of 1 s, so both extremes are sampled. The tolerance allows for
  // steps that miss the exact peak.
  for (int i = 0; i < 60; ++i) {
    frame();
    lo = std::min(lo, b.gameObject().localScale().x);
    hi = std::max(hi, b.gameObject().localScale().x);
  }
  EXPECT_NEAR(lo, 2.0f, 0.02f);
  EXPECT_NEAR(hi, 2.2f, 0.02f);
  tw.setEnabled(false);
  frame();
  // Compared exactly: disabling must restore the base scale itself, not a value near it.
  EXPECT_EQ(b.gameObject().localScale(), (Vec2{2, 2}));
  EXPECT_EQ(tw.factor(), 1.0f);
}

// ---- World shields ----

TEST_F(UiTest, AShieldTakesWorldQueriesUnderItsWidgetWhileTheWidgetIsShown) {
  // Something in the world right under the tool bar (a level piece or the catch area).
  GameObject& piece = engine.createObject("piece");
  piece.setLayer(engine.layerIndex("Catch"));
  piece.setPosition({0.61f, -3.39f});
  auto& catchBox = piece.addComponent<BoxCollider>(Vec2{6.0f, 2.0f});
  catchBox.setTrigger(true);
  catchBox.setQueryPriority(50);

  Button& b = widget<Button>("TimerBombButton", {117, -650}, {200, 200});
  WorldShield& shield = WorldShield::add(engine, b.gameObject());
  frame();
  const Camera& cam = engine.camera();
  auto worldOf = [&](Vec2 ui) { return cam.screenToWorld(cam.uiToScreen(ui)); };

  ASSERT_NE(shield.shield(), nullptr);
  EXPECT_EQ(shield.shield()->name, "TimerBombButtonShield");
  // The centre and two opposite corners, 95 out of a half size of 100, so the shield must cover
  // nearly the whole button. The later probe at 110 lies just past the edge.
  for (Vec2 ui : {Vec2{117, -650}, Vec2{117 - 95, -650 + 95}, Vec2{117 + 95, -650 - 95}}) {
    Collider* c = engine.physicsBridge().colliderAt(worldOf(ui));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&c->gameObject(), shield.shield()) << ui.x << ", " << ui.y;
  }
  // Just outside the button the piece answers again.
  EXPECT_EQ(engine.physicsBridge().colliderAt(worldOf({117 + 110, -650})), &catchBox);

  b.gameObject().setActive(false);
  // The shield follows its widget's visibility during a frame, so one must run after each change
  // before the world is queried.
  frame();
  EXPECT_EQ(engine.physicsBridge().colliderAt(worldOf({117, -650})), &catchBox);
  b.gameObject().setActive(true);
  frame();
  EXPECT_EQ(&engine.physicsBridge().colliderAt(worldOf({117, -650}))->gameObject(),
            shield.shield());
}

TEST_F(UiTest, AShieldNeverStopsOrTriggersABody) {
  Button& b = widget<Button>("BreakerButton", {-157, -650}, {200, 200});
  WorldShield::add(engine, b.gameObject());
  const Camera& cam = engine.camera();
  const Vec2 under = cam.screenToWorld(cam.uiToScreen({-157, -650}));
  GameObject& ball = engine.createObject("ball");
  ball.setLayer(engine.layerIndex("Fire"));
  ball.setPosition(under + Vec2{0.0f, 1.5f});
  ball.addComponent<RigidBody>();
  ball.addComponent<CircleCollider>(0.2f);
  TriggerCounter& counter = ball.addComponent<TriggerCounter>();
  for (int i = 0; i < 60; ++i) frame();
  // The ball starts 1.5 above the point, so passing this means a fall of more than 2.5 units,
  // through the shield's centre.
  EXPECT_LT(ball.position().y, under.y - 1.0f) << "the ball fell straight through";
  EXPECT_EQ(counter.contacts, 0);
}

}  // namespace
}  // namespace wick
