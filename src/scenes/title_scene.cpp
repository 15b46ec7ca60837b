// The title scene "GAMESTART": the controller first, then the world behind the
// menu (the chosen background and the decoration candle a fire ball lights), the
// menu itself, and the windows it opens: the ranking board with its prize panels,
// the settings window and the cloud backup windows.

#include <array>
#include <string>

#include "level/candle.h"
#include "platform/engine/components.h"
#include "platform/engine/physics_components.h"
#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "scenes/level_scene.h"
#include "scenes/scene_kit.h"
#include "scores/prizes.h"
#include "scores/ranking_tree.h"
#include "title/language_choice.h"
#include "title/localized_text.h"
#include "title/skins.h"
#include "title/title_screen.h"

namespace wick {

namespace {

// ---- Look ----
constexpr Color kInk{0.23f, 0.17f, 0.12f, 1.0f};
constexpr Color kSoftInk{0.23f, 0.17f, 0.12f, 0.7f};
constexpr Color kShade{0.12f, 0.08f, 0.05f, 0.62f};
// A prize not won yet: a faint silhouette.
constexpr Color kPrizeLocked{0.42f, 0.36f, 0.3f, 0.45f};
constexpr Color kSlot{0.35f, 0.28f, 0.2f, 0.16f};

// Window layers: each window blocks presses to everything below it.
constexpr int kBoardDepth = 100;
// A window uses its own depth for the shade and up to 5 more for its panel and contents, so steps
// of 100 keep a higher window above everything in a lower one.
constexpr int kPrizeDepth = 200;
constexpr int kAnnounceDepth = 300;

// The label starts with the translation current at build time, which also sets its estimated
// width. LocalizedText is given the term itself, not the translated words, and captions look that
// component up later to set fitWidth.
Label& text(Engine& e, const std::string& name, GameObject* parent, Vec2 pos,
            const std::string& term, float size, int depth, Color color = kInk) {
  Label& l = makeLabel(e, name, parent, pos, localization().translate(term), size);
  l.gameObject().addComponent<LocalizedText>(term);
  l.depth = depth;
  l.color = color;
  return l;
}

// A text over several lines within `width`.
Label& paragraph(Engine& e, const std::string& name, GameObject* parent, Vec2 pos,
                 const std::string& term, float size, float width, int depth) {
  Label& l = text(e, name, parent, pos, term, size, depth, kSoftInk);
  // Replaces the width makeLabel estimated from the text length, which would be one long line. It
  // is set before WrappedText is added, so the component finds the final width.
  l.size.x = width;
  l.gameObject().addComponent<WrappedText>();
  return l;
}

SpriteWidget& picture(Engine& e, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                      const std::string& sprite, int depth) {
  SpriteWidget& p = makePicture(e, name, parent, pos, size, sprite);
  p.depth = depth;
  return p;
}

GameObject& button(Engine& e, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size,
                   const std::string& sprite, int depth, std::function<void()> onClick) {
  GameObject& b = makeButton(e, name, parent, pos, size, sprite, std::move(onClick));
  // Drawing and presses have separate depths, and both must be raised together: a button inside a
  // window would otherwise look reachable while its press area stayed below the shade. Neither
  // pointer is checked, because makeButton has just added both components.
  b.getComponent<SpriteWidget>()->depth = depth;
  b.getComponent<Button>()->depth = depth;
  return b;
}

// A pill button with a caption.
GameObject& captionButton(Engine& e, const std::string& name, GameObject* parent, Vec2 pos,
                          Vec2 size, const std::string& term, int depth,
                          std::function<void()> onClick) {
  GameObject& b = button(e, name, parent, pos, size, "Button", depth, std::move(onClick));
  // The font size follows the button's height: a 120 high button gets 43.2, the 190 high play
  // button 68.4.
  Label& caption = text(e, name + " Caption", &b, {0.0f, 0.0f}, term, size.y * 0.36f, depth, kInk);
  caption.bold = true;
  // Leaves 30 units free at each end of the pill, so a 340 wide button gives its caption 280. This
  // relies on text() having added the LocalizedText.
  caption.gameObject().getComponent<LocalizedText>()->fitWidth = size.x - 60.0f;
  return b;
}

// A window: a shade over everything below that takes the presses, and a panel.
GameObject& window(Engine& e, const std::string& name, Vec2 panelSize, int depth) {
  // The root stays an empty object without a parent, centred on the UI origin, so the positions of
  // a window's contents count from the middle of its panel. Callers put their contents at depth +
  // 2 or more, above the shade and the panel.
  GameObject& w = makeUiObject(e, name, nullptr, {0.0f, 0.0f});
  // The shade is far larger than any panel made here, so it also covers the area around the panel.
  // As a raycast target it catches the presses that would otherwise reach widgets of lower depth.
  SpriteWidget& shade =
      picture(e, name + " Shade", &w, {0.0f, 0.0f}, {4000.0f, 5000.0f}, "", depth);
  shade.color = kShade;
  shade.raycastTarget = true;
  picture(e, name + " Panel", &w, {0.0f, 0.0f}, panelSize, "Panel", depth + 1);
  return w;
}

// The prize a tree picture shows, fitted into a square box.
Vec2 fitted(const PrizeInfo& p, float box) {
  // The longer side becomes exactly `box` and the other keeps the proportion: 300 by 600 in a box
  // of 120 gives k = 0.2 and 60 by 120. At least one side must be above zero.
  const float k = box / std::max(p.width, p.height);
  return {p.width * k, p.height * k};
}

// ---- The world behind the menu ----

void buildTitleWorld(Engine& e) {
  // The chosen level background fills the view (a tall screen sees more of it).
  GameObject& bg = e.createObject("TitleBackground");
  // The large negative order keeps the background behind the other sprites of the world.
  // buildTitleScene finds this object by its name and hands its BackGroundTexture to the settings
  // window, so the name must stay in step.
  bg.addComponent<SpriteRenderer>("BGSkin01", Vec2{8.0f, 14.2f}).order = -100;
  bg.addComponent<BackGroundTexture>();

  // The decoration candle stands on the top edge of the menu frame; a fire ball
  // drops onto its wick, lights it, rolls off and falls away below the screen.
  const float frameTop = 160.0f / 192.0f;
  GameObject& candle = e.createObject("CandleTitle");
  candle.setLayer(e.layerIndex("Candle"));
  // The frame made in buildMenu is centred at y -35 and 390 high, so its top edge is at 160 UI
  // units, or 160 / 192 = 0.83 in the world. Half the candle's height of 0.8 is added to stand its
  // foot on that edge. Changing the frame's place or height means changing frameTop too.
  candle.setPosition({0.0f, frameTop + 0.4f});
  // This box only detects the fire ball. It reaches from 0.35 below the candle's centre to 0.75
  // above it, well past the sprite's top at 0.4, so a ball touching the wick is already inside.
  candle.addComponent<BoxCollider>(Vec2{0.5f, 1.1f}, Vec2{0.0f, 0.2f}).setTrigger(true);
  candle.addComponent<SpriteRenderer>("Candle", Vec2{0.4f, 0.8f});
  GameObject& flame = e.createObject("CandleFire", &candle);
  // Just above the top of the candle sprite, which ends 0.4 over the centre. As a child, the flame
  // keeps this place when the candle is moved.
  flame.setLocalPosition({0.0f, 0.44f});
  flame.addComponent<AudioSource>("flame");
  flame.addComponent<CandleFire>();
  flame.addComponent<SpriteRenderer>("CandleFlame_0", Vec2{0.3f, 0.45f});
  auto& glow = flame.addComponent<Light>();
  glow.radius = 1.4f;
  glow.intensity = 0.8f;
  candle.addComponent<Candle>().CandleFire = &flame;

  // The solid part of the candle is a separate child, because the candle's own collider is a
  // trigger and would let the ball pass. It also sits on another layer, "Title", which it shares
  // with the ledge and the catch floor.
  GameObject& body = e.createObject("CandleTitleBody", &candle);
  body.setLayer(e.layerIndex("Title"));
  body.addComponent<BoxCollider>(Vec2{0.34f, 0.74f});

  GameObject& ledge = e.createObject("TitleLedge");
  ledge.setLayer(e.layerIndex("Title"));
  // The ledge is 0.1 thick, so lowering its centre by half of that puts its upper face exactly at
  // frameTop, level with the candle's foot.
  ledge.setPosition({0.0f, frameTop - 0.05f});
  ledge.addComponent<BoxCollider>(Vec2{4.6f, 0.1f});

  GameObject& floor = e.createObject("TitleCatch");
  floor.setLayer(e.layerIndex("Title"));
  // The background reaches down to -7.1 and the upper face of this box lies at -8.75, so the ball
  // comes to rest out of the picture instead of falling on without end.
  floor.setPosition({0.0f, -9.0f});
  floor.addComponent<BoxCollider>(Vec2{40.0f, 0.5f});

  GameObject& ball = e.createObject("TitleFireBall");
  ball.tag = "Fire";
  ball.setLayer(e.layerIndex("Fire"));
  // The ball starts a little to the right of the candle. At 0.26 its centre is beyond the body's
  // edge at 0.17, but its radius of 0.28 still overlaps the body, so it strikes the top corner and
  // rolls off to the right. At x 0 it could stay balanced on top.
  ball.setPosition({0.26f, 6.2f});
  auto& rb = ball.addComponent<RigidBody>();
  rb.allowSleep = false;  // the candle's trigger must see it
  rb.bullet = true;
  ball.addComponent<CircleCollider>(0.28f).setMaterial({0.6f, 0.15f});
  ball.addComponent<SpriteRenderer>("FireBall_0", Vec2{0.7f, 0.7f});
  auto& light = ball.addComponent<Light>();
  light.radius = 1.2f;
}

// ---- The menu ----

struct TitleMenu {
  // These pointers only pass on objects that the engine created. The arrows go to the controller,
  // and `frame` goes to the settings window.
  GameObject* leftArrow = nullptr;
  GameObject* rightArrow = nullptr;
  // The settings window calls MenuSkinChange on this component when a menu skin toggle changes, so
  // the menu has to be built before that window.
  MenuTexture* frame = nullptr;
};

TitleMenu buildMenu(Engine& e, GameStartSystem* g) {
  TitleMenu m;
  GameObject& root = makeUiObject(e, "TitleMenu", nullptr, {0.0f, 0.0f});
  picture(e, "Logo", &root, {0.0f, 650.0f}, {820.0f, 410.0f}, "Logo", 1);

  // The level choice sits in the menu frame, whose look is a skin.
  GameObject& frame = makeUiObject(e, "TitleMenuFrame", &root, {0.0f, -35.0f});
  SpriteWidget& fw = frame.addComponent<SpriteWidget>();
  fw.sprite = "Window";
  fw.size = {900.0f, 390.0f};
  m.frame = &frame.addComponent<MenuTexture>();
  Label& caption =
      text(e, "LevelCaption", &frame, {0.0f, 105.0f}, "Title_Level", 46.0f, 2, kSoftInk);
  caption.bold = true;
  Label& number = makeLabel(e, "LevelNumber", &frame, {0.0f, -25.0f}, "1", 170.0f);
  number.bold = true;
  number.depth = 2;
  number.color = kInk;
  number.gameObject().addComponent<TitleLevelNumber>();
  // Ink reads on the wooden frame, chalk on the slate.
  MenuFrameInk& ink = frame.addComponent<MenuFrameInk>();
  ink.labels = {&caption.gameObject(), &number.gameObject()};
  ink.ink = {kSoftInk, kInk};
  m.leftArrow = &button(e, "LeftArrow", &frame, {-300.0f, -25.0f}, {170.0f, 170.0f}, "Arrow_Left",
                        2, [g] { g->BackWard(); });
  m.rightArrow = &button(e, "RightArrow", &frame, {300.0f, -25.0f}, {170.0f, 170.0f}, "Arrow_Right",
                         2, [g] { g->ForWard(); });

  GameObject& play = captionButton(e, "PlayButton", &root, {0.0f, -390.0f}, {520.0f, 190.0f},
                                   "Title_Play", 2, [g] { g->replay(); });
  play.addComponent<ButtonSpriteFix>();
  play.addComponent<ScaleTween>().amplitude = 0.04f;

  // The row of round buttons: settings, ranking board, cloud backup, social page.
  struct Tile {
    const char* name;
    const char* icon;
    const char* term;
    void (GameStartSystem::*handler)();
  };
  const std::array<Tile, 4> tiles = {{
      {"SettingsButton", "Gear", "Title_Settings", &GameStartSystem::ConfigurePanel},
      {"RankingButton", "Trophy 1", "Title_Ranking", &GameStartSystem::RankingPanel},
      {"CloudButton", "Icon_Replay", "Title_Cloud", &GameStartSystem::CloudWindow},
      {"SocialButton", "Icon_Social", "Title_Social", &GameStartSystem::FBPage},
  }};
  for (size_t i = 0; i < tiles.size(); ++i) {
    const Tile& t = tiles[i];
    const float x = -375.0f + 250.0f * static_cast<float>(i);
    auto handler = t.handler;
    GameObject& b = button(e, t.name, &root, {x, -700.0f}, {210.0f, 210.0f}, "Panel", 2,
                           [g, handler] { (g->*handler)(); });
    picture(e, std::string(t.name) + " Icon", &b, {0.0f, 22.0f}, {116.0f, 116.0f}, t.icon, 3);
    Label& caption =
        text(e, std::string(t.name) + " Caption", &b, {0.0f, -66.0f}, t.term, 32.0f, 3);
    caption.bold = true;
    caption.gameObject().getComponent<LocalizedText>()->fitWidth = 185.0f;
    if (std::string(t.name) == "RankingButton") {
      // The new-prize badge on the ranking button's corner.
      GameObject& dot = makeUiObject(e, "RankingBadge", &b, {78.0f, 78.0f});
      SpriteWidget& dw = dot.addComponent<SpriteWidget>();
      dw.sprite = "Badge";
      dw.size = {78.0f, 78.0f};
      dw.depth = 4;
      Label& count = makeLabel(e, "RankingAnnouncement", &dot, {0.0f, 2.0f}, "", 42.0f);
      count.bold = true;
      count.color = Color::white(1.0f);
      count.depth = 5;
      count.size = {78.0f, 60.0f};
      count.gameObject().addComponent<RankingAnnouncement>();
      dot.addComponent<BadgeBackdrop>();
    }
  }
  return m;
}

// ---- The ranking board ----

struct Board {
  GameObject* board = nullptr;
  GameObject* prizePanel = nullptr;
};

// A prize panel: the picture and the explanation of the prize PrizeState names.
GameObject& prizePanel(Engine& e, const std::string& name, const std::string& titleTerm,
                       int depth) {
  // Both prize panels come from here and differ in name, title and depth. The medal picture and
  // the "Reward01" text are only what they start with. The panel is returned shown, and the caller
  // adds a close button and hides it.
  GameObject& w = window(e, name, {980.0f, 1660.0f}, depth);
  text(e, name + " Title", &w, {0.0f, 725.0f}, titleTerm, 64.0f, depth + 2).bold = true;
  SpriteWidget& pic =
      picture(e, name + " Picture", &w, {0.0f, 190.0f}, {420.0f, 747.0f}, "BronzeMedal", depth + 2);
  pic.gameObject().addComponent<PrizeSprite>();
  Label& why = paragraph(e, name + " Explanation", &w, {0.0f, -400.0f}, "Reward01", 42.0f, 840.0f,
                         depth + 2);
  why.gameObject().addComponent<PrizeExplanation>();
  return w;
}

Board buildRankingBoard(Engine& e, GameStartSystem* g) {
  Board out;
  GameObject& board = window(e, "RankingBoard", {1010.0f, 1820.0f}, kBoardDepth);
  out.board = &board;
  const int d = kBoardDepth + 2;
  text(e, "RankingTitle", &board, {0.0f, 800.0f}, "Ranking_Title", 66.0f, d).bold = true;

  GameObject& medals = makeUiObject(e, "MedalRow", &board, {0.0f, 688.0f});
  for (const char* name : {"BronzeMedal", "SilverMedal"}) {
    picture(e, name, &medals, {0.0f, 0.0f}, {70.0f, 125.0f}, name, d).color = Color::white(0.0f);
  }
  picture(e, "GoldenTrophy", &medals, {0.0f, 0.0f}, {112.0f, 112.0f}, "Trophy 1", d).color =
      Color::white(0.0f);
  for (GameObject* m : medals.children()) m->addComponent<MedalTitle>();

  // The tree picture behind the bars.
  picture(e, "TreePicture", &board, {0.0f, -40.0f}, {880.0f, 1140.0f}, "Tree", d - 1);

  // The tree: the main bar is the trunk, the branch bars reach out to the prizes.
  GameObject& trunk = makeUiObject(e, "RankingTree", &board, {0.0f, -85.0f});
  ProgressBar& main = trunk.addComponent<ProgressBar>();
  main.vertical = true;
  main.size = {66.0f, 1040.0f};
  main.fillColor = {0.45f, 0.3f, 0.17f, 1.0f};
  main.backColor = {0.86f, 0.8f, 0.68f, 0.9f};
  main.depth = d;
  trunk.addComponent<AudioSource>("score_up");
  RankingTreeScore& tree = trunk.addComponent<RankingTreeScore>();

  // The new-prize panel, above everything on the board.
  GameObject& announce = prizePanel(e, "RewardedPanel", "Ranking_NewPrize", kAnnounceDepth);
  Label& thanks = text(e, "ThanksForPlaying", &announce, {0.0f, -560.0f}, "Ranking_Thanks", 40.0f,
                       kAnnounceDepth + 2, kSoftInk);
  announce.addComponent<ThanksForPlaying>().thanksForPlaying = &thanks.gameObject();
  GameObject* announceRef = &announce;
  captionButton(e, "RewardedOkButton", &announce, {0.0f, -675.0f}, {320.0f, 120.0f}, "Ranking_Ok",
                kAnnounceDepth + 2, [announceRef] { announceRef->setActive(false); });
  announce.setActive(false);
  announce.setParent(&board, false);
  tree.RewardedPanel = &announce;

  // The prize detail panel opened from a prize on the tree.
  GameObject& detail = prizePanel(e, "RankingBoardPrize", "Ranking_Prize", kPrizeDepth);
  GameObject* detailRef = &detail;
  captionButton(e, "ClosePrizeButton", &detail, {0.0f, -640.0f}, {320.0f, 120.0f}, "Common_Close",
                kPrizeDepth + 2, [detailRef] { detailRef->setActive(false); });
  detail.setActive(false);
  detail.setParent(&board, false);
  out.prizePanel = &detail;

  for (int k = 0; k < 9; ++k) {
    const PrizeInfo& p = kPrizes[static_cast<size_t>(k)];
    Vec2 at;
    if (k < 8) {
      // Branches alternate sides, from the foot of the trunk upwards.
      const float side = k % 2 == 0 ? -1.0f : 1.0f;
      const float y = -530.0f + 120.0f * static_cast<float>(k);
      GameObject& branch =
          makeUiObject(e, "TreeBranch" + std::to_string(k), &trunk, {side * 183.0f, y + 85.0f});
      ProgressBar& bar = branch.addComponent<ProgressBar>();
      bar.size = {280.0f, 34.0f};
      bar.fillColor = {0.38f, 0.58f, 0.25f, 1.0f};
      bar.backColor = {0.86f, 0.8f, 0.68f, 0.9f};
      bar.depth = d;
      if (side < 0.0f) {
        // A left branch grows from the trunk outwards: a mirror draws it.
        bar.color = Color::white(0.0f);
        GameObject& shown = makeUiObject(e, "TreeBranchShown" + std::to_string(k), &branch, {});
        ProgressBar& mirror = shown.addComponent<ProgressBar>();
        mirror.size = bar.size;
        mirror.fillColor = {0.86f, 0.8f, 0.68f, 1.0f};
        mirror.backColor = bar.fillColor;
        mirror.depth = d;
        shown.addComponent<BranchBarMirror>().source = &bar;
      }
      tree.treeBranch[static_cast<size_t>(k)] = &branch;
      at = {side * 395.0f, y};
    } else {
      at = {0.0f, 545.0f};
    }
    const float box = k == 8 ? 150.0f : 120.0f;
    GameObject& prize = button(e, p.buttonName, &board, at, fitted(p, box),
                               k == 8 ? "TreasureBox UI" : p.sprite, d, nullptr);
    prize.getComponent<SpriteWidget>()->color = kPrizeLocked;
    // Not pressable until its branch is done.
    prize.getComponent<Button>()->setEnabled(false);
    PrizeButton& pb = prize.addComponent<PrizeButton>();
    pb.RankingBoardPrize = &detail;
    PrizeButton* pbp = &pb;
    prize.getComponent<Button>()->onClick = [pbp] { pbp->PrizePanel(); };
    tree.treeBranchSprite[static_cast<size_t>(k)] = &prize;
  }

  paragraph(e, "RankingHint", &board, {0.0f, -690.0f}, "Ranking_Hint", 36.0f, 900.0f, d);
  captionButton(e, "CloseRankingButton", &board, {0.0f, -800.0f}, {340.0f, 120.0f}, "Common_Close",
                d, [g] { g->CloseRankingPanel(); });
  return out;
}

// ---- The settings window ----

GameObject& buildSettingsWindow(Engine& e, GameStartSystem* g, BackGroundTexture* background,
                                MenuTexture* menuFrame) {
  constexpr int d = kBoardDepth + 2;
  constexpr float kBombRowY = -127.0f;
  // The mute and language row, under the volume row (local to the sound settings).
  constexpr float kMuteRowY = -129.0f;
  GameObject& w = window(e, "ConfigureWindow", {1010.0f, 1800.0f}, kBoardDepth);
  ConfigureWindow& cw = w.addComponent<ConfigureWindow>();
  text(e, "SettingsTitle", &w, {0.0f, 774.0f}, "Settings_Title", 66.0f, d).bold = true;

  // A faint slot with a padlock marks where a locked skin will appear, while it is locked.
  auto slot = [&](const std::string& name, Vec2 at, Vec2 size, bool padlock) {
    SpriteWidget& s = picture(e, name + " Slot", &w, at, size, "", d);
    s.color = kSlot;
    s.gameObject().addComponent<LockedSlot>().toggle = name;
    if (!padlock) return;
    SpriteWidget& p = picture(e, name + " Slot Padlock", &w, at, {90.0f, 90.0f}, "Padlock", d);
    p.color = Color::white(0.55f);
    p.gameObject().addComponent<LockedSlot>().toggle = name;
  };
  auto toggle = [&](const std::string& name, Vec2 at, Vec2 size, const std::string& sprite,
                    const std::string& group) -> GameObject& {
    GameObject& o = makeUiObject(e, name, &w, at);
    SpriteWidget& pic = o.addComponent<SpriteWidget>();
    pic.sprite = sprite;
    pic.size = size;
    pic.depth = d + 1;
    Toggle& t = o.addComponent<Toggle>();
    t.size = size;
    t.group = group;
    t.depth = d + 2;
    return o;
  };

  // Backgrounds.
  text(e, "BackgroundCaption", &w, {0.0f, 652.0f}, "Settings_Background", 44.0f, d).bold = true;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "BGSkin0" + std::to_string(i + 1);
    const Vec2 at{-300.0f + 200.0f * static_cast<float>(i), 484.0f};
    const Vec2 size{144.0f, 256.0f};
    if (i > 0) slot(name, at, size, true);
    GameObject& o = toggle(name, at, size, name, "BackGroundSkin");
    BackGroundSkin* skin = &o.addComponent<BackGroundSkin>();
    o.getComponent<Toggle>()->onValueChanged = [skin, background](bool) {
      skin->BackGroundSkinToggle();
      if (background) background->BGSkinChange();
    };
    if (i == 1) cw.BGSkin02 = &o;
    if (i == 2) cw.BGSkin03 = &o;
    if (i == 3) cw.BGSkin04 = &o;
  }

  // Menu frames: each preview shows the frame as the title draws it.
  text(e, "MenuFrameCaption", &w, {0.0f, 269.0f}, "Settings_MenuFrame", 44.0f, d).bold = true;
  const std::array<std::pair<const char*, const char*>, 2> frames = {
      {{"Basic MenuSkin", "Window"}, {"Reward MenuSkin", "MenuBG"}}};
  for (int i = 0; i < 2; ++i) {
    const std::string name = frames[static_cast<size_t>(i)].first;
    const Vec2 at{-200.0f + 400.0f * static_cast<float>(i), 152.0f};
    const Vec2 size{340.0f, 154.0f};
    if (i > 0) slot(name, at, size, true);
    GameObject& o = toggle(name, at, size, frames[static_cast<size_t>(i)].second, "MenuSkin");
    o.getComponent<SpriteWidget>()->color =
        i == 0 ? Color{1.0f, 0.8333334f, 0.0f, 0.5f} : Color{1.0f, 0.8333334f, 0.0f, 0.8f};
    MenuSkin* skin = &o.addComponent<MenuSkin>();
    o.getComponent<Toggle>()->onValueChanged = [skin, menuFrame](bool) {
      skin->MenuSkinToggle();
      if (menuFrame) menuFrame->MenuSkinChange();
    };
    if (i == 1) cw.RewardMenuSkin = &o;
  }

  // Timer bomb faces, with a padlock over each locked one.
  text(e, "TimerBombCaption", &w, {0.0f, -12.0f}, "Settings_TimerBomb", 44.0f, d).bold = true;
  const std::array<const char*, 3> bombs = {"Basic TimerBomb Skin", "Marble TimerBomb Skin",
                                            "Smile TimerBomb Skin"};
  for (int i = 0; i < 3; ++i) {
    const Vec2 at{-260.0f + 260.0f * static_cast<float>(i), kBombRowY};
    const Vec2 size{150.0f, 150.0f};
    if (i > 0) slot(bombs[static_cast<size_t>(i)], at, size, false);
    GameObject& o = toggle(bombs[static_cast<size_t>(i)], at, size,
                           "TimerBomb_Skin0" + std::to_string(i + 1), "TimerBombSkin");
    TimerBombSkin* skin = &o.addComponent<TimerBombSkin>();
    o.getComponent<Toggle>()->onValueChanged = [skin](bool) { skin->TimerBombSkinToggle(); };
    if (i == 1) cw.MarbleTimerBombSkin = &o;
    if (i == 2) cw.SmileTimerBombSkin = &o;
  }
  for (const auto& [name, x] : {std::pair{"MarbleLock", 0.0f}, std::pair{"SmileLock", 260.0f}}) {
    picture(e, name, &w, {x, kBombRowY}, {100.0f, 100.0f}, "Padlock", d + 3)
        .gameObject()
        .addComponent<TimerBombLock>();
  }
  paragraph(e, "SettingsHint", &w, {0.0f, -265.0f}, "Settings_Locked", 34.0f, 900.0f, d)
      .gameObject()
      .addComponent<SettingsHint>();

  // Sound: volume steps and mute, kept with the settings.
  text(e, "SoundCaption", &w, {0.0f, -359.0f}, "Settings_Sound", 44.0f, d).bold = true;
  GameObject& sound = makeUiObject(e, "SoundSettings", &w, {0.0f, -451.0f});
  SoundSettings& ss = sound.addComponent<SoundSettings>();
  SoundSettings* ssp = &ss;
  GameObject& bar = makeUiObject(e, "VolumeBar", &sound, {0.0f, 0.0f});
  ProgressBar& vb = bar.addComponent<ProgressBar>();
  vb.size = {470.0f, 44.0f};
  vb.fillColor = {0.93f, 0.55f, 0.18f, 1.0f};
  vb.depth = d;
  ss.volumeBar = &bar;
  // The steps are pill buttons like every other, with a bold minus (the hyphen sits
  // too small and too high) and plus.
  auto step = [&](const char* name, float x, const char* sign, std::function<void()> onClick) {
    GameObject& b = button(e, name, &sound, {x, 0.0f}, {150.0f, 104.0f}, "Button", d, onClick);
    Label& l = makeLabel(e, std::string(name) + " Caption", &b, {0.0f, 2.0f}, sign, 60.0f);
    l.bold = true;
    l.depth = d + 1;
    l.color = kInk;
  };
  step("VolumeDown", -335.0f, "\xE2\x88\x92", [ssp] { ssp->VolumeDown(); });
  step("VolumeUp", 335.0f, "+", [ssp] { ssp->VolumeUp(); });
  GameObject& mute = makeUiObject(e, "MuteToggle", &sound, {-370.0f, kMuteRowY});
  Toggle& mt = mute.addComponent<Toggle>();
  mt.size = {76.0f, 76.0f};
  mt.depth = d;
  mt.onValueChanged = [ssp](bool) { ssp->MuteChanged(); };
  ss.muteToggle = &mute;
  Label& muteLabel = text(e, "MuteCaption", &sound, {0.0f, kMuteRowY}, "Settings_Mute", 44.0f, d);
  muteLabel.align = TextAlign::Left;
  muteLabel.size.x = 240.0f;
  muteLabel.gameObject().setLocalPosition({-370.0f + 58.0f + 120.0f, kMuteRowY});

  // The language: each tap goes on to the next one; the first follows the device.
  GameObject& language = button(e, "LanguageButton", &sound, {215.0f, kMuteRowY}, {480.0f, 104.0f},
                                "Button", d, nullptr);
  language.addComponent<AudioSource>("tap");
  LanguageChoice& choice = language.addComponent<LanguageChoice>();
  language.getComponent<Button>()->onClick = [&choice] { choice.NextLanguage(); };
  Label& languageLabel = makeLabel(e, "LanguageCaption", &language, {0.0f, 0.0f}, "", 36.0f);
  languageLabel.size = {440.0f, 90.0f};
  languageLabel.bold = true;
  languageLabel.depth = d + 1;
  languageLabel.color = kInk;
  choice.caption = &languageLabel.gameObject();

  captionButton(e, "CloseSettingsButton", &w, {0.0f, -742.0f}, {340.0f, 120.0f}, "Common_Close", d,
                [g] { g->closeConfigurePanel(); });
  return w;
}

// ---- The cloud backup windows ----

std::pair<GameObject*, GameObject*> buildCloudWindows(Engine& e, GameStartSystem* g) {
  constexpr int d = kBoardDepth + 2;
  // Snug around its text and buttons, and high enough that the Play button below shows
  // whole under the shade rather than its rim peeking from under the panel.
  GameObject& cloud = window(e, "CloudServiceWindow", {940.0f, 800.0f}, kBoardDepth);
  cloud.setLocalPosition({0.0f, 140.0f});
  text(e, "CloudTitle", &cloud, {0.0f, 285.0f}, "Cloud_Title", 62.0f, d).bold = true;
  paragraph(e, "CloudText", &cloud, {0.0f, 145.0f}, "Cloud_Text", 42.0f, 760.0f, d);
  captionButton(e, "BackupButton", &cloud, {-205.0f, -50.0f}, {360.0f, 150.0f}, "Cloud_Backup", d,
                [g] { g->DtoC_ConfirmWindow(); });
  captionButton(e, "RestoreButton", &cloud, {205.0f, -50.0f}, {360.0f, 150.0f}, "Cloud_Restore", d,
                [g] { g->CtoD_ConfirmWindow(); });
  captionButton(e, "CloseCloudButton", &cloud, {0.0f, -230.0f}, {340.0f, 120.0f}, "Common_Close", d,
                [g] { g->closeCloudWindow(); });

  constexpr int c = kPrizeDepth + 2;
  // Over the cloud window, and clear of the Play button like it.
  GameObject& confirm = window(e, "ConfirmWindow", {880.0f, 640.0f}, kPrizeDepth);
  confirm.setLocalPosition({0.0f, 140.0f});
  Label& q = makeLabel(e, "ConfirmQuestion", &confirm, {0.0f, 105.0f}, "", 44.0f);
  q.size.x = 760.0f;
  q.depth = c;
  q.color = kInk;
  q.gameObject().addComponent<ConfirmQuestion>();
  q.gameObject().addComponent<WrappedText>();
  captionButton(e, "YesButton", &confirm, {-190.0f, -160.0f}, {300.0f, 140.0f}, "Confirm_Yes", c,
                [g] { g->ConfirmWindow(); });
  captionButton(e, "NoButton", &confirm, {190.0f, -160.0f}, {300.0f, 140.0f}, "Confirm_No", c,
                [g] { g->closeConfirmWindow(); });
  return {&cloud, &confirm};
}

}  // namespace

// Puts the whole title scene together in a fixed order. The controller comes first, then the world
// and the menu, and then the windows, which need the background and the menu frame made before
// them. The pointers the controller works with are filled in along the way.
void buildTitleScene(Engine& engine) {
  // The result is not used; the call is made for its effect, ahead of the first UI object.
  UiSystem::of(engine);
  // The controller is made first: its creation step loads the saved progress
  // before any other behaviour of the scene reads the record.
  GameObject& ctrl = engine.createObject("GameStartSystem");
  ctrl.addComponent<AudioSource>("tap");
  GameStartSystem& gss = ctrl.addComponent<GameStartSystem>();
  GameStartSystem* g = &gss;
  buildSceneServices(engine);

  buildTitleWorld(engine);
  // Neither the lookup nor the component is checked here, so buildTitleWorld must already have run
  // and must keep the name "TitleBackground".
  auto* background = engine.findAny("TitleBackground")->getComponent<BackGroundTexture>();
  const TitleMenu menu = buildMenu(engine, g);
  if (GameObject* frame = engine.findAny("TitleMenuFrame")) {
    TitleCandleStand& stand =
        engine.createObject("TitleCandleStand").addComponent<TitleCandleStand>();
    // The stand links the menu frame, which is a UI object, with the candle and ledge of the
    // world. The frame therefore has to exist first, although the candle was built earlier.
    stand.Frame = frame;
    stand.Candle = engine.findAny("CandleTitle");
    stand.Ledge = engine.findAny("TitleLedge");
  }
  gss.LeftArrow = menu.leftArrow;
  gss.RightArrow = menu.rightArrow;

  // The windows start shown; the controller hides them when it first runs.
  const Board board = buildRankingBoard(engine, g);
  gss.RankingBoard = board.board;
  gss.RankingBoardPrize = board.prizePanel;
  // The builder returns a reference to an object the engine made, so its address stays usable
  // after the call.
  gss.ConfigureWindow = &buildSettingsWindow(engine, g, background, menu.frame);
  const auto [cloud, confirm] = buildCloudWindows(engine, g);
  gss.CloudServiceWindow = cloud;
  gss.confirmWindow = confirm;
}

}  // namespace wick
