// The lesson overlay of the tutorial levels: the text box with its next button and
// hinge picture, the pointing hand, the replay button of a running lesson, the
// collider group that lets taps through only where the hand points, the one over
// the play field, and the drawing lesson's guide with its three trigger areas.

#include <cmath>

#include "level/drawing_companions.h"
#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"
#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "platform/ui/world_shield.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "state/game_state.h"
#include "title/localized_text.h"
#include "tutorial/tutorial_panel.h"

namespace wick {

namespace {

// Above the HUD and the engine switch, below the cleared-level menu.
constexpr int kDepth = 40;
constexpr Vec2 kTextBoxSize{940.0f, 250.0f};
constexpr Vec2 kTextSize{840.0f, 210.0f};
constexpr float kTextFont = 44.0f;
constexpr Color kTextInk{0.2f, 0.15f, 0.1f, 1.0f};
// The next button hangs under the text box's right end, the hinge picture under its left.
constexpr Vec2 kNextAt{300.0f, -170.0f};
constexpr Vec2 kNextSize{250.0f, 100.0f};
constexpr Vec2 kHingeAt{-300.0f, -180.0f};
// The collider group lets taps reach the world only through a window around this
// point of the group (the table moves the group so the window lies under the hand).
constexpr Vec2 kWindowAt{117.0f, 60.0f};
constexpr Vec2 kWindowSize{360.0f, 300.0f};
constexpr float kFar = 2500.0f;  // the frame reaches past every screen edge

// The guide of the drawing lesson (level 21), world units: a straight path from its
// start to its end, as wide as a relaxed finger stroke.
constexpr Vec2 kGuideFrom{-1.4f, 0.55f};
constexpr Vec2 kGuideTo{1.1f, -0.5f};
constexpr float kGuideWidth = 0.5f;
constexpr int kGuideDashes = 14;

// An invisible piece of a collider group: a transparent widget with a world shield.
void blocker(Engine& e, GameObject& group, const std::string& name, Vec2 at, Vec2 size) {
  SpriteWidget& w = makePicture(e, name, &group, at, size, "");
  w.color = {0.0f, 0.0f, 0.0f, 0.0f};
  WorldShield::add(e, w.gameObject());
}

GameObject& buildCollidersFrame(Engine& e, GameObject& panel) {
  GameObject& group = makeUiObject(e, "TutorialColliders", &panel, {0.0f, 0.0f});
  const Vec2 c = kWindowAt;
  const Vec2 h = kWindowSize * 0.5f;
  blocker(e, group, "TutorialCollidersTop", {c.x, c.y + h.y + kFar * 0.5f}, {kFar * 2, kFar});
  blocker(e, group, "TutorialCollidersBottom", {c.x, c.y - h.y - kFar * 0.5f}, {kFar * 2, kFar});
  blocker(e, group, "TutorialCollidersLeft", {c.x - h.x - kFar * 0.5f, c.y}, {kFar, kWindowSize.y});
  blocker(e, group, "TutorialCollidersRight", {c.x + h.x + kFar * 0.5f, c.y},
          {kFar, kWindowSize.y});
  return group;
}

GameObject& buildTextBox(Engine& e, GameObject& panel, TutorialPanel& tp) {
  SpriteWidget& box = makePicture(e, "TutorialText", &panel, {0.0f, 480.0f}, kTextBoxSize, "Panel");
  box.depth = kDepth;
  box.raycastTarget = true;  // a tap on the text goes nowhere else
  WorldShield::add(e, box.gameObject());
  Label& label = makeLabel(e, "TutorialLabel", &box.gameObject(), {0.0f, 0.0f}, "", kTextFont);
  label.size = kTextSize;
  label.color = kTextInk;
  label.depth = kDepth + 1;
  label.gameObject().addComponent<WrappedText>();
  tp.TutorialLabel = &label.gameObject();

  GameObject& next = makeButton(e, "NextSprite", &box.gameObject(), kNextAt, kNextSize, "Button",
                                [&tp] { tp.NextTouch(); });
  next.getComponent<SpriteWidget>()->depth = kDepth + 2;
  next.getComponent<Button>()->depth = kDepth + 2;
  next.getComponent<Button>()->pressedColor = {0.86f, 0.8f, 0.72f, 1.0f};
  WorldShield::add(e, next);
  Label& caption = makeLabel(e, "NextCaption", &next, {0.0f, 0.0f},
                             localization().display("Tutorial_Next"), 42.0f);
  caption.size = {kNextSize.x - 40.0f, kNextSize.y};
  caption.bold = true;
  caption.depth = kDepth + 3;
  caption.color = kTextInk;
  caption.gameObject().addComponent<LocalizedText>("Tutorial_Next").fitWidth = kNextSize.x - 50.0f;
  tp.NextSprite = &next;

  SpriteWidget& hinge =
      makePicture(e, "HingeSprite", &box.gameObject(), kHingeAt, {130.0f, 130.0f}, "Hinge");
  hinge.depth = kDepth + 2;
  tp.HingeSprite = &hinge.gameObject();
  return box.gameObject();
}

GameObject& buildHand(Engine& e, GameObject& panel) {
  GameObject& icon = makeUiObject(e, "TouchiCon", &panel, {0.0f, 0.0f});
  // The picture's fingertip (50, 10 of 128) lands on the icon's place.
  constexpr float kSize = 150.0f;
  constexpr float k = kSize / 128.0f;
  SpriteWidget& hand =
      makePicture(e, "TouchiConHand", &icon, {(64.0f - 50.0f) * k, -(64.0f - 10.0f) * k},
                  {kSize, kSize}, "Pointer_Hand");
  hand.depth = kDepth + 5;
  hand.gameObject().addComponent<TouchIconBob>().direction = {0.0f, -18.0f};
  return icon;
}

// The dashed path to trace, with a ring at each end.
GameObject& buildGuidePicture(Engine& e) {
  GameObject& guide = e.createObject("DrawGuide");
  const Vec2 d = kGuideTo - kGuideFrom;
  auto line = [&](const std::string& name, std::vector<Vec2> pts, float width, Color c, int order) {
    GameObject& o = e.createObject(name, &guide);
    LineRenderer& l = o.addComponent<LineRenderer>();
    l.useWorldSpace = true;
    l.points = std::move(pts);
    l.widthStart = l.widthEnd = width;
    l.colorStart = l.colorEnd = c;
    l.order = order;
  };
  line("DrawGuideBand", {kGuideFrom, kGuideTo}, kGuideWidth, {0.98f, 0.86f, 0.45f, 0.35f}, 4);
  for (int i = 0; i < kGuideDashes; ++i) {
    const float a = (static_cast<float>(i) + 0.2f) / kGuideDashes;
    const float b = (static_cast<float>(i) + 0.75f) / kGuideDashes;
    line("DrawGuideDash" + std::to_string(i), {kGuideFrom + d * a, kGuideFrom + d * b}, 0.07f,
         {0.42f, 0.3f, 0.16f, 0.85f}, 5);
  }
  for (const auto& [name, at] :
       {std::pair{"DrawGuideStart", kGuideFrom}, {"DrawGuideEnd", kGuideTo}}) {
    std::vector<Vec2> ring;
    for (int k = 0; k <= 24; ++k) {
      const float t = 6.2831853f * static_cast<float>(k) / 24.0f;
      ring.push_back(at + Vec2{std::cos(t), std::sin(t)} * (kGuideWidth * 0.42f));
    }
    line(name, std::move(ring), 0.06f, {0.42f, 0.3f, 0.16f, 0.9f}, 5);
  }
  return guide;
}

// Three trigger areas that together cover the guide: the pointer must pass all
// three and be inside one when the stroke ends.
GameObject& buildGuideColliders(Engine& e) {
  const int guideLayer = e.layerIndex("Guide");
  GameObject& group = e.createObject("DrawGuideCollider");
  const Vec2 d = kGuideTo - kGuideFrom;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  const float angle = std::atan2(d.y, d.x);  // radians
  for (int i = 0; i < 3; ++i) {
    GameObject& c = e.createObject("Collider" + std::to_string(i + 1), &group);
    c.setLayer(guideLayer);
    c.setPosition(kGuideFrom + d * ((static_cast<float>(i) + 0.5f) / 3.0f));
    c.setRotation(angle);
    // A little longer than a third, so the pointer is never between two of them.
    auto& box = c.addComponent<BoxCollider>(Vec2{length / 3.0f + 0.1f, kGuideWidth});
    box.setTrigger(true);
    c.addComponent<DrawGuideCollider>();
  }
  return group;
}

// Over the upper play field (world units, local to the group at (0, -0.4)): while
// the bomb lesson runs, bombs go down low, by the hand.
GameObject& buildGameCamColliders(Engine& e) {
  const int ui = e.layerIndex("UI");
  GameObject& group = e.createObject("gameCamColliders");
  group.setPosition({0.0f, -0.4f});
  GameObject& top = e.createObject("gameCamCollidersTop", &group);
  top.setLayer(ui);
  top.setLocalPosition({0.0f, 3.0f});
  auto& box = top.addComponent<BoxCollider>(Vec2{6.0f, 2.8f});
  box.setTrigger(true);
  box.setQueryPriority(WorldShield::kPriority);
  return group;
}

}  // namespace

void buildTutorialPanel(Engine& engine, LevelScene& scene) {
  GameSystems* gs = scene.systems;
  GameObject& panel = makeUiObject(engine, "TutorialsPanel", nullptr, {0.0f, 0.0f});
  panel.addComponent<AudioSource>("tap");
  TutorialPanel& tp = panel.addComponent<TutorialPanel>();
  scene.tutorialPanel = &panel;
  // Only the four lesson levels carry the overlay's pieces: the others keep their
  // world exactly as it is (no extra bodies, not even hidden ones).
  const int level = _Singleton::Instance().currentLevel;
  if (level != 1 && level != 11 && level != 21 && level != 41) return;

  // The lesson's own replay button sits on the HUD's, and does the same.
  GameObject& replay = makeButton(engine, "TutorialReplayButton", &panel, {420.0f, 880.0f},
                                  {124.0f, 124.0f}, "Icon_Replay", [gs] { gs->replay(); });
  replay.getComponent<SpriteWidget>()->depth = kDepth;
  replay.getComponent<Button>()->depth = kDepth;
  replay.getComponent<Button>()->pressedColor = {0.86f, 0.8f, 0.72f, 1.0f};
  replay.addComponent<EdgeAnchor>(EdgeAnchor::Edge::Top, 880.0f);
  tp.Replay = &replay;
  tp.TutorialColliders = &buildCollidersFrame(engine, panel);
  tp.TutorialText = &buildTextBox(engine, panel, tp);
  tp.TouchiCon = &buildHand(engine, panel);
  tp.DrawGuide = &buildGuidePicture(engine);
  tp.DrawGuideCollider = &buildGuideColliders(engine);
  tp.gameCamColliders = &buildGameCamColliders(engine);
}

}  // namespace wick
