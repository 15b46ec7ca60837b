#include <cmath>

#include "level/hud.h"
#include "level/moments.h"
#include "platform/engine/components.h"
#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "platform/ui/world_shield.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "title/localized_text.h"

namespace wick {

namespace {

// Where the HUD sits, in UI units (the tool bar positions are fixed by the lessons,
// which point at them).
constexpr Vec2 kBreakerAt{-157.0f, -650.0f};
constexpr Vec2 kTimerBombAt{117.0f, -650.0f};
constexpr Vec2 kPencilAt{420.0f, -650.0f};
constexpr Vec2 kToolSize{200.0f, 200.0f};
// The tray behind the tools: the whole width below the drawing tool's axis (world
// y -3.0, UI -576) down to the bottom of the screen.
constexpr float kTrayTop = -576.0f;
constexpr Vec2 kTrayAt{0.0f, (kTrayTop - 960.0f) * 0.5f};
// Wider than any screen: the tray reaches both sides of a tablet as well.
constexpr Vec2 kTraySize{4000.0f, 960.0f + kTrayTop};
constexpr Vec2 kInkBarAt{420.0f, -772.0f};
constexpr Vec2 kInkBarSize{176.0f, 22.0f};
// The count badge on the upper right of each tool button (local to the button).
constexpr Vec2 kBadgeAt{64.0f, 68.0f};
constexpr Vec2 kBadgeSize{80.0f, 80.0f};
// Top row, above the play field (world y > 4.4).
constexpr float kTopRowY = 880.0f;
constexpr Vec2 kRoundSize{124.0f, 124.0f};

constexpr Color kBadgeText{1.0f, 0.98f, 0.94f, 1.0f};
constexpr Color kCaption{0.35f, 0.27f, 0.19f, 0.9f};
constexpr Color kInk{0.16f, 0.13f, 0.10f, 1.0f};
// See-through: a candle low in the field must still read between the tool buttons.
constexpr Color kTrayColor{0.86f, 0.79f, 0.66f, 0.42f};
constexpr Color kEdgeInk{0.23f, 0.18f, 0.13f, 0.5f};

// A tool button with its picture behaviour and its count badge.
template <class Picture>
GameObject& toolButton(Engine& engine, GameObject& hud, const std::string& name, Vec2 at,
                       const std::string& sprite, const std::string& labelName,
                       ToolBadge::Tool tool, std::function<void()> onClick) {
  GameObject& b = makeButton(engine, name, &hud, at, kToolSize, sprite, std::move(onClick));
  b.addComponent<Picture>();
  Button& button = *b.getComponent<Button>();
  button.hoverColor = {1.0f, 0.97f, 0.9f, 1.0f};
  button.pressedColor = {0.86f, 0.8f, 0.72f, 1.0f};
  SpriteWidget& badge = makePicture(engine, name + "Badge", &b, kBadgeAt, kBadgeSize, "Badge");
  // The count label holds the whole-number count; the badge caption shows it as the
  // player reads it (ToolBadge), so the label itself is not drawn.
  Label& count = makeLabel(engine, labelName, &b, kBadgeAt, "0", 40.0f);
  count.size = kBadgeSize;
  count.bold = true;
  count.color = kBadgeText;
  count.setEnabled(false);
  count.gameObject().addComponent<ItemNumbersLabel>();
  Label& shown = makeLabel(engine, name + "BadgeCaption", &b, kBadgeAt, "0", 40.0f);
  shown.size = kBadgeSize;
  shown.bold = true;
  shown.color = kBadgeText;
  ToolBadge& look = b.addComponent<ToolBadge>();
  look.tool = tool;
  look.Badge = &badge.gameObject();
  look.Caption = &shown.gameObject();
  look.rightEdge = kBadgeAt.x + kBadgeSize.x * 0.5f;
  return b;
}

}  // namespace

// The tool bar with its counts and ink bar, the level number, and the round buttons
// of the top row. Shields under the tray and the round buttons keep a tap on the HUD
// from reaching the world (no glass broken, no bomb dropped behind a button).
void buildLevelHud(Engine& engine, LevelScene& scene) {
  GameSystems* gs = scene.systems;
  GameObject& hud = makeUiObject(engine, "HUD", nullptr, {0.0f, 0.0f});
  scene.hud = &hud;
  // The top row keeps to the top of the screen and the tool bar to the bottom,
  // whatever the screen's shape: the play field between them grows on tall phones.
  GameObject& top = makeUiObject(engine, "HUDTop", &hud, {0.0f, 0.0f});
  top.addComponent<EdgeAnchor>(EdgeAnchor::Edge::Top, 0.0f);
  GameObject& bottom = makeUiObject(engine, "HUDBottom", &hud, {0.0f, 0.0f});
  bottom.addComponent<EdgeAnchor>(EdgeAnchor::Edge::Bottom, 0.0f);

  SpriteWidget& tray = makePicture(engine, "ToolBar", &bottom, kTrayAt, kTraySize, "");
  tray.color = kTrayColor;
  WorldShield::add(engine, tray.gameObject());
  // The tray's upper edge: a pencil line with a slight hand wobble.
  GameObject& edge = makeUiObject(engine, "ToolBarEdge", &bottom, {0.0f, kTrayTop});
  LineRenderer& line = edge.addComponent<LineRenderer>();
  // A point every 28 units from well past one side of a tablet to the other.
  for (int i = -52; i <= 92; ++i) {
    const float t = static_cast<float>(i);
    const float x = -560.0f + 28.0f * t;
    line.points.push_back({x, 1.3f * std::sin(t * 0.45f) + 0.5f * std::sin(t * 1.3f)});
  }
  line.widthStart = line.widthEnd = 5.0f;
  line.colorStart = line.colorEnd = kEdgeInk;

  // The buttons and the ink bar hang together, so that they tuck away as one.
  GameObject& tools = makeUiObject(engine, "ToolButtons", &bottom, {0.0f, 0.0f});
  tools.addComponent<ToolBarTuck>();
  toolButton<UI_Breaker>(engine, tools, "BreakerButton", kBreakerAt, "Breaker_UI", "BreakerLabel",
                         ToolBadge::Tool::Breaker, [gs] { gs->ClickedBreaker(); });
  toolButton<UI_TimerBomb>(engine, tools, "TimerBombButton", kTimerBombAt, "TimerBomb_UI",
                           "TimerBombLabel", ToolBadge::Tool::TimerBomb,
                           [gs] { gs->ClickedTimerBomb(); });
  toolButton<UI_Pencil>(engine, tools, "PencilButton", kPencilAt, "Pencil_UI", "PencilLabel",
                        ToolBadge::Tool::Pencil, [gs] { gs->ClickedPencil(); });

  GameObject& bar = makeUiObject(engine, "PencilProgressBar", &tools, kInkBarAt);
  ProgressBar& ink = bar.addComponent<ProgressBar>();
  ink.size = kInkBarSize;
  ink.fillColor = {0.24f, 0.22f, 0.21f, 1.0f};  // graphite
  // See-through: the bar of the ink being spent lies under it.
  ink.backColor = {0.93f, 0.88f, 0.78f, 0.0f};
  ink.depth = 1;
  bar.addComponent<Pencil_ProgressBar>();
  GameObject& spent = makeUiObject(engine, "InkSpentBar", &bar, {0.0f, 0.0f});
  ProgressBar& trail = spent.addComponent<ProgressBar>();
  trail.size = kInkBarSize;
  trail.fillColor = {0.9f, 0.42f, 0.2f, 1.0f};
  trail.backColor = {0.93f, 0.88f, 0.78f, 1.0f};
  trail.depth = 0;
  spent.addComponent<InkSpentTrail>();
  scene.inkBar = &bar;

  // Level number under a small caption.
  Label& caption =
      makeLabel(engine, "LevelCaption", &top, {0.0f, kTopRowY + 40.0f}, "LEVEL", 30.0f);
  caption.gameObject().addComponent<LocalizedText>("Title_Level");
  caption.color = kCaption;
  caption.bold = true;
  Label& level = makeLabel(engine, "CurrentLevelLabel", &top, {0.0f, kTopRowY - 14.0f}, "1", 76.0f);
  level.bold = true;
  level.color = kInk;
  level.gameObject().addComponent<CurrentLevelLabel>();

  GameObject& home = makeButton(engine, "HomeButton", &top, {-420.0f, kTopRowY}, kRoundSize,
                                "Icon_Home", [gs] { gs->HomeButton(); });
  GameObject& social = makeButton(engine, "SocialButton", &top, {-272.0f, kTopRowY}, kRoundSize,
                                  "Icon_Social", [gs] { gs->GotoFacebook(); });
  GameObject& replay = makeButton(engine, "ReplayButton", &top, {420.0f, kTopRowY}, kRoundSize,
                                  "Icon_Replay", [gs] { gs->replay(); });
  // Pulses when the fire ball has fallen out of the level.
  ScaleTween& pulse = replay.addComponent<ScaleTween>();
  pulse.amplitude = 0.14f;
  pulse.setEnabled(false);
  scene.replayButton = &replay;
  // The line that suggests another try, under the top row; shown by RetryHint.
  Label& hint = makeLabel(engine, "RetryHint", &top, {0.0f, kTopRowY - 150.0f},
                          localization().translate("Hint_TryAgain"), 44.0f);
  hint.gameObject().addComponent<LocalizedText>("Hint_TryAgain").fitWidth = 900.0f;
  hint.bold = true;
  hint.color = kInk;
  auto& retry = hint.gameObject().addComponent<RetryHint>();
  retry.FireBall = scene.fireBall;
  retry.Replay = &replay;
  for (GameObject* b : {&home, &social, &replay}) {
    Button& button = *b->getComponent<Button>();
    button.pressedColor = {0.86f, 0.8f, 0.72f, 1.0f};
    WorldShield::add(engine, *b, {6.0f, 6.0f});
  }
}

}  // namespace wick
