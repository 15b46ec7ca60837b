#pragma once
// Generators for every sprite, grouped by where they appear. Internal to the art area.

#include "platform/art/paint.h"

namespace wick::paint {

// ---- Interface (paint_ui.cpp) ----
// variant: tool * 2 + (1 if deselected); tools 0 breaker, 1 timer bomb, 2 pencil.
void paintToolIcon(Painter& pt, int variant);
// variant 1: engine running (lever in, lamp lit); 0: stopped.
void paintSwitch(Painter& pt, int variant);
void paintWindow(Painter& pt, int variant);
void paintMenuBG(Painter& pt, int variant);
void paintButton(Painter& pt, int variant);
void paintPanel(Painter& pt, int variant);
// variant 0: left, 1: right.
void paintArrow(Painter& pt, int variant);
void paintBadge(Painter& pt, int variant);
void paintStar(Painter& pt, int variant);
void paintTree(Painter& pt, int variant);
void paintPadlock(Painter& pt, int variant);
void paintPointerHand(Painter& pt, int variant);
void paintLogo(Painter& pt, int variant);

// ---- Level (paint_world.cpp) ----
// variant: skin 1..4.
void paintBackground(Painter& pt, int variant);
// variant: animation frame 0..5.
void paintFireBall(Painter& pt, int variant);
void paintCandle(Painter& pt, int variant);
// variant: animation frame 0..3.
void paintCandleFlame(Painter& pt, int variant);
void paintGlass(Painter& pt, int variant);
void paintSolid(Painter& pt, int variant);
// Tiled over the parts the engine moves.
void paintMachine(Painter& pt, int variant);
void paintWhiteFlash(Painter& pt, int variant);
void paintImpactBurst(Painter& pt, int variant);
void paintBlastFlash(Painter& pt, int variant);
void paintSpark(Painter& pt, int variant);
void paintSmoke(Painter& pt, int variant);
void paintGlint(Painter& pt, int variant);
// Tiled over pencil strokes.
void paintGraphite(Painter& pt, int variant);
void paintHinge(Painter& pt, int variant);
void paintGear(Painter& pt, int variant);
// variant: skin 1 classic, 2 marble, 3 smiling.
void paintTimerBomb(Painter& pt, int variant);
// The application icon (desktop menus, the window), square.
void paintAppIcon(Painter& pt, int variant);

// ---- Prizes (paint_prizes.cpp) ----
// variant 0: bronze, 1: silver.
void paintMedal(Painter& pt, int variant);
void paintTrophy(Painter& pt, int variant);
// variant: background skin 2..4.
void paintPapyrusPreview(Painter& pt, int variant);
void paintSlate(Painter& pt, int variant);
void paintMarblePanel(Painter& pt, int variant);
void paintBombSmile(Painter& pt, int variant);
// variant 0: closed, 1: open with gold.
void paintTreasureBox(Painter& pt, int variant);

// ---- Shared pieces ----
// The paper colour of level background `skin` (1..4) at p, before vignette.
Rgba paperAt(const Painter& pt, V2 p, int skin);
// A bomb body of radius r centred at c; style 1 classic, 2 marble, 3 smiling.
void drawBomb(Painter& pt, V2 c, float r, int style, bool fuseSpark);
// Five-pointed star, inked, used on medals, trophies and the star sprite.
void drawStar(Painter& pt, V2 c, float r, Rgba fill, float line);
// Marble colour with veins at p (white marble, grey-blue veins).
Rgba marbleAt(const Painter& pt, V2 p);

}  // namespace wick::paint
