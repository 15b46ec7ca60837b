// The cleared-level menu: what the leftover tools were worth, the result, the best
// result of the level and the sum of all best results, then the ways on: home,
// replay, next level, and a rewarded video that raises the result by half.

#include <string>

#include "level/hud.h"
#include "level/level_catalog.h"
#include "level/moments.h"
#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "scores/result_score.h"
#include "services/ads_watch.h"
#include "title/localized_text.h"

namespace wick {

namespace {

constexpr Color kInk{0.23f, 0.17f, 0.12f, 1.0f};
constexpr Color kSoftInk{0.23f, 0.17f, 0.12f, 0.72f};
constexpr Color kResult{0.86f, 0.42f, 0.1f, 1.0f};
// Above the HUD, so that the menu takes every press while it is shown.
constexpr int kDepth = 100;
constexpr float kLeft = -370.0f;
constexpr float kRight = 370.0f;

// A language that reads right to left sees the rows mirrored: captions on the right,
// numbers on the left.
bool mirrored() {
  return localization().rightToLeft();
}
float side(float x) {
  return mirrored() ? -x : x;
}

// A label whose text starts at x (left) or ends at x (right), both mirrored for a
// right-to-left language.
Label& edgeLabel(Engine& e, const std::string& name, GameObject* parent, float x, float y,
                 const std::string& text, float size, TextAlign align) {
  if (mirrored() && align != TextAlign::Center) {
    x = -x;
    align = align == TextAlign::Left ? TextAlign::Right : TextAlign::Left;
  }
  Label& l = makeLabel(e, name, parent, {0.0f, y}, text, size);
  l.align = align;
  l.size.x = 420.0f;
  l.depth = kDepth + 2;
  l.color = kInk;
  const float half = l.size.x * 0.5f;
  l.gameObject().setLocalPosition({align == TextAlign::Left ? x + half : x - half, y});
  return l;
}

Label& caption(Engine& e, const std::string& name, GameObject* parent, float x, float y,
               const std::string& term, float size, TextAlign align = TextAlign::Left) {
  Label& l = edgeLabel(e, name, parent, x, y, localization().translate(term), size, align);
  l.gameObject().addComponent<LocalizedText>(term);
  l.color = kSoftInk;
  return l;
}

// One of the eight score labels: its object's name is its job.
Label& score(Engine& e, const std::string& name, GameObject* parent, float y, float size) {
  Label& l = edgeLabel(e, name, parent, kRight, y, "", size, TextAlign::Right);
  l.bold = true;
  l.gameObject().addComponent<ScoreLabels>();
  return l;
}

GameObject& menuButton(Engine& e, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                       const std::string& sprite, std::function<void()> onClick) {
  GameObject& b = makeButton(e, name, parent, at, size, sprite, std::move(onClick));
  b.getComponent<SpriteWidget>()->depth = kDepth + 2;
  b.getComponent<Button>()->depth = kDepth + 2;
  return b;
}

}  // namespace

void buildClearedMenu(Engine& engine, LevelScene& scene) {
  GameSystems* gs = scene.systems;
  GameObject& menu = makeUiObject(engine, "GameClearedMenu", nullptr, {0.0f, 0.0f});
  SpriteWidget& shade =
      makePicture(engine, "MenuShade", &menu, {0.0f, 0.0f}, {4000.0f, 5000.0f}, "");
  shade.color = {0.12f, 0.08f, 0.05f, 0.5f};
  shade.raycastTarget = true;
  shade.depth = kDepth;
  SpriteWidget& panel =
      makePicture(engine, "MenuPanel", &menu, {0.0f, 20.0f}, {960.0f, 1640.0f}, "Panel");
  panel.depth = kDepth + 1;

  Label& title = makeLabel(engine, "ClearedTitle", &menu, {0.0f, 690.0f},
                           localization().translate("Cleared_Title"), 76.0f);
  title.gameObject().addComponent<LocalizedText>("Cleared_Title");
  title.bold = true;
  title.color = kInk;
  title.depth = kDepth + 2;

  // What each leftover was worth.
  caption(engine, "PerItemCaption", &menu, kLeft, 560.0f, "Cleared_PerItem", 40.0f);
  score(engine, "CurrentLevelLabel", &menu, 560.0f, 48.0f);
  struct Row {
    const char* icon;
    const char* term;
    const char* label;
  };
  const Row rows[] = {{"Breaker_UI", "Cleared_Breaker", "BreakerSumLabel"},
                      {"TimerBomb_UI", "Cleared_TimerBomb", "TimerBombSumLabel"},
                      {"Pencil_UI", "Cleared_Pencil", "PencilSumLabel"}};
  float y = 440.0f;
  for (const Row& r : rows) {
    makePicture(engine, std::string(r.label) + " Icon", &menu, {side(kLeft + 45.0f), y},
                {90.0f, 90.0f}, r.icon)
        .depth = kDepth + 2;
    caption(engine, std::string(r.label) + " Caption", &menu, kLeft + 115.0f, y, r.term, 44.0f);
    score(engine, r.label, &menu, y, 52.0f);
    y -= 110.0f;
  }
  SpriteWidget& rule = makePicture(engine, "MenuRule", &menu, {0.0f, 135.0f}, {760.0f, 5.0f}, "");
  rule.color = {0.23f, 0.17f, 0.12f, 0.35f};
  rule.depth = kDepth + 2;
  caption(engine, "TotalCaption", &menu, kLeft, 70.0f, "Cleared_Total", 48.0f);
  score(engine, "TotalScore", &menu, 70.0f, 56.0f);

  // The result, large, then the best result and the sum of best results.
  Label& resultCaption = caption(engine, "ResultCaption", &menu, 0.0f, -40.0f, "Cleared_Result",
                                 44.0f, TextAlign::Center);
  resultCaption.gameObject().setLocalPosition({0.0f, -40.0f});
  Label& result = score(engine, "ResultScore", &menu, -150.0f, 120.0f);
  result.align = TextAlign::Center;
  result.color = kResult;
  result.gameObject().setLocalPosition({0.0f, -150.0f});
  // The result label keeps the settled value; what shows is the count over it.
  result.color.a = 0.0f;
  Label& count = makeLabel(engine, "ResultCountLabel", &menu, {0.0f, -150.0f}, "", 120.0f);
  count.bold = true;
  count.color = kResult;
  count.depth = kDepth + 2;
  count.size.x = 420.0f;
  count.gameObject().addComponent<AudioSource>("score_tick");
  auto& counter = count.gameObject().addComponent<ScoreCountUp>();
  caption(engine, "BestCaption", &menu, kLeft, -270.0f, "Cleared_Best", 44.0f);
  score(engine, "MaxScore Label", &menu, -270.0f, 52.0f);
  // The stamp of a new best result, between the caption and the number.
  Label& stamp = makeLabel(engine, "NewBestMark", &menu, {side(20.0f), -270.0f},
                           localization().translate("Cleared_NewBest"), 42.0f);
  stamp.gameObject().addComponent<LocalizedText>("Cleared_NewBest").fitWidth = 300.0f;
  stamp.bold = true;
  stamp.color = kResult;
  stamp.depth = kDepth + 3;
  stamp.gameObject().addComponent<ScaleTween>().amplitude = 0.06f;
  stamp.gameObject().setActive(false);
  counter.NewBestMark = &stamp.gameObject();
  caption(engine, "AllLevelsCaption", &menu, kLeft, -360.0f, "Cleared_AllLevels", 44.0f);
  score(engine, "MaxScoreSUM Label", &menu, -360.0f, 52.0f);

  // The ways on. After the last level that has a file the menu offers home where the
  // next level would be.
  const bool next = levelCatalog().levelAfter(_Singleton::Instance().currentLevel) != 0;
  menuButton(engine, "MenuHomeButton", &menu, {next ? -330.0f : 0.0f, -500.0f}, {150.0f, 150.0f},
             "Icon_Home", [gs] { gs->HomeButton(); });
  menuButton(engine, "MenuReplayButton", &menu, {330.0f, -500.0f}, {150.0f, 150.0f}, "Icon_Replay",
             [gs] { gs->replay(); });
  GameObject& nextButton = menuButton(engine, "NextLevelButton", &menu, {0.0f, -500.0f},
                                      {400.0f, 150.0f}, "Button", [gs] { gs->NextLevel(); });
  Label& nextCaption = makeLabel(engine, "NextLevelCaption", &nextButton, {0.0f, 0.0f},
                                 localization().translate("Cleared_Next"), 54.0f);
  nextCaption.gameObject().addComponent<LocalizedText>("Cleared_Next").fitWidth = 340.0f;
  nextCaption.bold = true;
  nextCaption.color = kInk;
  nextCaption.depth = kDepth + 3;
  // It pulses once a rewarded video has raised the result.
  nextButton.addComponent<ScaleTween>().setEnabled(false);
  nextButton.addComponent<NextLevel>();
  nextButton.setActive(next);

  // The rewarded video: the button pulses while a video can be shown, and the
  // "x1.5" beside the result lights up once a video raised it.
  Label& product = makeLabel(engine, "ProductLabel", &menu, {side(300.0f), -150.0f}, "x1.5", 56.0f);
  product.bold = true;
  product.color = kResult;
  product.color.a = 0.25f;
  product.depth = kDepth + 2;
  product.raycastTarget = false;
  GameObject& video = menuButton(engine, "RewardedVideoButton", &menu, {0.0f, -648.0f},
                                 {640.0f, 110.0f}, "Button", nullptr);
  video.addComponent<ScaleTween>().amplitude = 0.05f;
  ADsWatch& watch = video.addComponent<ADsWatch>();
  watch.ProductLabel = &product.gameObject();
  ADsWatch* w = &watch;
  video.getComponent<Button>()->onClick = [w] { w->ShowRewardedVideo(); };
  Label& videoCaption = makeLabel(engine, "RewardedVideoCaption", &video, {0.0f, 0.0f},
                                  localization().translate("Cleared_Video"), 40.0f);
  videoCaption.gameObject().addComponent<LocalizedText>("Cleared_Video").fitWidth = 580.0f;
  videoCaption.color = kInk;
  videoCaption.depth = kDepth + 3;

  scene.clearedMenu = &menu;
}

}  // namespace wick
