// The game's sprite table: every picture it draws, one line each.

#include "content/art/sprite_paint.h"
#include "content/content.h"

namespace wick {

namespace {

using namespace paint;

// Every sprite: name, nominal width and height, resolution painted at, generator, variant.
// A new skin is one more line here.
constexpr SpriteEntry kSprites[] = {
    // ---- Tool bar ----
    {"Breaker_UI", 256, 256, 1.f, paintToolIcon, 0},
    {"Breaker_UI_deselected", 256, 256, 1.f, paintToolIcon, 1},
    {"TimerBomb_UI", 256, 256, 1.f, paintToolIcon, 2},
    {"TimerBomb_UI_deselected", 256, 256, 1.f, paintToolIcon, 3},
    {"Pencil_UI", 256, 256, 1.f, paintToolIcon, 4},
    {"Pencil_UI_deselected", 256, 256, 1.f, paintToolIcon, 5},
    {"Switch_In", 256, 256, 1.f, paintSwitch, 1},
    {"Switch_Out", 256, 256, 1.f, paintSwitch, 0},
    // ---- Prizes ----
    {"BronzeMedal", 420, 747, 0.5f, paintMedal, 0},
    {"SilverMedal", 420, 747, 0.5f, paintMedal, 1},
    {"Trophy 1", 700, 700, 0.5f, paintTrophy, 0},
    {"Papyrus_BackGround02", 800, 800, 0.5f, paintPapyrusPreview, 2},
    {"Papyrus_BackGround03", 800, 800, 0.5f, paintPapyrusPreview, 3},
    {"Papyrus_BackGround04", 800, 800, 0.5f, paintPapyrusPreview, 4},
    {"Slate", 650, 924, 0.5f, paintSlate, 0},
    {"Marble_PrizePanel", 512, 512, 0.5f, paintMarblePanel, 0},
    {"BombSmile", 512, 512, 0.5f, paintBombSmile, 0},
    {"TreasureBox UI", 512, 512, 0.5f, paintTreasureBox, 0},
    {"TreasureBoxOpen UI", 512, 512, 0.5f, paintTreasureBox, 1},
    // ---- Level backgrounds ----
    {"BGSkin01", 540, 960, 1.f, paintBackground, 1},
    {"BGSkin02", 540, 960, 1.f, paintBackground, 2},
    {"BGSkin03", 540, 960, 1.f, paintBackground, 3},
    {"BGSkin04", 540, 960, 1.f, paintBackground, 4},
    // ---- Menu frames ----
    {"Window", 512, 512, 1.f, paintWindow, 0},
    {"MenuBG", 512, 512, 1.f, paintMenuBG, 0},
    // ---- Timer bomb faces ----
    {"TimerBomb_Skin01", 256, 256, 1.f, paintTimerBomb, 1},
    {"TimerBomb_Skin02", 256, 256, 1.f, paintTimerBomb, 2},
    {"TimerBomb_Skin03", 256, 256, 1.f, paintTimerBomb, 3},
    // ---- Level objects ----
    {"FireBall_0", 256, 256, 1.f, paintFireBall, 0},
    {"FireBall_1", 256, 256, 1.f, paintFireBall, 1},
    {"FireBall_2", 256, 256, 1.f, paintFireBall, 2},
    {"FireBall_3", 256, 256, 1.f, paintFireBall, 3},
    {"FireBall_4", 256, 256, 1.f, paintFireBall, 4},
    {"FireBall_5", 256, 256, 1.f, paintFireBall, 5},
    {"Candle", 128, 256, 1.f, paintCandle, 0},
    {"CandleFlame_0", 64, 128, 1.f, paintCandleFlame, 0},
    {"CandleFlame_1", 64, 128, 1.f, paintCandleFlame, 1},
    {"CandleFlame_2", 64, 128, 1.f, paintCandleFlame, 2},
    {"CandleFlame_3", 64, 128, 1.f, paintCandleFlame, 3},
    {"Glass", 256, 256, 1.f, paintGlass, 0},
    {"Solid", 256, 256, 1.f, paintSolid, 0},
    {"Machine", 256, 256, 1.f, paintMachine, 0},
    {"WhiteFlash", 256, 256, 1.f, paintWhiteFlash, 0},
    {"ImpactBurst", 256, 256, 1.f, paintImpactBurst, 0},
    {"BlastFlash", 256, 256, 0.5f, paintBlastFlash, 0},
    {"Spark", 64, 64, 1.f, paintSpark, 0},
    {"Smoke", 128, 128, 0.5f, paintSmoke, 0},
    {"Glint", 64, 64, 1.f, paintGlint, 0},
    {"Graphite", 256, 256, 1.f, paintGraphite, 0},
    {"Hinge", 96, 96, 1.f, paintHinge, 0},
    {"Padlock", 128, 128, 1.f, paintPadlock, 0},
    {"Badge", 64, 64, 1.f, paintBadge, 0},
    {"Arrow_Left", 128, 128, 1.f, paintArrow, 0},
    {"Arrow_Right", 128, 128, 1.f, paintArrow, 1},
    {"Button", 256, 96, 1.f, paintButton, 0},
    {"Panel", 512, 512, 1.f, paintPanel, 0},
    {"Star", 128, 128, 1.f, paintStar, 0},
    {"Tree", 450, 580, 0.5f, paintTree, 0},
    {"Gear", 128, 128, 1.f, paintGear, 0},
    {"Pointer_Hand", 128, 128, 1.f, paintPointerHand, 0},
    {"Logo", 512, 256, 1.f, paintLogo, 0},
    // ---- Desktop ----
    {"AppIcon", 256, 256, 1.f, paintAppIcon, 0},
};

}  // namespace

// The table has internal linkage, so this call is its one way out of the file. It carries
// generator pointers, not pixels, and nothing is painted in this body. Each row's last number is
// passed on as the generator's variant and must follow that generator's own numbering:
// Pencil_UI_deselected is tool 2, deselected, so 2 * 2 + 1 = 5, while backgrounds and timer bomb
// skins count from 1, and Switch_In is 1 although it is listed before Switch_Out. A wrong number
// still compiles, because every generator shares one signature, and would ask for another picture
// under that name.
void registerGameSprites() {
  // The array goes over whole with no separate count, so a row added to or removed from the table
  // needs no change here. It is a constexpr array at namespace scope and its names are string
  // literals, so both last for the whole program and a pointer kept to them stays valid. Sizes in
  // the rows are nominal, with the resolution factor apart: Trophy 1 is 700 by 700 at 0.5, which
  // works out at 350 by 350 painted, so changing the factor alters detail and leaves the nominal
  // size as it was.
  registerSprites(kSprites);
}

}  // namespace wick
