// Prize pictures: medals, the trophy, skin previews, the slate, bombs and treasure chests.

#include "content/art/sprite_paint.h"

namespace wick::paint {

namespace {

// Metal colour with a soft vertical sheen, for medals and cups.
struct Metal {
  // metalAt starts from base, pulls the rims towards dark and lays light over the result as the
  // highlight.
  Rgba base, dark, light;
};
const Metal kBronze{hex(0xc8803f), hex(0x8a4f22), hex(0xf2c08a)};
const Metal kSilver{hex(0xc3ccd6), hex(0x7d8896), hex(0xf7fbff)};
const Metal kGoldMetal{hex(0xeab43c), hex(0xa46c18), hex(0xfff0b0)};

// Callers choose the look through u: dividing by a half-width puts the dark rims on the edges, and
// negating u moves the highlight to the other side.
Rgba metalAt(const Metal& m, float u) {
  // u across the object, -1..1: dark rims, a bright band left of centre.
  const float sheen = std::exp(-(u + 0.35f) * (u + 0.35f) * 10.f);
  // Darkening starts at |u| = 0.45 and reaches 80% at 1. The sheen is mixed in afterwards so that
  // it stays bright: it peaks at u = -0.35 with 70% light and is down to about 21% at u = 0.
  Rgba c = mix(m.base, m.dark, smoothstep(0.45f, 1.f, std::abs(u)) * 0.8f);
  return mix(c, m.light, sheen * 0.7f);
}

}  // namespace

// ---- Medals ----

void paintMedal(Painter& pt, int variant) {
  // Variant 1 is silver on a blue ribbon; any other value gives bronze on red.
  const Metal& m = variant == 1 ? kSilver : kBronze;
  const Rgba ribbonA = variant == 1 ? hex(0x3f6fb5) : hex(0xc0463a);
  const Rgba ribbonB = hex(0xf3ead2);
  const V2 c{210, 530};
  const float r = 160;
  // Two straps crossing into a V behind the medal.
  const V2 left[] = {{40, 0}, {170, 0}, {262, 410}, {168, 430}};
  // The mirror image of the left strap about x = 210. Both list the two top corners first and the
  // two bottom corners last, which the midpoints a and b below rely on.
  const V2 right[] = {{380, 0}, {250, 0}, {158, 410}, {252, 430}};
  // The right strap is painted first, so the left one lies on top where they cross. The loop
  // variable is a bare pointer, so the span has to restate the four corners.
  for (const auto* strap : {right, left}) {
    std::span<const V2> s(strap, 4);
    auto d = [s](V2 p) { return sdPolygon(p, s); };
    shadowUnder(pt, boundsOf(s, 12), d, {4, 6}, 8, 0.25f);
    const V2 a = (s[0] + s[1]) * 0.5f, b = (s[2] + s[3]) * 0.5f;
    inked(pt, boundsOf(s, 10), d, {.fill = ribbonA, .line = 6, .grain = 0.08f, .rimShade = 0.1f});
    // A pale centre stripe along the strap.
    pt.fill(
        boundsOf(s, 0), [&](V2 p) { return opIntersect(sdSegment(p, a, b) - 14, d(p) + 4); },
        ribbonB);
  }
  // Ring holding the medal.
  const V2 ringC{210, 368};
  // Taking abs of a circle's distance turns it into a band: radius 24 give or take 8 runs from 16
  // to 32, hence the division by 32 for the sheen.
  pt.fill(
      around(ringC, 40), [&](V2 p) { return std::abs(sdCircle(p, ringC, 24)) - 8; },
      [&](V2 p) { return metalAt(m, (p.x - ringC.x) / 32.f); });
  // A second abs outlines the band itself, so both its inner and its outer edge get a line.
  pt.fill(
      around(ringC, 40),
      [&](V2 p) { return std::abs(std::abs(sdCircle(p, ringC, 24)) - 8) - 2.5f; }, pal::kInk);
  // The disc's top is at y 370, so painting it after the ring hides the ring's lower half.
  auto disc = [&](V2 p) { return sdCircle(p, c, r); };
  shadowUnder(pt, around(c, r + 10), disc, {6, 10}, 12, 0.3f);
  pt.fill(around(c, r + 4), disc, [&](V2 p) { return metalAt(m, (p.x - c.x) / r); });
  // Inner face a step lower, a darker ring between.
  pt.fill(
      around(c, r), [&](V2 p) { return std::abs(sdCircle(p, c, r - 22)) - 5; },
      withAlpha(m.dark, 0.8f));
  // The negated u puts the face's highlight right of centre, opposite the rim's, so the face looks
  // sunken. With the 0.8 factor it peaks 70 units to the right, since -70 / 160 * 0.8 = -0.35.
  pt.fill(
      around(c, r), [&](V2 p) { return sdCircle(p, c, r - 27); },
      [&](V2 p) { return metalAt(m, -(p.x - c.x) / r * 0.8f); });
  pt.fill(
      around(c, r + 8), [&](V2 p) { return std::abs(disc(p)) - 3.5f; }, pal::kInk);
  drawStar(pt, c + V2{0, 6}, 82, mix(m.base, m.light, 0.3f), 5);
  // Notches around the rim.
  for (int i = 0; i < 36; ++i) {
    // 36 steps of 10 degrees close the circle evenly. Each notch runs from radius 146 to 156,
    // outside the darker ring, which ends at 143.
    const float a = float(i) * kPi / 18.f;
    const V2 d{std::cos(a), std::sin(a)};
    const V2 p0 = c + d * (r - 14), p1 = c + d * (r - 4);
    pt.fill(
        boundsOf(std::initializer_list<V2>{p0, p1}, 4),
        [&](V2 p) { return sdSegment(p, p0, p1) - 1.6f; }, withAlpha(m.dark, 0.6f));
  }
}

// ---- Trophy ----

void paintTrophy(Painter& pt, int) {
  const Metal& m = kGoldMetal;
  const float cx = 350;
  auto cup = [&](V2 p) {
    // The bowl narrows from the rim at y 120 to the stem at y 400.
    const float t = clamp01((p.y - 120) / 280.f);
    // The eased t keeps the bowl full near the rim and pinches it low down: the half-width is 190
    // at y 120, still 160 at y 260, and 40 from y 400 on.
    const float halfW = mix(190, 40, t * t * (0.6f + 0.4f * t));
    // Measured sideways, not square to the wall: the zero line is exact, but an outline made from
    // it gets thinner where the wall slopes.
    const float side = std::abs(p.x - cx) - halfW;
    return std::max({side, 120 - p.y, p.y - 410});
  };
  auto stem = [&](V2 p) { return sdBox(p, {cx, 450}, {26, 50}, 6); };
  auto knot = [&](V2 p) { return sdEllipse(p, {cx, 430}, {52, 18}); };
  auto base = [&](V2 p) {
    return std::min(sdBox(p, {cx, 530}, {120, 26}, 8), sdBox(p, {cx, 600}, {170, 42}, 10));
  };
  auto handles = [&](V2 p) {
    // Folding x about the axis lets one ellipse describe both handles.
    const V2 q{std::abs(p.x - cx), p.y};
    // Both ends of each handle tuck under the bowl, which is drawn over them.
    const float ring = std::abs(sdEllipse(q, {205, 215}, {80, 75})) - 14;
    return opIntersect(ring, 150 - q.x);
  };
  auto all = [&](V2 p) { return std::min({cup(p), stem(p), knot(p), base(p), handles(p)}); };
  // The union of the parts casts a single shadow, so no part throws one onto another.
  shadowUnder(pt, pt.all(), all, {8, 12}, 14, 0.3f);
  auto metal = [&](V2 p) { return metalAt(m, (p.x - cx) / 190.f); };
  // Fills a part and inks its edge at once, so the next part covers the lines it overlaps.
  // widthRef is the half-width that should map to u = 1.
  auto part = [&](auto&& d, float widthRef) {
    pt.fill(pt.all(), d, [&, widthRef](V2 p) { return metalAt(m, (p.x - cx) / widthRef); });
    pt.fill(
        pt.all(), [&](V2 p) { return std::abs(d(p)) - 3.5f; }, pal::kInk);
  };
  // Shades both handles alike: 270 units from the axis u is -0.3, close to the highlight, and at
  // 150, where they go under the bowl, it is about 1.03 and dark.
  pt.fill(pt.all(), handles,
          [&](V2 p) { return metalAt(m, std::abs(std::abs(p.x - cx) - 270.f) / 90.f - 0.3f); });
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(handles(p)) - 3.5f; }, pal::kInk);
  part(base, 170.f);
  part(stem, 26.f);
  part(knot, 52.f);
  pt.fill(pt.all(), cup, metal);
  // Inside of the bowl seen over the rim.
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return sdEllipse(p, {cx, 122}, {184, 22});
      },
      m.dark);
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(cup(p)) - 3.5f; }, pal::kInk);
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return std::abs(sdEllipse(p, {cx, 122}, {188, 24})) - 3.f;
      },
      pal::kInk);
  drawStar(pt, {cx, 250}, 70, mix(m.base, m.light, 0.35f), 5);
  // A plaque on the base.
  inked(pt, pt.all(),
        [&](V2 p) {
          return sdBox(p, {cx, 602}, {90, 22}, 5);
        },
        {.fill = hex(0x3b2c22), .line = 3, .ink = pal::kGoldDark});
  // Sparkles.
  for (V2 s : {V2{150, 110}, V2{560, 330}, V2{230, 520}}) {
    const auto star = starPoints(s, 4, 26, 5, 0);
    pt.fill(
        boundsOf(star, 3), [&](V2 p) { return sdPolygon(p, star); }, hex(0xfffbe8));
  }
}

// ---- Background skin previews ----

void paintPapyrusPreview(Painter& pt, int skin) {
  const V2 c{400, 400};
  // A sheet with a deckled edge.
  auto sheet = [&](V2 p) { return sdBox(p, c, {360, 360}, 28) + 5.f * pt.grain(p, 0.3f, 9); };
  shadowUnder(pt, pt.all(), sheet, {6, 10}, 14, 0.35f);
  pt.fill(pt.all(), sheet, [&](V2 p) {
    // edge is 1 at the border and 0 from 60 units inwards. Squared, it keeps the darkening close
    // to the rim: 20% at the border but only 5% at a depth of 30.
    const float edge = 1 - clamp01(-sheet(p) / 60.f);
    return shade(paperAt(pt, p, skin), 1 - 0.2f * edge * edge);
  });
  // Skin 4 gets a pale ink; all others use the dark one.
  const Rgba ink = skin == 4 ? hex(0xc9d8ee, 0.8f) : withAlpha(pal::kInk, 0.75f);
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return std::abs(sdBox(p, c, {320, 320}, 14)) - 2.f;
      },
      withAlpha(ink, 0.5f));
  // A small sketched scene: a ramp, a fire ball, a candle.
  const V2 ramp[] = {{150, 360}, {470, 520}};
  pt.fill(
      pt.all(),
      [&](V2 p) { return sdSegment(p, ramp[0], ramp[1]) - 5.f + 1.5f * pt.grain(p, 0.2f, 4); },
      ink);
  const V2 ball{190, 300};
  // The glow goes on before the ball, which hides it out to radius 38; what shows fades from about
  // 0.13 alpha there to 0 at 60.
  pt.fill(
      around(ball, 80), [&](V2 p) { return sdCircle(p, ball, 60); },
      [&](V2 p) { return withAlpha(pal::kFireOrange, 0.35f * (1 - length(p - ball) / 60.f)); },
      Blend::Over, 30);
  inked(pt, around(ball, 50), [&](V2 p) { return sdCircle(p, ball, 38); },
        {.fill = pal::kFireOrange, .line = 5, .ink = hex(0x8e2a12)});
  pt.fill(
      around(ball, 30),
      [&](V2 p) {
        return sdCircle(p, ball + V2{4, 6}, 18);
      },
      pal::kFireYellow);
  std::vector<V2> path = bezier({240, 270}, {470, 150}, {590, 480}, 40);
  // Drawing one segment and skipping two makes the dashes. Testing i + 1 < size, not i < size - 1,
  // avoids unsigned wraparound on an empty path.
  for (size_t i = 0; i + 1 < path.size(); i += 3) {
    const V2 a = path[i], b = path[i + 1];
    pt.fill(
        boundsOf(std::initializer_list<V2>{a, b}, 5),
        [&](V2 p) { return sdSegment(p, a, b) - 3.f; }, withAlpha(ink, 0.6f));
  }
  const V2 candle{600, 560};
  inked(pt, around(candle, 90),
        [&](V2 p) {
          return sdBox(p, candle, {22, 60}, 5);
        },
        {.fill = hex(0xf6efdc), .line = 5, .ink = withAlpha(ink, 1)});
  pt.fill(
      around(candle, 90),
      [&](V2 p) {
        return sdSegment(p, candle + V2{0, -60}, candle + V2{2, -78}) - 3;
      },
      withAlpha(ink, 1));
}

// ---- Slate ----

void paintSlate(Painter& pt, int) {
  const float w = pt.width(), h = pt.height();
  const V2 c{w / 2, h / 2};
  // Frame and board follow the canvas size, leaving a wooden border 56 units wide. The doodles
  // below have fixed coordinates and don't move with them.
  auto frame = [&](V2 p) { return sdBox(p, c, {w / 2 - 10, h / 2 - 10}, 30); };
  auto board = [&](V2 p) { return sdBox(p, c, {w / 2 - 66, h / 2 - 66}, 10); };
  shadowUnder(pt, pt.all(), frame, {6, 10}, 12, 0.35f);
  pt.fill(pt.all(), frame, [&](V2 p) {
    const float dx = std::min(p.x, w - p.x), dy = std::min(p.y, h - p.y);
    // Picks the nearer side, so the grain runs along each border piece and the pieces meet at 45
    // degrees in the corners, where dx equals dy.
    const bool alongX = dy < dx;
    const float u = alongX ? p.x : p.y, v = alongX ? p.y : p.x;
    // The noise changes slowly along u and faster across v, which bends the stripes gently along
    // the wood.
    const float rings =
        std::sin((v + pt.noise().at(u * 0.02f, v * 0.15f) * 8) * 0.4f) * 0.5f + 0.5f;
    return mix(hex(0xc08a52), hex(0x9a6434), rings * 0.6f);
  });
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(frame(p)) - 3.f; }, pal::kInk);
  pt.fill(pt.all(), board, [&](V2 p) {
    const float n = pt.grain(p, 0.8f, 14) * 0.5f + pt.grain(p, 0.4f, 15) * 0.5f;
    const float dust = smoothstep(0.1f, 0.9f, pt.grain(p, 0.15f, 16));
    return mix(shade(hex(0x353d45), 1 + 0.08f * n), hex(0x69727c), dust * 0.35f);
  });
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(board(p)) - 2.5f; }, pal::kInk);
  // Chalk doodles: a star, a wavy line and a tally.
  const Rgba chalk = hex(0xeeeeea, 0.8f);
  const auto star = starPoints({325, 330}, 5, 120, 50, -kPi / 2);
  std::vector<V2> closed(star.begin(), star.end());
  // The polyline doesn't join its ends, so the first point is repeated to close the star.
  closed.push_back(star.front());
  // Grain varies both width and opacity for a rubbed look. pts is only a view, and for the braced
  // lists below the points die with the calling statement, so it must not be kept.
  auto chalkLine = [&](std::span<const V2> pts, float wdt) {
    pt.fill(
        boundsOf(pts, wdt + 4),
        [&, pts](V2 p) { return sdPolyline(p, pts) - wdt * (0.7f + 0.5f * pt.grain(p, 0.3f, 17)); },
        [&](V2 p) { return withAlpha(chalk, chalk.a * (0.75f + 0.25f * pt.grain(p, 2.f, 18))); });
  };
  chalkLine(closed, 5);
  std::vector<V2> wave;
  // 41 points, 9 units apart, run from x 140 to 500.
  for (int i = 0; i <= 40; ++i)
    wave.push_back({140 + float(i) * 9.f, 600 + std::sin(float(i) * 0.6f) * 18});
  chalkLine(wave, 4);
  for (int i = 0; i < 4; ++i) {
    const V2 a{180 + float(i) * 30, 700}, b{186 + float(i) * 30, 780};
    chalkLine(std::initializer_list<V2>{a, b}, 4);
  }
  // The fifth tally stroke, slanting across the four above.
  chalkLine(std::initializer_list<V2>{{160, 760}, {310, 720}}, 4);
}

// ---- Bombs ----

void paintMarblePanel(Painter& pt, int) {
  drawBomb(pt, {240, 284}, 176, 2, true);
}

// Same position and size as in paintMarblePanel; only drawBomb's fourth argument differs.
void paintBombSmile(Painter& pt, int) {
  drawBomb(pt, {240, 284}, 176, 3, true);
}

// ---- Treasure chests ----

void paintTreasureBox(Painter& pt, int variant) {
  const bool open = variant == 1;
  const float cx = 256;
  auto body = [&](V2 p) { return sdBox(p, {cx, 350}, {200, 110}, 14); };
  auto lidClosed = [&](V2 p) {
    // The cut at y 250 keeps the domed upper part and lets the lid overlap the body, whose top is
    // at 240, by 10 units.
    return opIntersect(sdBox(p, {cx, 240}, {200, 100}, 90), p.y - 250);
  };
  auto lidOpen = [&](V2 p) { return sdBox(p, {cx, 120}, {196, 80}, 24); };
  auto wood = [&](V2 p) {
    // Planks repeat every 44 units with a dark seam 4 units wide, for instance around y 12. fmod
    // keeps the sign of its first argument, so the 1000 keeps the pattern regular for slightly
    // negative y.
    const float plank = std::abs(std::fmod(p.y + 1000.f, 44.f) - 22.f);
    const float grainLine = pt.noise().at(p.x * 0.03f, p.y * 0.8f);
    Rgba c = mix(hex(0xa86a36), hex(0x8a5428), 0.5f + 0.5f * grainLine);
    return plank > 20.f ? shade(c, 0.6f) : c;
  };
  auto bands = [&](V2 p) {
    // Taller than the chest on purpose: the fills below clip the bands to its outline.
    return std::min(sdBox(p, {cx - 130, 300}, {16, 170}, 3),
                    sdBox(p, {cx + 130, 300}, {16, 170}, 3));
  };
  auto outline = [&](auto&& d, float wdt) {
    pt.fill(
        pt.all(), [&](V2 p) { return std::abs(d(p)) - wdt; }, pal::kInk);
  };
  shadowUnder(pt, pt.all(), body, {6, 12}, 12, 0.35f);
  if (open) {
    // The lid stands open behind; the dark inside shows; gold heaps over the rim.
    pt.fill(pt.all(), lidOpen, wood);
    pt.fill(
        pt.all(),
        [&](V2 p) {
          return sdBox(p, {cx, 130}, {176, 62}, 18);
        },
        hex(0x4a2c16));
    outline(lidOpen, 3);
    const V2 glowC{cx, 250};
    pt.fill(
        pt.all(), [&](V2 p) { return sdCircle(p, glowC, 180); },
        [&](V2 p) {
          return withAlpha(hex(0xffd24a), 0.5f * (1 - clamp01(length(p - glowC) / 200.f)));
        },
        Blend::Over, 60);
    for (int i = 0; i < 38; ++i) {
      // The second argument of hash01 separates the properties: 1 for x, 2 for the drop, 3 for the
      // size, 4 for the colour. The sine heaps the pile up in the middle, to y 180 against 250 at
      // the ends.
      const float t = hash01(i, 1, 77);
      const V2 coin{cx - 170 + t * 340, 250 - std::sin(t * kPi) * 70 + hash01(i, 2, 77) * 40};
      const float cr = 20 + 6 * hash01(i, 3, 77);
      inked(
          pt, around(coin, cr + 4),
          [&](V2 p) {
            return sdEllipse(p, coin, {cr, cr * 0.8f});
          },
          {.fill = mix(pal::kGold, hex(0xffe07a), hash01(i, 4, 77)), .line = 2.5f, .wobble = 0.3f});
    }
  }
  // Painted after the open lid and the coins, so it stands in front and hides the foot of the
  // heap; the closed lid comes later and overlaps it.
  pt.fill(pt.all(), body, wood);
  outline(body, 3.5f);
  if (!open) {
    pt.fill(pt.all(), lidClosed, wood);
    outline(lidClosed, 3.5f);
  }
  pt.fill(
      pt.all(),
      [&](V2 p) { return opIntersect(bands(p), open ? body(p) : std::min(body(p), lidClosed(p))); },
      [&](V2 p) { return metalAt(kGoldMetal, (p.y - 300) / 170.f); });
  // The clip is widened by 2 units so the bands' ink runs into the chest's own outline.
  pt.fill(
      pt.all(),
      [&](V2 p) {
        return opIntersect(std::abs(bands(p)) - 2.5f,
                           (open ? body(p) : std::min(body(p), lidClosed(p))) - 2);
      },
      pal::kInk);
  // Lock plate.
  const V2 lock{cx, 262};
  inked(pt, around(lock, 50),
        [&](V2 p) {
          return sdBox(p, lock, {32, 38}, 8);
        },
        {.fill = pal::kGold, .line = 4});
  pt.fill(
      around(lock, 30),
      [&](V2 p) {
        return std::min(sdCircle(p, lock + V2{0, -4}, 8),
                        sdTaper(p, lock + V2{0, -4}, lock + V2{0, 18}, 4, 6));
      },
      pal::kInk);
  // Drawn last so the sparkles lie over the open lid.
  if (open) {
    for (V2 s : {V2{150, 150}, V2{380, 180}, V2{300, 90}}) {
      const auto star = starPoints(s, 4, 24, 5, 0);
      pt.fill(
          boundsOf(star, 3), [&](V2 p) { return sdPolygon(p, star); }, hex(0xfffbe8));
    }
  }
}

}  // namespace wick::paint
