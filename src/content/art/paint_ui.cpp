// Interface artwork: tool icons, the engine switch, frames, buttons and small marks.

#include "content/art/sprite_paint.h"

namespace wick::paint {

// ---- Shared pieces ----

void drawStar(Painter& pt, V2 c, float r, Rgba fill, float line) {
  // The start angle of -kPi / 2 sets one point straight up, because y grows downwards. The inner
  // radius of 0.47 r sets how deep the notches between the arms go.
  const auto pts = starPoints(c, 5, r, r * 0.47f, -kPi / 2);
  // Adding to a distance shrinks the shape, here by 4% of r: a star of radius 56 loses 2.24 units
  // all round.
  auto star = [&](V2 p) { return sdPolygon(p, pts) + r * 0.04f; };
  // The box reaches two line widths past r, so the ink on the points isn't clipped; r = 56 with
  // line = 5 gives 66 units.
  inked(pt, around(c, r + line * 2), star, {.fill = fill, .line = line, .wobble = 0.5f});
  // A lighter facet on the upper left arms gives it a little relief.
  pt.fill(
      around(c, r),
      [&](V2 p) { return opIntersect(star(p) + line, (p.x - c.x) * 0.8f + (p.y - c.y)); },
      withAlpha(hex(0xffffff), 0.22f));
}

namespace {

// Wood planks: grain runs along x when `alongX`, else along y.
Rgba woodAt(const Painter& pt, V2 p, bool alongX) {
  // From here on u runs along the grain and v across it, so one set of formulas serves both plank
  // directions.
  const float u = alongX ? p.x : p.y, v = alongX ? p.y : p.x;
  // Noise that changes slowly along u and faster along v bends the rings. Without it they would be
  // straight, evenly spaced stripes.
  const float warp = pt.noise().at(u * 0.02f, v * 0.15f + 30.f) * 6.f;
  // The sine is moved into 0..1 to act as a mix weight. One ring spans 2 * kPi / 0.55, about 11.4
  // units across the grain.
  const float rings = std::sin((v + warp) * 0.55f) * 0.5f + 0.5f;
  const float fine = pt.noise().at(u * 0.05f + 3.f, v * 1.5f);
  Rgba c = mix(hex(0xb27a45), hex(0x8f5a2e), rings * 0.55f + 0.25f * fine);
  return shade(c, 1 + 0.05f * pt.grain(p, 0.5f, 8));
}

// A rounded wooden frame of width `border` around the rectangle of the picture, mitred at
// the corners, with a paper or slate inside painted by `inside`.
template <class Inside>
void woodFrame(Painter& pt, float border, float radius, Inside&& inside) {
  const float w = pt.width(), h = pt.height();
  const V2 c{w / 2, h / 2};
  // The 6-unit inset leaves room for the outer half of the ink line and for part of the shadow.
  auto outer = [&](V2 p) { return sdBox(p, c, {w / 2 - 6, h / 2 - 6}, radius); };
  // The opening starts `border` units in from each side of the picture, not from the outer edge of
  // the wood, so the visible plank is border - 6 wide.
  auto inner = [&](V2 p) { return sdBox(p, c, {w / 2 - border, h / 2 - border}, radius * 0.4f); };
  shadowUnder(pt, pt.all(), outer, {0, 3}, 5, 0.35f);
  // `inner + 3` makes the hole 3 units smaller than the panel. The wood therefore runs on beneath
  // the panel's edge and no gap shows along the seam.
  pt.fill(
      pt.all(), [&](V2 p) { return opSubtract(outer(p), inner(p) + 3); },
      [&](V2 p) {
        // Top and bottom planks take horizontal grain, the sides vertical; the mitre is the
        // diagonal where the distance to both edges is equal.
        const float dx = std::min(p.x, w - p.x), dy = std::min(p.y, h - p.y);
        // At (100, 10), far from the right and bottom edges, dx is 100 and dy is 10, so the point
        // belongs to the top plank and the grain runs along x. A tie on the diagonal goes to the
        // side plank.
        return woodAt(pt, p, dy < dx);
      });
  // Bevel light on the outer edge, dark line on the mitres.
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(outer(p) + 7) - 2.5f; },
      withAlpha(hex(0xffe2b8), 0.25f));
  // Each mitre runs from an outer corner to the matching corner of the opening. The comparisons
  // with the centre pick that corner: {6, 6} leads to {border, border}, and {w - 6, h - 6} to {w -
  // border, h - border}.
  for (V2 a : {V2{6, 6}, V2{w - 6, 6}, V2{6, h - 6}, V2{w - 6, h - 6}}) {
    const V2 b{a.x < c.x ? border : w - border, a.y < c.y ? border : h - border};
    pt.fill(
        boundsOf(std::initializer_list<V2>{a, b}, 3),
        [&](V2 p) { return sdSegment(p, a, b) - 1.2f; }, withAlpha(pal::kInk, 0.55f));
  }
  // The panel follows the planks and mitres so that it covers whatever reaches into the opening.
  // The ink lines come later still and hide both seams.
  pt.fill(pt.all(), inner, inside);
  // Inner shadow where the panel meets the frame.
  pt.fill(
      pt.all(), [&](V2 p) { return opIntersect(inner(p), -inner(p) - 10.f); },
      [&](V2 p) { return withAlpha(pal::kInk, 0.3f * (1 - clamp01(-inner(p) / 10.f))); });
  // Taking the absolute value of a distance turns a filled shape into a stroke centred on its
  // edge. Subtracting 2.5 makes this one 5 units wide.
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(outer(p)) - 2.5f; }, pal::kInk);
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(inner(p)) - 2.f; }, pal::kInk);
  // Nails.
  for (V2 n : {V2{border * 0.5f, border * 0.5f}, V2{w - border * 0.5f, border * 0.5f},
               V2{border * 0.5f, h - border * 0.5f}, V2{w - border * 0.5f, h - border * 0.5f}}) {
    // With equal offsets from both edges the nails sit on the mitre lines, at (28, 28) for a
    // border of 56, and must be drawn after them.
    inked(pt, around(n, 10), [&](V2 p) { return sdCircle(p, n, 5); },
          {.fill = pal::kSteel, .line = 2, .wobble = 0.2f});
  }
}

}  // namespace

// ---- Tool icons ----

namespace {

void drawHammer(Painter& pt, V2 c) {
  // Shapes and boxes below are written in this turned frame, with the handle along y. toLocal
  // brings each sample point in and worldBox takes the boxes out, so both have to use the same
  // frame.
  const Frame f(c, -0.7f);
  auto handle = [&](V2 p) { return sdBox(f.toLocal(p), {0, 22}, {9, 58}, 7); };
  auto head = [&](V2 p) {
    const V2 l = f.toLocal(p);
    // A striking face on the left, a tapered peen on the right.
    const float block = sdBox(l, {-8, -46}, {30, 19}, 5);
    // The peen starts at x = 18 while the block ends at x = 22. That overlap keeps the union free
    // of a gap.
    const V2 peen[] = {{18, -60}, {56, -52}, {56, -40}, {18, -32}};
    return std::min(block, sdPolygon(l, peen) - 2);
  };
  // The local box must enclose the shape and its ink. The handle spans y from -36 to 80, so there
  // are 12 spare units at the bottom but just 4 at the top, where the head covers it.
  const Box handleBox = worldBox(f, {-20, -40, 20, 92});
  const Box headBox = worldBox(f, {-50, -76, 68, -16});
  const Box all = worldBox(f, {-50, -76, 68, 92});
  // Head and handle are joined before the shadow is cast, so it doesn't darken twice where they
  // overlap.
  shadowUnder(
      pt, all, [&](V2 p) { return std::min(handle(p), head(p)); }, {4, 6}, 6, 0.22f);
  inked(pt, handleBox, handle, {.fill = hex(0xc48a4c), .line = 7});
  // Grip wrap on the handle.
  pt.fill(
      handleBox,
      [&](V2 p) {
        const V2 l = f.toLocal(p);
        // Stripes repeat every 12 units and are 3.2 wide. At l.y = 58 the remainder of 258 is 6,
        // giving -1.6, inside a stripe; at l.y = 64 it is 0, giving 4.4, outside. Adding 200 keeps
        // the argument positive within handleBox, since fmod takes the sign of its first argument.
        const float stripes = std::abs(std::fmod(l.y + 200.f, 12.f) - 6.f) - 1.6f;
        // The wrap's half width of 7 against the handle's 9 keeps the stripes off the inked edge.
        return opIntersect(sdBox(l, {0, 58}, {7, 20}, 4), stripes);
      },
      withAlpha(pal::kInk, 0.55f));
  // The head follows the handle and its wrap so that it covers the handle's upper end.
  inked(pt, headBox, head, {.fill = hex(0x9aa6b2), .line = 7});
  pt.fill(
      headBox,
      [&](V2 p) {
        return sdBox(f.toLocal(p), {-14, -56}, {20, 4}, 3);
      },
      withAlpha(hex(0xffffff), 0.5f));
}

void drawPencil(Painter& pt, V2 c) {
  // In this frame x runs along the pencil, with the eraser at negative x and the lead at positive
  // x.
  const Frame f(c, -kPi / 4);
  // Neighbouring parts meet or overlap along x: the eraser ends at -79, the ferrule covers -81 to
  // -63, the shaft -66 to 46, and the wooden tip starts at 46. Moving one part means moving its
  // neighbours.
  auto shaft = [&](V2 p) { return sdBox(f.toLocal(p), {-10, 0}, {56, 17}, 2); };
  auto tipWood = [&](V2 p) {
    const V2 tri[] = {{46, -17}, {92, 0}, {46, 17}};
    return sdPolygon(f.toLocal(p), tri) - 1.5f;
  };
  auto lead = [&](V2 p) {
    const V2 tri[] = {{76, -6}, {94, 0}, {76, 6}};
    return sdPolygon(f.toLocal(p), tri) - 1.f;
  };
  auto ferrule = [&](V2 p) { return sdBox(f.toLocal(p), {-72, 0}, {9, 18}, 2); };
  auto eraser = [&](V2 p) { return sdBox(f.toLocal(p), {-92, 0}, {13, 17}, 8); };
  auto all = [&](V2 p) { return std::min({shaft(p), tipWood(p), ferrule(p), eraser(p)}); };
  const Box whole = worldBox(f, {-112, -26, 102, 26});
  const Box shaftBox = worldBox(f, {-74, -26, 54, 26});
  const Box tipBox = worldBox(f, {38, -26, 102, 26});
  const Box endBox = worldBox(f, {-112, -28, -56, 28});
  shadowUnder(pt, whole, all, {4, 6}, 6, 0.22f);
  // Painting order hides the joints: the shaft goes over the base of the tip, and the ferrule
  // comes last in the row to cover the ends of both eraser and shaft.
  inked(pt, endBox, eraser, {.fill = hex(0xef8c8c), .line = 7});
  inked(pt, tipBox, tipWood, {.fill = hex(0xe9c48f), .line = 7});
  // The lead is just 12 units across at its base, so it takes a line of 3; the 7 used elsewhere
  // would swallow it.
  inked(pt, tipBox, lead, {.fill = hex(0x3a3838), .line = 3});
  inked(pt, shaftBox, shaft, {.fill = hex(0xf5c02e), .line = 7});
  // Facet lines and a highlight along the shaft.
  pt.fill(
      shaftBox,
      [&](V2 p) {
        const V2 l = f.toLocal(p);
        // The nested absolute values give two lines at once, at y = 6 and y = -6, each 2.4 wide.
        // The second term clips them to x from -62 to 42, short of the shaft's ends at -66 and 46.
        return opIntersect(std::abs(std::abs(l.y) - 6.f) - 1.2f, std::abs(l.x + 10) - 52.f);
      },
      withAlpha(hex(0xb5851a), 0.6f));
  pt.fill(
      shaftBox,
      [&](V2 p) {
        return sdBox(f.toLocal(p), {-10, -11}, {50, 2}, 1.5f);
      },
      withAlpha(hex(0xffffff), 0.45f));
  inked(pt, endBox, ferrule, {.fill = hex(0xb8c0c8), .line = 6});
  pt.fill(
      endBox,
      [&](V2 p) {
        const V2 l = f.toLocal(p);
        return opIntersect(std::abs(l.x + 72) - 1.2f, std::abs(l.y) - 15.f);
      },
      withAlpha(pal::kInk, 0.6f));
}

}  // namespace

// A variant packs the tool and its state: half of it is the tool, and an odd number means
// deselected. Variant 3 is thus tool 1, deselected, and draws the bomb without a spark. Tools
// above 1 fall through to the pencil.
void paintToolIcon(Painter& pt, int variant) {
  const int tool = variant / 2;
  const bool deselected = variant % 2 == 1;
  const V2 c{128, 128};
  const float r = 104;
  auto disc = [&](V2 p) { return sdCircle(p, c, r); };
  inked(pt, around(c, r + 8), disc,
        {.fill = hex(0xf6ecd6), .line = 6, .grain = 0.05f, .wobble = 0.6f, .rimShade = 0.1f});
  pt.fill(
      around(c, r), [&](V2 p) { return std::abs(sdCircle(p, c, r - 11)) - 1.f; },
      withAlpha(pal::kInk, 0.25f));
  switch (tool) {
    case 0:
      drawHammer(pt, c + V2{2, 4});
      break;
    case 1:
      // The offset down and to the left makes room for the cap and fuse, which stick out beyond
      // the body's radius of 56.
      drawBomb(pt, c + V2{-8, 14}, 56, 1, !deselected);
      break;
    default:
      drawPencil(pt, c);
      break;
  }
  if (deselected) {
    // Desaturation takes no region and acts on the picture as painted so far, so it has to follow
    // the disc and the tool. Deselected icons also get no glow.
    pt.desaturate(0.85f, 0.8f);
  } else {
    glowUnder(pt, around(c, r + 4), disc, withAlpha(hex(0xffa23a), 0.9f), 20);
  }
}

// ---- Engine switch ----

void paintSwitch(Painter& pt, int variant) {
  // A machine's start lever on a steel plate with a hazard-striped rim. Stopped: the lever
  // leans left to the "O", the lamp is dark red. Running: it leans right to the "I" and the
  // lamp glows green. Lamp colour and lever side both tell the state at a glance.
  const bool running = variant == 1;
  const V2 c{128, 128};
  auto plate = [&](V2 p) { return sdBox(p, c, {104, 110}, 24); };
  auto face = [&](V2 p) { return sdBox(p, c, {86, 92}, 14); };
  shadowUnder(pt, around(c, 122), plate, {0, 5}, 6, 0.35f);
  pt.fill(around(c, 122), plate, [&](V2 p) {
    const float u = wrap(p.x + p.y, 40.f);
    const float band = smoothstep(1.f, 2.5f, u) * (1 - smoothstep(19.f, 20.5f, u));
    return mix(hex(0x2b2d31), hex(0xf2b630), band);
  });
  pt.fill(
      around(c, 122), [&](V2 p) { return std::abs(plate(p)) - 3.f; }, pal::kInk);
  inked(pt, around(c, 104), face,
        {.fill = hex(0x9aa4ae), .line = 4, .grain = 0.1f, .wobble = 0.2f, .rimShade = 0.3f});
  for (V2 s : {V2{56, 50}, V2{200, 50}, V2{56, 206}, V2{200, 206}})
    inked(pt, around(s, 10), [&](V2 p) { return sdCircle(p, s, 6); },
          {.fill = hex(0xd5dbe1), .line = 2.5f, .wobble = 0.2f, .rimShade = 0.4f});

  // Lamp.
  const V2 lamp{128, 70};
  const Rgba lampOn = hex(0x6df25a), lampOff = hex(0x6e2a24);
  if (running)
    glowUnder(
        pt, around(lamp, 44), [&](V2 p) { return sdCircle(p, lamp, 24); }, withAlpha(lampOn, 0.9f),
        22);
  inked(pt, around(lamp, 32), [&](V2 p) { return sdCircle(p, lamp, 24); },
        {.fill = running ? lampOn : lampOff, .line = 5, .rimShade = 0.3f});
  pt.fill(
      around(lamp, 22),
      [&](V2 p) {
        return sdEllipse(p, lamp + V2{-8, -9}, {8, 4.5f});
      },
      withAlpha(hex(0xffffff), running ? 0.85f : 0.3f), Blend::Over, 2);
  if (running)
    pt.fill(
        around(lamp, 20), [&](V2 p) { return sdCircle(p, lamp, 13); },
        withAlpha(hex(0xeaffd8), 0.75f), Blend::Over, 8);

  // The two ends of the throw: "O" stopped on the left, "I" running on the right; the one
  // the lever stands at is inked dark, the other faint.
  const V2 offMark{62, 118}, onMark{194, 118};
  const Rgba lit = pal::kInk, faint = withAlpha(pal::kInk, 0.3f);
  pt.fill(
      around(offMark, 16),
      [&](V2 p) {
        return std::abs(sdEllipse(p, offMark, {9, 12})) - 2.8f;
      },
      running ? faint : lit, Blend::Over, 1);
  pt.fill(
      around(onMark, 16),
      [&](V2 p) {
        return sdBox(p, onMark, {2.8f, 12}, 1);
      },
      running ? lit : faint, Blend::Over, 1);

  // Slot and lever: a quadrant slot, the lever thrown to one end of it.
  const V2 pivot{128, 200};
  inked(pt, around(pivot, 30),
        [&](V2 p) {
          return sdBox(p, pivot, {26, 14}, 12);
        },
        {.fill = hex(0x3b3430), .line = 4});
  const float angle = running ? 0.72f : -0.72f;
  const V2 knob = pivot + V2{std::sin(angle), -std::cos(angle)} * 80.f;
  auto rod = [&](V2 p) { return sdTaper(p, pivot, knob, 9, 6); };
  shadowUnder(pt, grow(boundsOf(std::initializer_list<V2>{pivot, knob}, 26), 4), rod, {5, 6}, 5,
              0.3f);
  inked(pt, boundsOf(std::initializer_list<V2>{pivot, knob}, 16), rod,
        {.fill = hex(0xd0d7de), .line = 4});
  inked(pt, around(knob, 30), [&](V2 p) { return sdCircle(p, knob, 21); },
        {.fill = pal::kRed, .line = 5, .rimShade = 0.3f});
  pt.fill(
      around(knob, 20),
      [&](V2 p) {
        return sdEllipse(p, knob + V2{-7, -8}, {7, 4});
      },
      withAlpha(hex(0xffffff), 0.7f), Blend::Over, 2);
  inked(pt, around(pivot, 16), [&](V2 p) { return sdCircle(p, pivot, 10); },
        {.fill = pal::kSteel, .line = 3});
}

// ---- Frames and panels ----

void paintWindow(Painter& pt, int) {
  // woodFrame calls this for points in the opening, so the paper pattern follows picture
  // coordinates and not the frame's.
  woodFrame(pt, 56, 22, [&](V2 p) { return shade(paperAt(pt, p, 1), 0.98f); });
}

void paintMenuBG(Painter& pt, int) {
  woodFrame(pt, 40, 18, [&](V2 p) {
    // Two grain scales at half weight each keep n within the range of a single grain sample.
    const float n = pt.grain(p, 0.9f, 21) * 0.5f + pt.grain(p, 0.4f, 22) * 0.5f;
    // Chalk dust smudges on slate.
    const float dust = smoothstep(0.2f, 0.9f, pt.grain(p, 0.18f, 23));
    // Dust shows where its grain rises above 0.2 and covers at most 30% of the slate colour.
    return mix(shade(pal::kSlate, 1 + 0.08f * n), hex(0x6b7580), dust * 0.3f);
  });
}

void paintPanel(Painter& pt, int) {
  const float w = pt.width(), h = pt.height();
  const V2 c{w / 2, h / 2};
  auto panel = [&](V2 p) { return sdBox(p, c, {w / 2 - 12, h / 2 - 12}, 26); };
  shadowUnder(pt, pt.all(), panel, {0, 4}, 6, 0.3f);
  // Grain added to the distance makes the paper's edge waver by about a unit. The ink stroke that
  // follows uses the plain distance and is wide enough to cover that.
  pt.fill(
      pt.all(), [&](V2 p) { return panel(p) + 1.f * pt.grain(p, 0.12f, 5); },
      [&](V2 p) { return paperAt(pt, p, 1); });
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(panel(p)) - 2.5f; }, pal::kInk);
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(panel(p) + 14) - 1.f; }, withAlpha(pal::kInk, 0.35f));
}

void paintButton(Painter& pt, int) {
  const V2 c{128, 46};
  auto btn = [&](V2 p) { return sdBox(p, c, {118, 36}, 30); };
  shadowUnder(pt, pt.all(), btn, {0, 6}, 3, 0.35f);
  inked(pt, pt.all(), btn, {.fill = hex(0xf7eed8), .line = 5, .grain = 0.05f, .rimShade = 0.12f});
  pt.fill(
      pt.all(), [&](V2 p) { return opIntersect(btn(p) + 8, -(p.y - c.y + 12)); },
      withAlpha(hex(0xffffff), 0.35f), Blend::Over, 4);
}

void paintArrow(Painter& pt, int variant) {
  // The arrow is defined pointing right; variant 1 keeps it and any other variant mirrors it.
  const float dir = variant == 1 ? 1.f : -1.f;
  const V2 c{64, 64};
  std::vector<V2> shape = {{-44, -12}, {4, -12}, {4, -38}, {50, 0}, {4, 38}, {4, 12}, {-44, 12}};
  // The tip at {50, 0} lands on (114, 64) for variant 1 and on (14, 64) otherwise. Mirroring
  // reverses the order of the points around the shape, so the distance function must not depend on
  // winding.
  for (V2& v : shape) v = {c.x + v.x * dir, c.y + v.y};
  auto arrow = [&](V2 p) { return sdPolygon(p, shape) - 4; };
  shadowUnder(pt, pt.all(), arrow, {2, 4}, 4, 0.3f);
  inked(pt, pt.all(), arrow, {.fill = hex(0xf2a23c), .line = 6});
  // The second term keeps the highlight above y = 60, and the +7 holds it inside the ink line.
  pt.fill(
      pt.all(), [&](V2 p) { return opIntersect(arrow(p) + 7, p.y - c.y + 4); },
      withAlpha(hex(0xffffff), 0.3f));
}

void paintBadge(Painter& pt, int) {
  const V2 c{32, 32};
  inked(pt, pt.all(), [&](V2 p) { return sdCircle(p, c, 27); },
        {.fill = hex(0xf6f0e2), .line = 3, .wobble = 0.3f});
  pt.fill(
      pt.all(), [&](V2 p) { return sdCircle(p, c, 21); }, pal::kRed);
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return sdEllipse(p, c + V2{-6, -9}, {8, 4});
      },
      withAlpha(hex(0xffffff), 0.4f), Blend::Over, 2);
}

// The ranking board's tree: a soft canopy over a trunk with eight boughs, kept pale so
// that the growth bars drawn over it read first. The picture stands on the board at
// 880 x 1140 units (its top at board y 530): the boughs lie level under the branch bars
// (every 120 units from board y -530, out to the bars' ends at 323), and the trunk stands
// in a low mound of earth above the picture's foot instead of being cut by it.
void paintTree(Painter& pt, int) {
  const float w = pt.width(), h = pt.height();
  const float u = h / 1140.0f;  // one board unit in the picture
  auto at = [&](float x, float y) { return V2{w * 0.5f + x * u, (530.0f - y) * u}; };
  const Rgba bark = withAlpha(mix(pal::kWood, pal::kPaper, 0.45f), 0.85f);
  const Rgba leaves = withAlpha(mix(hex(0x7fae5c), pal::kPaper, 0.55f), 0.8f);
  const Rgba earth = withAlpha(mix(hex(0x8a6a45), pal::kPaper, 0.5f), 0.9f);
  // Canopy: overlapping rounds along the upper two thirds.
  const V2 blobs[] = {{0.5f, 0.2f},   {0.3f, 0.26f}, {0.7f, 0.26f}, {0.2f, 0.42f},
                      {0.8f, 0.42f},  {0.38f, 0.4f}, {0.62f, 0.4f}, {0.27f, 0.58f},
                      {0.73f, 0.58f}, {0.5f, 0.33f}, {0.5f, 0.52f}};
  auto canopy = [&](V2 p) {
    float d = 1e9f;
    for (V2 b : blobs) d = std::min(d, sdCircle(p, {b.x * w, b.y * h}, w * 0.2f));
    return d;
  };
  inked(pt, pt.all(), canopy,
        {.fill = leaves, .line = 3, .ink = withAlpha(pal::kInkSoft, 0.35f), .wobble = 2.0f});
  // The ground line: the trunk and its roots end in the mound.
  const float groundY = at(0.0f, -592.0f).y;
  auto wood = [&](V2 p) {
    float d = sdTaper(p, at(0.0f, -600.0f), at(0.0f, 440.0f), 46.0f * u, 22.0f * u);
    for (float side : {-1.0f, 1.0f}) {
      d = std::min(d, sdTaper(p, at(side * 20.0f, -560.0f), at(side * 120.0f, -596.0f), 16.0f * u,
                              5.0f * u));
    }
    for (int k = 0; k < 8; ++k) {
      const float side = k % 2 == 0 ? -1.0f : 1.0f;
      const float y = -530.0f + 120.0f * static_cast<float>(k);
      // A bough a little thicker than its bar, so the bark rims the bar.
      d = std::min(d, sdTaper(p, at(0.0f, y), at(side * 330.0f, y), 24.0f * u, 21.0f * u));
      // A twig at its end reaching up towards the prize.
      d = std::min(d, sdTaper(p, at(side * 318.0f, y + 6.0f), at(side * 352.0f, y + 34.0f),
                              7.0f * u, 3.0f * u));
    }
    return opIntersect(d, p.y - groundY);
  };
  inked(pt, pt.all(), wood,
        {.fill = bark, .line = 3, .ink = withAlpha(pal::kInkSoft, 0.5f), .wobble = 1.0f});
  auto mound = [&](V2 p) { return sdEllipse(p, at(0.0f, -598.0f), {175.0f * u, 11.0f * u}); };
  inked(pt, pt.all(), mound,
        {.fill = earth, .line = 3, .ink = withAlpha(pal::kInkSoft, 0.5f), .wobble = 1.0f});
}

void paintStar(Painter& pt, int) {
  // A five-pointed star reaches r above its centre but only about 0.81 r below, so the centre sits
  // a little low to balance it.
  drawStar(pt, {64, 67}, 56, pal::kGold, 5);
}

void paintPadlock(Painter& pt, int) {
  const V2 c{64, 78};
  auto shackle = [&](V2 p) {
    // A ring 14 units thick is cut to its upper half. The legs at x = 38 and 90 lie exactly one
    // radius from the centre and share its thickness, and they start 2 units above the cut so no
    // seam shows.
    const float ring = std::abs(sdCircle(p, {64, 48}, 26)) - 7;
    return std::min(opIntersect(ring, p.y - 48),
                    std::min(sdBox(p, {38, 58}, {7, 12}, 2), sdBox(p, {90, 58}, {7, 12}, 2)));
  };
  auto body = [&](V2 p) { return sdBox(p, c + V2{0, 10}, {42, 34}, 9); };
  inked(pt, pt.all(), shackle, {.fill = pal::kSteel, .line = 4});
  shadowUnder(pt, pt.all(), body, {2, 4}, 4, 0.3f);
  // The body begins at y = 54 and hides the lower ends of the legs, which reach y = 70.
  inked(pt, pt.all(), body, {.fill = pal::kGold, .line = 5});
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return sdBox(p, c + V2{-18, -6}, {14, 4}, 3);
      },
      withAlpha(hex(0xffffff), 0.4f));
  const V2 k = c + V2{0, 8};
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return std::min(sdCircle(p, k, 7), sdTaper(p, k, k + V2{0, 18}, 4, 5.5f));
      },
      pal::kInk);
}

void paintPointerHand(Painter& pt, int) {
  // Fingertip at about (50, 10).
  auto hand = [&](V2 p) {
    float d = sdBox(p, {66, 88}, {30, 26}, 16);                       // palm
    // A smooth union melts the finger into the palm. The curled fingers use a plain minimum
    // instead, which keeps the sharp notches between them.
    d = opSmoothUnion(d, sdTaper(p, {50, 70}, {50, 18}, 12, 10), 6);  // index finger
    d = std::min(d, sdTaper(p, {70, 72}, {78, 60}, 11, 10));          // curled fingers
    d = std::min(d, sdTaper(p, {86, 76}, {94, 66}, 10, 9));
    d = std::min(d, sdTaper(p, {96, 86}, {102, 80}, 9, 8));
    d = opSmoothUnion(d, sdTaper(p, {38, 92}, {26, 74}, 11, 9), 4);  // thumb
    return d;
  };
  auto cuff = [&](V2 p) { return sdBox(p, {72, 116}, {26, 10}, 4); };
  shadowUnder(pt, pt.all(), hand, {3, 4}, 4, 0.25f);
  // The cuff goes first; the palm then overlaps its upper 8 units.
  inked(pt, pt.all(), cuff, {.fill = hex(0x7aa6d8), .line = 4});
  inked(pt, pt.all(), hand, {.fill = hex(0xfbf3e4), .line = 4.5f, .rimShade = 0.12f});
  // Knuckle creases.
  for (V2 a : {V2{64, 62}, V2{80, 66}, V2{92, 76}})
    pt.fill(
        pt.all(),
        [&](V2 p) {
          return sdSegment(p, a, a + V2{4, 8}) - 1.2f;
        },
        withAlpha(pal::kInk, 0.6f));
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return sdEllipse(p, {50, 20}, {5, 4});
      },
      withAlpha(hex(0xe9b9a4), 0.7f));
}

void paintLogo(Painter& pt, int) {
  // "Wick" lettered with a brush; the dot of the i is a flame.
  const std::vector<std::vector<V2>> strokes = {
      {{36, 70}, {70, 196}, {110, 104}, {150, 196}, {186, 70}},
      {{238, 124}, {236, 196}},
      {{394, 58}, {390, 198}},
      {{452, 116}, {396, 158}, {456, 200}},
  };
  std::vector<V2> arc;
  for (int i = 0; i <= 24; ++i) {
    // The arc runs from 0.75 to 2 * kPi - 0.75 radians, leaving a gap of 1.5 radians that faces
    // right and opens the letter.
    const float a = 0.75f + float(i) / 24.f * (2 * kPi - 1.5f);
    arc.push_back({312 + std::cos(a) * 42, 160 + std::sin(a) * 40});
  }
  // All strokes are merged into one distance field, so shadow, grain and wobble treat the
  // lettering as a single shape and no stroke ends show at the joints.
  Field letters = pt.field();
  pt.bakeMin(letters, boundsOf(arc, 30), [&](V2 p) { return sdPolyline(p, arc) - 11.f; });
  for (const auto& s : strokes) {
    // Starting at 1 pairs each point with the one before it: five points make four segments.
    for (size_t i = 1; i < s.size(); ++i) {
      const V2 a = s[i - 1], b = s[i];
      pt.bakeMin(letters, boundsOf(std::initializer_list<V2>{a, b}, 30),
                 [&](V2 p) { return sdSegment(p, a, b) - 12.f; });
    }
  }
  shadowUnder(pt, pt.all(), letters, {4, 6}, 5, 0.25f);
  // A line of 0 leaves the letters without an outline; the rough edge comes from the wobble.
  inked(pt, pt.all(), letters, {.fill = hex(0x3a2c22), .line = 0, .grain = 0.15f, .wobble = 1.5f});
  // The flame over the i.
  const V2 f{238, 78};
  auto flame = [&](V2 p) {
    // k climbs from 0 at y = 88 to 1 at y = 42. The half width shrinks with sqrt(1 - k) while the
    // axis drifts right: halfway up, the flame is 9.9 units to each side and leans by 1.5.
    const float k = clamp01((f.y + 10 - p.y) / 46.f);
    return p.y > f.y + 10 ? sdCircle(p, f + V2{0, 10}, 14)
                          : std::min(sdCircle(p, f + V2{0, 10}, 14),
                                     std::abs(p.x - f.x - k * k * 6) - 14 * std::sqrt(1 - k));
  };
  glowUnder(pt, around(f, 50), flame, withAlpha(pal::kFireOrange, 0.6f), 16);
  inked(pt, around(f, 60), flame, {.fill = pal::kFireOrange, .line = 3, .ink = hex(0x9a3414)});
  pt.fill(
      around(f, 40),
      [&](V2 p) {
        return sdCircle(p, f + V2{0, 14}, 7);
      },
      pal::kFireYellow, Blend::Over, 4);
}

}  // namespace wick::paint
