/*
 * Draws the three round HUD buttons from circles, strokes and polygons, and registers each under
 * its sprite name. drawRoundButton paints the shared shadow, disc and ring, then calls its glyph
 * with the disc's radius and ready-tinted colours, so a glyph sizes itself from r alone. Later
 * calls cover earlier ones, so the drawing order matters. No state is kept between calls, and the
 * drawing functions are reachable only through registerGameIcons.
 */
#include "content/art/icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/content.h"
#include "platform/render/drawn_icons.h"

namespace wick {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr Rgba kDisc{0.99f, 0.95f, 0.86f, 1.0f};
constexpr Rgba kRing{0.29f, 0.21f, 0.14f, 1.0f};
constexpr Rgba kShadow{0.20f, 0.14f, 0.08f, 0.22f};
constexpr Rgba kGlyph{0.22f, 0.16f, 0.11f, 1.0f};
constexpr Rgba kAccent{0.93f, 0.47f, 0.12f, 1.0f};

// Alpha is multiplied too, so one tint fades all layers together: at tint alpha 0.5 the shadow's
// 0.22 becomes 0.11.
Rgba tinted(Rgba c, Rgba t) {
  return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

void replayGlyph(Point c, float r, Rgba ink, Rgba accent, DrawList& out) {
  // An open circle running clockwise with an arrow head at its end.
  std::vector<Point> arc;
  // With y pointing down, growing angles run clockwise: from about -112 degrees, just left of the
  // top, through 277 degrees to 166. The gap is at the upper left.
  const float a0 = -0.62f * kPi, a1 = 0.92f * kPi;
  constexpr int kSteps = 28;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / kSteps;
    arc.push_back({c.x + std::cos(a) * r * 0.5f, c.y + std::sin(a) * r * 0.5f});
  }
  out.stroke(arc, r * 0.14f, r * 0.14f, ink, ink);
  const Point tip{c.x + std::cos(a0) * r * 0.5f, c.y + std::sin(a0) * r * 0.5f};
  // Tangent at the start of the arc points against the run: the head faces that way.
  const float tx = std::sin(a0), ty = -std::cos(a0);
  const float nx = std::cos(a0), ny = std::sin(a0);
  const float s = r * 0.24f;
  // The tip lies 1.1s past the arc's start, inside the gap; the base corners sit 0.3s back, so the
  // head overlaps the end of the line.
  const std::array<Point, 3> head{
      {{tip.x + tx * s * 1.1f, tip.y + ty * s * 1.1f},
       {tip.x - nx * s - tx * s * 0.3f, tip.y - ny * s - ty * s * 0.3f},
       {tip.x + nx * s - tx * s * 0.3f, tip.y + ny * s - ty * s * 0.3f}}};
  out.polygon(head, accent);
}

void homeGlyph(Point c, float r, Rgba ink, Rgba accent, DrawList& out) {
  const float s = r * 0.5f;
  const std::array<Point, 3> roof{{{c.x - s * 1.05f, c.y - s * 0.05f},
                                   {c.x, c.y - s * 0.95f},
                                   {c.x + s * 1.05f, c.y - s * 0.05f}}};
  out.stroke(roof, r * 0.13f, r * 0.13f, ink, ink);
  // An open path down, across and up again: the roof stroke closes the top.
  const std::array<Point, 4> body{{{c.x - s * 0.68f, c.y - s * 0.2f},
                                   {c.x - s * 0.68f, c.y + s * 0.78f},
                                   {c.x + s * 0.68f, c.y + s * 0.78f},
                                   {c.x + s * 0.68f, c.y - s * 0.2f}}};
  out.stroke(body, r * 0.12f, r * 0.12f, ink, ink);
  const std::array<Point, 4> door{{{c.x - s * 0.22f, c.y + s * 0.78f},
                                   {c.x - s * 0.22f, c.y + s * 0.22f},
                                   {c.x + s * 0.22f, c.y + s * 0.22f},
                                   {c.x + s * 0.22f, c.y + s * 0.78f}}};
  out.polygon(door, accent);
}

void socialGlyph(Point c, float r, Rgba ink, Rgba accent, DrawList& out) {
  // Three linked dots: pass the game on.
  const float s = r * 0.5f;
  const Point a{c.x + s * 0.62f, c.y - s * 0.62f};
  const Point b{c.x - s * 0.62f, c.y};
  const Point d{c.x + s * 0.62f, c.y + s * 0.62f};
  // The left dot b is in the middle of the path, which gives two links and none between a and d.
  const std::array<Point, 3> links{{a, b, d}};
  out.stroke(links, r * 0.09f, r * 0.09f, ink, ink, false);
  out.circle(a, r * 0.17f, ink);
  out.circle(b, r * 0.17f, accent);
  out.circle(d, r * 0.17f, ink);
}

template <void (*Glyph)(Point, float, Rgba, Rgba, DrawList&)>
void drawRoundButton(Point c, float w, float h, Rgba tint, DrawList& out) {
  const float r = std::min(w, h) * 0.46f;
  out.circle({c.x + r * 0.05f, c.y + r * 0.09f}, r, tinted(kShadow, tint));
  out.circle(c, r, tinted(kDisc, tint));
  out.ring(c, r * 0.93f, r * 0.08f, tinted(kRing, tint));
  Glyph(c, r, tinted(kGlyph, tint), tinted(kAccent, tint), out);
}

}  // namespace

void registerGameIcons() {
  registerDrawnIcon(kIconReplay, drawRoundButton<replayGlyph>);
  registerDrawnIcon(kIconHome, drawRoundButton<homeGlyph>);
  registerDrawnIcon(kIconSocial, drawRoundButton<socialGlyph>);
}

}  // namespace wick
