// Level artwork: papers, the fire ball and candle, glass, solid pieces, effects, bombs.

#include "content/art/sprite_paint.h"

namespace wick::paint {

// ---- Papers ----

Rgba paperAt(const Painter& pt, V2 p, int skin) {
  // Fine grain and broad blotches at unrelated frequencies, so the table's period never shows.
  const float fine = pt.grain(p, 1.37f, 1);
  const float blotch = pt.grain(p, 0.17f, 3);
  switch (skin) {
    // An unknown skin shares the plain warm paper, so each number yields a usable colour.
    default:
    case 1: {  // plain warm paper with faint grain
      Rgba c = hex(0xf3e7cd);
      const float k = 1 + 0.022f * fine + 0.03f * blotch;
      return shade(c, k);
    }
    case 2: {  // papyrus: crossing plant fibres
      // Broad strips laid across, narrower ones beneath running down, thin fibres in both.
      const float strips = pt.noise().at(p.x * 0.03f + 17.f, p.y * 0.35f);
      const float under = pt.noise().at(p.x * 0.35f, p.y * 0.03f + 41.f);
      const float fibres = pt.noise().at(p.x * 0.12f + 90.f, p.y * 3.1f);
      Rgba c = mix(hex(0xecd6a2), hex(0xdcbd82), 0.5f + 0.3f * strips + 0.2f * blotch);
      return shade(c, 1 + 0.035f * under + 0.03f * fibres + 0.015f * fine);
    }
    case 3: {  // aged parchment with tea stains
      Rgba c = hex(0xecd9b0);
      // Stains begin where the combined grain passes 0.1 and are full at 0.65, which leaves clear
      // paper between them.
      const float stain = smoothstep(0.1f, 0.65f, blotch + 0.25f * pt.grain(p, 0.6f, 5));
      c = mix(c, hex(0xd2b07a), stain * 0.45f);
      // Faint tide lines where old stains dried.
      const float tide = pt.grain(p, 0.2f, 6) / 0.035f;
      // The exponential peaks where the grain crosses zero, so the lines trace its zero contours.
      // They darken by 5% at the centre and drop to about a third of that where the grain reaches
      // 0.035.
      return shade(c, 1 + 0.03f * fine - 0.05f * std::exp(-tide * tide));
    }
    case 4: {  // night paper: deep blue with a faint blueprint grid
      Rgba c = mix(hex(0x1c2a40), hex(0x243552), 0.5f + 0.5f * blotch);
      c = shade(c, 1 + 0.05f * fine);
      // The value is 22.5 on a multiple of 45 and 0 in the middle of a cell. At x = 45 the
      // smoothstep below gives 1, a line; at x = 60 it sees 7.5 and gives 0.
      const float gx = std::abs(wrap(p.x, 45.f) - 22.5f);
      const float gy = std::abs(wrap(p.y, 45.f) - 22.5f);
      // Taking the maximum rather than the sum keeps the crossings as bright as the lines
      // themselves.
      const float line = std::max(smoothstep(21.f, 22.4f, gx), smoothstep(21.f, 22.4f, gy));
      return mix(c, hex(0x4d6a92), line * 0.22f);
    }
  }
}

namespace {

// Darkens toward the edges of a w × h page.
float vignette(V2 p, float w, float h, float strength) {
  // Both offsets run from -1 to 1 across the page, whatever its proportions.
  const float dx = (p.x / w - 0.5f) * 2, dy = (p.y / h - 0.5f) * 2;
  // The fade never completes inside the page: a corner has a distance of 1.18, which gives about
  // 0.74 of the strength. At 0.22 the corner is thus some 16% darker. The larger weight on dx
  // darkens the sides more than the top and bottom.
  return 1 - strength * smoothstep(0.55f, 1.5f, std::sqrt(dx * dx * 0.8f + dy * dy * 0.6f));
}

}  // namespace

void paintBackground(Painter& pt, int skin) {
  const float w = pt.width(), h = pt.height();
  const float edge = skin == 3 ? 0.22f : skin == 4 ? 0.18f : 0.1f;
  pt.paint(pt.all(), [&](V2 p) { return shade(paperAt(pt, p, skin), vignette(p, w, h, edge)); });
  // A few sparse fibres and specks, like real paper.
  for (int i = 0; i < 60; ++i) {
    // Position, angle and length are hashed from the fibre's index, a channel number and the skin,
    // so repainting gives the same page and each skin has its own scatter. A new property needs an
    // unused channel number, or it would move in step with an old one.
    const V2 a{hash01(i, 1, skin) * w, hash01(i, 2, skin) * h};
    // Half a turn is enough, since a line looks the same from either end.
    const float ang = hash01(i, 3, skin) * kPi;
    const float len = 6 + 18 * hash01(i, 4, skin);
    const V2 b = a + V2{std::cos(ang), std::sin(ang)} * len;
    const Rgba c = skin == 4 ? withAlpha(hex(0x8aa4c8), 0.10f) : withAlpha(pal::kInkSoft, 0.08f);
    pt.fill(
        boundsOf(std::initializer_list<V2>{a, b}, 2),
        [&](V2 p) { return sdSegment(p, a, b) - 0.6f; }, c);
  }
}

// ---- Fire ----

namespace {

// A cartoon flame layer: a ball of radius `size` with three tongues licking up from it,
// `reach` scaling their length. phase in 0..1 loops the animation; `seed` decorrelates
// layers. The tongues depend only on the frame, so they are placed once per layer.
class Flame {
 public:
  // The painter is held by reference and read on each sample, so it must outlive the flame. A
  // phase of 1 scrolls the noise by one full period.
  Flame(const Painter& pt, V2 c, float size, float reach, float phase, float seed)
      : pt_(pt), c_(c), size_(size), seed_(seed), scroll_(phase * float(Noise::kPeriod)) {
    const float w = phase * 2 * kPi;
    for (int i = 0; i < 3; ++i) {
      const float s = float(i - 1);
      // The middle tongue is the longest. Its length swings by 9% around the base value: with size
      // 58 and reach 1 it is about 110 units, between 100 and 120. The offset of 2.1 per tongue
      // keeps them from swelling together.
      const float len = size * reach * (s == 0 ? 1.9f : 1.25f) *
                        (1 + 0.09f * std::sin(w + float(i) * 2.1f + seed));
      // Roots lie inside the ball, so the tongues grow out of it without a gap.
      root_[i] = {c.x + s * size * 0.5f, c.y - size * (s == 0 ? 0.45f : 0.3f)};
      // The outer tips lean away from the centre. The sway leaves the seed out, so the tips of
      // stacked layers swing to the same side together.
      tip_[i] = {root_[i].x + s * size * 0.35f + std::sin(w + float(i) * 1.7f) * size * 0.1f,
                 root_[i].y - len};
      width_[i] = size * (s == 0 ? 0.62f : 0.48f);
    }
  }
  // Signed distance, roughly in design units.
  float operator()(V2 p) const {
    // Ball and tongues are joined smoothly over 0.35 of the size, which rounds the hollows between
    // them. The tongues narrow almost to a point.
    float d = sdCircle(p, c_, size_);
    for (int i = 0; i < 3; ++i)
      d = opSmoothUnion(d, sdTaper(p, root_[i], tip_[i], width_[i], size_ * 0.03f), size_ * 0.35f);
    // Noise scrolls upward and wraps after one period, so frame 0 follows the last frame.
    const float n1 = pt_.noise().at(p.x * 0.5f + seed_ * 31.f, p.y * 0.5f + scroll_);
    // At twice the scroll speed this layer travels two whole periods per loop, so it closes as
    // well. A factor that isn't a whole number would make the flame jump between the last frame
    // and the first.
    const float n2 = pt_.noise().at(p.x * 1.0f + seed_ * 57.f, p.y * 1.0f + scroll_ * 2.f);
    // This is 0 at the ball's centre and below, and 1 from two sizes above it.
    const float up = smoothstep(0.f, size_ * 2.f, c_.y - p.y);
    // Noise is weighted from 0.06 of the size at the ball to 0.36 at the tips, so the ball stays
    // round while the tongues turn ragged.
    return d + (n1 * 0.6f + n2 * 0.3f) * size_ * (0.06f + 0.3f * up);
  }

 private:
  const Painter& pt_;
  V2 c_;
  float size_, seed_, scroll_;
  V2 root_[3], tip_[3];
  float width_[3];
};

}  // namespace

void paintFireBall(Painter& pt, int frame) {
  // The burning ball itself is the circle of radius 54 around (128, 160); flames rise above.
  const float phase = float(frame) / 6.f;
  const V2 c{128, 160};
  const float r = 54;
  // The top edge must clear the highest tongue, which can reach about 146 units above the ball's
  // centre, near y = 14 before noise.
  const Box box{10, 4, 246, 226};
  // Soft warm light around the whole flame.
  pt.fill(
      grow(box, 8),
      [&](V2 p) {
        return sdCircle(p, c + V2{0, -10}, r + 36);
      },
      [&](V2 p) {
        const float d = length(p - c - V2{0, -10}) / (r + 42);
        // Opacity holds at 0.38 within about 29 units of the glow's centre and falls to zero at
        // 96.
        return withAlpha(pal::kFireOrange, 0.38f * (1 - smoothstep(0.3f, 1.f, d)));
      },
      Blend::Over, 30);
  // The outer flame is baked because both the fill and the rim need it, and each evaluation costs
  // a circle, three tapers and two noise samples.
  const Field outer = pt.bake(box, Flame(pt, c, r + 4, 1.0f, phase, 0));
  pt.fill(box, outer, [&](V2 p) {
    return mix(pal::kFireRed, hex(0xee5a1e), 0.5f + 0.5f * pt.grain(p, 0.8f, 3));
  });
  // Deep red hand-inked rim.
  pt.fill(
      box, [&](V2 p) { return std::abs(outer(p)) - 1.8f; }, withAlpha(hex(0x8e2a12), 0.85f));
  // The inner layers shrink and sit a little lower, so each leaves a rim of the one beneath it,
  // widest at the top. They share the phase to loop together but have their own seeds, so their
  // edges differ.
  pt.fill(box, Flame(pt, c + V2{0, 5}, r * 0.82f, 0.85f, phase, 1), pal::kFireOrange);
  pt.fill(box, Flame(pt, c + V2{0, 9}, r * 0.6f, 0.6f, phase, 2), pal::kFireYellow);
  // A white-hot round heart, so the ball reads as a ball.
  const V2 heart = c + V2{0, 10};
  pt.fill(
      around(c, r),
      [&](V2 p) {
        // The noise shifts the edge by a few units against a radius of about 19, enough to shimmer
        // while the heart remains round.
        return sdCircle(p, heart, r * 0.36f) +
               pt.noise().at(p.x * 0.8f, p.y * 0.8f + phase * 256.f) * 3.f;
      },
      pal::kFireCore, Blend::Over, 4);
  // Embers rising and fading over the loop.
  for (int i = 0; i < 5; ++i) {
    // Embers are spaced a fifth of the loop apart, and fmod sends one back to the start once it
    // has finished: at phase 0.5 the ember with i = 4 has 1.3, hence t = 0.3.
    const float t = std::fmod(phase + float(i) / 5.f, 1.f);
    // The hash takes only the index as a variable, so an ember keeps its own column from frame to
    // frame. Over its life it climbs 80 units while the radius below shrinks from 5.5 to 1.
    const V2 e{c.x + (hash01(i, 7, 1) - 0.5f) * 110.f + std::sin(t * 6.f + float(i)) * 6.f,
               c.y - r * 0.8f - t * 80.f};
    const float er = 4.5f * (1 - t) + 1.f;
    pt.fill(
        around(e, er + 2), [&](V2 p) { return sdCircle(p, e, er); },
        withAlpha(pal::kFireYellow, 1 - t * 0.8f));
  }
}

void paintCandleFlame(Painter& pt, int frame) {
  // The flame's root (the wick tip) is at (32, 104).
  const float t = float(frame) / 4.f * 2 * kPi;
  const V2 base{32, 104};
  const float sway = std::sin(t + 0.6f) * 3.f;
  auto drop = [&](V2 p, float r, float height, float lean) {
    // A teardrop: round at the root, its sides curving in to a point above.
    const float k = clamp01((base.y - p.y) / height);
    const float axis = base.x + lean * k * k;
    // The bulge term offsets the narrowing at first: halfway up, the width is still 0.99 of r, at
    // three quarters it is 0.8, and at the tip 0.
    const float halfW = r * std::sqrt(1 - k) * (1 + 0.8f * k);
    const float side = std::abs(p.x - axis) - halfW;
    const float bottom = sdCircle(p, base, r);
    // Above the tip k stays at 1 and the half width at 0, so the side distance alone would be zero
    // along the axis and leave a thin line there. The maximum with the height cuts that off. Below
    // the root the circle alone counts.
    return p.y > base.y ? bottom : std::min(bottom, std::max(side, base.y - height - p.y));
  };
  const Box box{0, 0, 64, 128};
  pt.fill(
      box,
      [&](V2 p) {
        return sdCircle(p, base + V2{0, -22}, 30);
      },
      [&](V2 p) {
        const float d = length(p - base - V2{0, -22}) / 32.f;
        return withAlpha(pal::kFireOrange, 0.32f * (1 - smoothstep(0.2f, 1.f, d)));
      },
      Blend::Over, 14);
  // The height flickers twice per loop, by 7% either way: 66 becomes anything from about 61 to 71.
  const float flick = 1 + 0.07f * std::sin(t * 2 + 1.3f);
  const float h = 66 * flick;
  pt.fill(
      box, [&](V2 p) { return drop(p, 14, h, sway * 2.f); }, pal::kFireOrange);
  // The rim has to be given the same arguments as the fill above, or it would drift off the
  // flame's edge.
  pt.fill(
      box, [&](V2 p) { return std::abs(drop(p, 14, h, sway * 2.f)) - 1.2f; },
      withAlpha(hex(0x9a3414), 0.8f));
  pt.fill(
      box,
      [&](V2 p) {
        // Moving the sample point up by 3 moves the shape down by 3. The inner layers are also
        // shorter and sway less, which keeps them inside the outer one.
        return drop(p + V2{0, -3}, 10, h * 0.72f, sway * 1.5f);
      },
      pal::kFireYellow);
  pt.fill(
      box,
      [&](V2 p) {
        return drop(p + V2{0, -5}, 6, h * 0.42f, sway);
      },
      pal::kFireCore);
  // The blue root of a candle flame.
  pt.fill(
      box,
      [&](V2 p) {
        return sdEllipse(p, base + V2{0, 7}, V2{7, 4.5f});
      },
      withAlpha(hex(0x5f8ee0), 0.7f), Blend::Over, 3);
}

void paintCandle(Painter& pt, int) {
  // Wick tip at (64, 60): the flame sprite's base goes there.
  const float x0 = 38, x1 = 90, top = 92, bottom = 228;
  const V2 cTop{64, top};
  auto body = [&](V2 p) {
    float d = sdBox(p, {64, (top + bottom) / 2}, {(x1 - x0) / 2, (bottom - top) / 2}, 4);
    // An ellipse as wide as the body replaces the flat top edge with a curved rim, as if seen
    // slightly from above.
    d = std::min(d, sdEllipse(p, cTop, {(x1 - x0) / 2, 7}));
    // Wax drips running down from the rim.
    d = std::min(d, sdTaper(p, {45, top}, {45, top + 30}, 5, 4));
    d = std::min(d, sdTaper(p, {70, top}, {70, top + 46}, 5.5f, 4.5f));
    d = std::min(d, sdTaper(p, {84, top}, {84, top + 20}, 4.5f, 3.5f));
    return d;
  };
  // Brass dish.
  auto dish = [](V2 p) {
    return std::min(sdEllipse(p, {64, 232}, {56, 14}), sdBox(p, {64, 240}, {40, 8}, 6));
  };
  // The dish comes first so that the candle stands in it and covers its middle.
  inked(pt, {0, 210, 128, 256}, dish, {.fill = pal::kGold, .line = 4});
  pt.fill(
      {10, 218, 118, 236},
      [](V2 p) {
        return sdEllipse(p, {64, 228}, {46, 7});
      },
      withAlpha(pal::kGoldDark, 0.6f));
  inked(pt, {28, 80, 100, 236}, body, {.fill = hex(0xf6efdc), .line = 4, .rimShade = 0.1f});
  // Cylinder shading: darker at the sides, a soft highlight left of centre.
  pt.fill(
      {30, 84, 98, 232}, [&](V2 p) { return body(p) + 2.5f; },
      [&](V2 p) {
        // u runs from -1 at the left side of the candle to 1 at the right.
        const float u = (p.x - 64) / 26.f;
        const float hl = std::exp(-(u + 0.35f) * (u + 0.35f) * 18.f);
        // Shading begins at |u| of about 0.63, some 16 units from the centre, and grows to 0.35 at
        // the edge, where u * u is 1. Nearer the middle the highlight applies instead, strongest
        // at u = -0.35, or x = 55.
        return u * u > 0.4f ? withAlpha(hex(0xb9a27a), 0.35f * (u * u - 0.4f) / 0.6f)
                            : withAlpha(hex(0xffffff), 0.45f * hl);
      });
  pt.fill(
      {36, 84, 92, 100},
      [&](V2 p) {
        return sdEllipse(p, cTop, {22, 5});
      },
      withAlpha(hex(0xd8c8a4), 0.8f));
  // Charred wick.
  const auto wick = bezier({64, 92}, {62, 74}, {66, 60}, 8);
  pt.fill(
      boundsOf(wick, 6), [&](V2 p) { return sdPolyline(p, wick) - 2.6f; }, pal::kInk);
}

// ---- Glass and solid ----

void paintGlass(Painter& pt, int) {
  // Tiles seamlessly: every pattern repeats on a 256 period in x, y and x + y. Two sets of
  // diagonal glints, so that even a small pane catches one.
  auto glint = [](float u) {
    // Multiplying a rising step by a falling one makes a band with soft edges. The wide band is
    // full from 30 to 62, the thin one from 89 to 95. Both stay inside 0..256, so nothing is cut
    // at the wrap.
    const float wide = smoothstep(20, 30, u) * (1 - smoothstep(62, 74, u));
    const float thin = smoothstep(86, 89, u) * (1 - smoothstep(95, 98, u));
    return std::max(wide * 0.6f, thin * 0.5f);
  };
  pt.paint(pt.all(), [&](V2 p) {
    // Noise frequencies here are whole multiples, as the tiling requires; a factor such as 1.5
    // would show a seam.
    const float n = pt.noise().at(p.x, p.y) * 0.5f + pt.noise().at(p.x * 2, p.y * 2) * 0.5f;
    Rgba c = mix(hex(0x86c8f4), hex(0x5fa4de), 0.5f + 0.5f * n);
    c.a = 0.5f + 0.05f * n;
    const float u = wrap(p.x + p.y, 256.f);
    // The second set lies half a period away at 60% strength. At u = 46 the glint is 0.6; at u =
    // 174 the shifted value wraps to 46 and gives 0.36.
    const float streak = std::max(glint(u), glint(wrap(u + 128.f, 256.f)) * 0.6f);
    return mix(c, hex(0xf4fbff, 0.8f), streak * (0.85f + 0.15f * n));
  });
}

void paintSolid(Painter& pt, int) {
  // Exactly 14 hatch lines fit into 256 units, so they meet at the tile's edges. Change the count,
  // not the spacing.
  const float hatch = 256.f / 14.f;
  pt.paint(pt.all(), [&](V2 p) {
    // Sampling y four times as fast as x stretches the fibres along x.
    const float fib = pt.noise().at(p.x, p.y * 4.f);
    const float blot = pt.noise().at(p.x * 0.5f + 20.f, p.y * 0.5f) * 0.5f +
                       pt.noise().at(p.x * 2.f, p.y * 2.f + 9.f) * 0.5f;
    Rgba c = shade(mix(hex(0xc99a63), hex(0xb9844e), 0.5f + 0.5f * blot), 1 + 0.05f * fib);
    // Faint corrugation.
    const float cor = std::sin(p.x * 2 * kPi / 16.f) * 0.5f + 0.5f;
    c = shade(c, 1 - 0.04f * cor);
    // Loose diagonal ink hatching whose weight varies like a hand-held pen.
    const float u = wrap(p.x - p.y, hatch);
    const float w = 1.1f + 0.6f * pt.noise().at(p.x * 2.f + 5.f, p.y * 2.f);
    // The distance is taken from the middle of each hatch interval, and the line fades over 0.7
    // units on both sides of w. As w follows the noise, the stroke swells and thins along its
    // length.
    const float line = 1 - smoothstep(w - 0.7f, w + 0.7f, std::abs(u - hatch * 0.5f));
    return mix(c, pal::kInk, line * (0.16f + 0.06f * blot));
  });
}

void paintMachine(Painter& pt, int) {
  // Brushed steel with broad hazard stripes: tiles on 256 in x and y (the stripes repeat
  // every 64 along x + y), so a moving part keeps its stripes wherever it stands.
  pt.paint(pt.all(), [&](V2 p) {
    const float brush = pt.noise().at(p.x, p.y * 8.f);
    const float u = wrap(p.x + p.y, 64.f);
    // Soft stripe edges: a little painted wear where yellow meets black.
    const float band = smoothstep(1.5f, 3.5f, u) * (1 - smoothstep(30.5f, 32.5f, u));
    const float wear = pt.noise().at(p.x * 2.f + 40.f, p.y * 2.f);
    Rgba c = mix(hex(0x2b2d31), hex(0xf2b630), band * (0.85f + 0.15f * wear));
    return shade(c, 1 + 0.07f * brush);
  });
}

// ---- Effects ----

void paintWhiteFlash(Painter& pt, int) {
  const V2 c{128, 128};
  pt.paint(pt.all(), [&](V2 p) {
    const V2 d = p - c;
    // The radius is 1 at the middle of each side and about 1.41 in the corners.
    const float r = length(d) / 128.f;
    const float a = std::atan2(d.y, d.x);
    // The high power leaves narrow peaks where cos(2a) is 1 or -1: four rays along the axes.
    const float rays4 = std::pow(std::abs(std::cos(a * 2)), 40.f);
    // This also gives four rays, at half the brightness and thinner, turned 22.5 degrees from the
    // main ones.
    const float rays8 = std::pow(std::abs(std::cos(a * 2 + kPi / 4)), 60.f) * 0.5f;
    const float core = std::exp(-r * r * 40.f);
    const float halo = std::exp(-r * 5.f) * 0.45f;
    const float rays = (rays4 * std::exp(-r * 3.2f) + rays8 * std::exp(-r * 5.f)) * (1 - r);
    // Past a radius of 1 the ray term turns negative; the clamp absorbs that, and the last factor
    // brings the opacity to zero at r = 1, so no square edge shows.
    const float v = clamp01(core + halo + rays) * (1 - smoothstep(0.85f, 1.f, r));
    return Rgba{1, 1, 0.97f, v};
  });
}

// The heat of a blast around its fireball: a soft, ragged orange cloud (four of them
// overlap around a bursting bomb).
void paintImpactBurst(Painter& pt, int) {
  const V2 c{128, 128};
  pt.paint(pt.all(), [&](V2 p) {
    const V2 d = p - c;
    const float r = length(d) / 128.f;
    const float n = pt.grain(p, 0.03f) * 0.5f + pt.grain(p, 0.08f, 5) * 0.25f;
    const float body = 1 - smoothstep(0.35f + 0.25f * n, 0.95f, r);
    Rgba col = mix(pal::kFireYellow, pal::kFireOrange, clamp01(r * 1.4f + 0.3f * n));
    col.a = clamp01(body) * 0.55f;
    return col;
  });
}

// The blast's flash: a hot white core in an orange fireball that fades to nothing.
void paintBlastFlash(Painter& pt, int) {
  const V2 c{128, 128};
  pt.paint(pt.all(), [&](V2 p) {
    const V2 d = p - c;
    const float r = length(d) / 128.f;
    const float a = std::atan2(d.y, d.x);
    // A ragged rim: the fireball is not a perfect disc.
    const float rim = 0.78f + 0.08f * std::sin(a * 7.f + 0.4f) + 0.05f * std::sin(a * 13.f);
    const float body = 1 - smoothstep(rim - 0.35f, rim, r);
    const float core = std::exp(-r * r * 14.f);
    Rgba col = mix(pal::kFireRed, pal::kFireOrange, clamp01(1.2f - r));
    col = mix(col, pal::kFireYellow, clamp01(core * 1.6f));
    col = mix(col, pal::kFireCore, clamp01(core * 1.2f - 0.2f));
    col.a = clamp01(body * 0.95f + core);
    return col;
  });
}

// A spark: a hot bead with a short soft glow around it (drawn additive).
void paintSpark(Painter& pt, int) {
  const V2 c{32, 32};
  pt.paint(pt.all(), [&](V2 p) {
    const float r = length(p - c) / 32.f;
    const float core = 1 - smoothstep(0.22f, 0.36f, r);
    const float halo = std::exp(-r * 4.f) * (1 - smoothstep(0.7f, 1.f, r));
    Rgba col = mix(pal::kFireOrange, pal::kFireCore, core);
    col.a = clamp01(core + 0.6f * halo);
    return col;
  });
}

// A puff of smoke: a soft grey-brown blob, ragged from the noise.
void paintSmoke(Painter& pt, int) {
  const V2 c{64, 64};
  pt.paint(pt.all(), [&](V2 p) {
    const float r = length(p - c) / 64.f;
    const float n = pt.grain(p, 0.06f) * 0.5f + pt.grain(p, 0.15f, 3) * 0.25f;
    const float body = 1 - smoothstep(0.45f + 0.2f * n, 0.95f, r);
    Rgba col = mix(hex(0x4a4038), hex(0x8a7e70), clamp01(0.5f + n));
    col.a = clamp01(body) * 0.8f;
    return col;
  });
}

// A glint on glass: a thin four-pointed star with a bright centre (drawn additive).
void paintGlint(Painter& pt, int) {
  const V2 c{32, 32};
  pt.paint(pt.all(), [&](V2 p) {
    const V2 d = (p - c) / 32.f;
    const float r = length(d);
    const float cross = std::exp(-std::abs(d.x) * 26.f) * std::max(0.f, 1 - std::abs(d.y)) +
                        std::exp(-std::abs(d.y) * 26.f) * std::max(0.f, 1 - std::abs(d.x));
    const float v = clamp01(cross * 0.9f + std::exp(-r * r * 40.f));
    return Rgba{0.9f, 0.97f, 1, v};
  });
}

// Graphite grain for pencil strokes: pale flecks where the lead skipped over the paper's
// tooth, and darker streaks along it. Tiles seamlessly (the noise repeats every 256).
void paintGraphite(Painter& pt, int) {
  pt.paint(pt.all(), [&](V2 p) {
    const float tooth = pt.noise().at(p.x * 1.0f, p.y * 1.0f);
    const float streak = pt.noise().at(p.x * 0.25f + 11.f, p.y * 2.0f);
    if (tooth > 0.35f) return Rgba{0.92f, 0.9f, 0.86f, clamp01((tooth - 0.35f) * 2.2f)};
    if (streak < -0.3f) return Rgba{0.05f, 0.05f, 0.06f, clamp01((-0.3f - streak) * 1.6f)};
    return Rgba{0.5f, 0.5f, 0.5f, 0.f};
  });
}

// ---- Mechanical bits ----

void paintHinge(Painter& pt, int) {
  const V2 c{48, 48};
  shadowUnder(
      pt, around(c, 36), [&](V2 p) { return sdCircle(p, c, 34); }, {2, 3}, 4, 0.3f);
  // Steps go from large to small: the plate, the raised cap on it, then the slot and the
  // highlight, each covering part of the one before.
  inked(pt, around(c, 40), [&](V2 p) { return sdCircle(p, c, 34); },
        {.fill = pal::kSteel, .line = 4});
  inked(pt, around(c, 22), [&](V2 p) { return sdCircle(p, c, 16); },
        {.fill = hex(0xb8c3cc), .line = 3});
  // Screw slot and a highlight arc.
  const Frame f(c, 0.6f);
  pt.fill(
      around(c, 16),
      [&](V2 p) {
        return sdBox(f.toLocal(p), {0, 0}, {12, 2.2f}, 1);
      },
      pal::kInk);
  pt.fill(
      around(c, 34),
      [&](V2 p) {
        const float ring = std::abs(sdCircle(p, c, 27)) - 2.5f;
        // The diagonal cut keeps the part of the ring where x + y lies more than 10 below the
        // centre's sum, an arc at the upper left.
        return opIntersect(ring, (p.x - c.x) + (p.y - c.y) + 10.f);
      },
      withAlpha(hex(0xffffff), 0.6f));
}

void paintGear(Painter& pt, int) {
  const V2 c{64, 64};
  std::vector<V2> outline;
  const int teeth = 10;
  for (int i = 0; i < teeth; ++i) {
    const float a = float(i) * 2 * kPi / float(teeth);
    const float step = 2 * kPi / float(teeth);
    // Four corners per tooth in rising angle: foot, tip, tip, foot. With ten teeth a step is 36
    // degrees, so the feet lie 10.8 degrees and the tips 6.5 degrees from the tooth's middle. The
    // rising order keeps the outline from crossing itself.
    const float angles[] = {a - step * 0.30f, a - step * 0.18f, a + step * 0.18f, a + step * 0.30f};
    const float radii[] = {46, 58, 58, 46};
    for (int k = 0; k < 4; ++k)
      outline.push_back(
          {c.x + std::cos(angles[k]) * radii[k], c.y + std::sin(angles[k]) * radii[k]});
  }
  // The gear is baked because the shadow and the inked shape both sample it, and its outline has
  // 40 points.
  const Field gear = pt.bake(
      pt.all(), [&](V2 p) { return opSubtract(sdPolygon(p, outline), sdCircle(p, c, 14)); });
  shadowUnder(pt, around(c, 60), gear, {2, 3}, 4, 0.3f);
  inked(pt, around(c, 62), gear, {.fill = hex(0xa3adb8), .line = 4, .wobble = 0.5f});
  pt.fill(
      around(c, 40), [&](V2 p) { return std::abs(sdCircle(p, c, 32)) - 1.5f; },
      withAlpha(pal::kInk, 0.6f));
}

// ---- Bombs ----

Rgba marbleAt(const Painter& pt, V2 p) {
  const float n = pt.grain(p, 0.4f, 11) + 0.5f * pt.grain(p, 1.2f, 12);
  // The sine's absolute value drops to zero along lines, and a vein is painted where it is under
  // 0.09. Adding the grain to the phase bends those lines; otherwise they would be straight and
  // parallel.
  const float vein = std::abs(std::sin(p.x * 0.045f + p.y * 0.03f + n * 3.2f));
  // A second family crosses the first in another direction, thinner and paler.
  const float fine = std::abs(std::sin(p.x * 0.02f - p.y * 0.06f + n * 5.f));
  Rgba c = mix(hex(0xf1eee9), hex(0xdcdde2), 0.5f + 0.5f * pt.grain(p, 0.2f, 13));
  c = mix(c, hex(0x7d8796), (1 - smoothstep(0.f, 0.09f, vein)) * 0.75f);
  return mix(c, hex(0xa7adb8), (1 - smoothstep(0.f, 0.05f, fine)) * 0.5f);
}

// Sizes follow from r, so one routine serves the small tool icon and the large bomb. Style 2 is
// marble, style 3 adds a face to the black ball, and any other value gives the plain black one.
void drawBomb(Painter& pt, V2 c, float r, int style, bool fuseSpark) {
  // The floor of 3 applies below a radius of about 46; a radius of 86 gives 5.6.
  const float line = std::max(3.f, r * 0.065f);
  // The frame turns about the ball's centre, so a local offset along -y is a distance from the
  // centre and the cap stays on the rim at any tilt.
  const Frame capFrame(c, -0.75f);
  const V2 capCentre = capFrame.toWorld({0, -r * 1.02f});
  auto cap = [&](V2 p) {
    return sdBox(capFrame.toLocal(p), {0, -r * 1.02f}, {r * 0.26f, r * 0.16f}, r * 0.05f);
  };
  // The fuse starts at 1.15 r, inside the cap's span of 0.86 r to 1.18 r, so its root is hidden
  // once the cap is painted.
  const V2 fuse0 = capFrame.toWorld({0, -r * 1.15f});
  const V2 fuseEnd = fuse0 + V2{r * 0.55f, -r * 0.32f};
  const auto fuse = bezier(fuse0, fuse0 + V2{r * 0.05f, -r * 0.5f}, fuseEnd, 12);
  // Fuse first, so the cap covers its root.
  pt.fill(
      boundsOf(fuse, line * 2), [&](V2 p) { return sdPolyline(p, fuse) - line * 0.9f; },
      hex(0x8a6a44));
  pt.fill(
      boundsOf(fuse, line * 2),
      [&](V2 p) { return std::abs(sdPolyline(p, fuse) - line * 0.9f) - line * 0.35f; }, pal::kInk);
  auto body = [&](V2 p) { return sdCircle(p, c, r); };
  shadowUnder(pt, around(c, r * 1.2f), body, {r * 0.06f, r * 0.1f}, r * 0.12f, 0.25f);
  const Box bodyBox = around(c, r + line * 2);
  if (style == 2) {
    inked(pt, bodyBox, body, {.fill = hex(0xffffff), .line = line, .grain = 0.f});
    // The marble stops half a line short of the edge, which keeps it off the ink already drawn
    // around the ball.
    pt.fill(
        around(c, r), [&](V2 p) { return body(p) + line * 0.5f; },
        [&](V2 p) { return marbleAt(pt, p); });
  } else {
    inked(pt, bodyBox, body, {.fill = pal::kBombBlack, .line = line, .grain = 0.12f});
  }
  // Round shading and a window highlight, as on a glossy ball.
  pt.fill(
      around(c, r), [&](V2 p) { return body(p) + line * 0.5f; },
      [&](V2 p) {
        // The darkness is measured from a point up and to the left, in units of 1.6 r. At the
        // lower right rim k is about 0.89 and the shade 0.32; at the upper left rim k is 0.36 and
        // there is none.
        const float k = length(p - c - V2{-r * 0.3f, -r * 0.3f}) / (r * 1.6f);
        return withAlpha(hex(0x000000), 0.35f * smoothstep(0.4f, 1.f, k));
      });
  const Frame hl(c + V2{-r * 0.42f, -r * 0.42f}, -0.78f);
  pt.fill(
      around(c, r),
      [&](V2 p) {
        return sdEllipse(hl.toLocal(p), {0, 0}, {r * 0.26f, r * 0.13f});
      },
      withAlpha(hex(0xffffff), style == 2 ? 0.7f : 0.55f), Blend::Over, r * 0.04f);
  // The cap must follow both ball and fuse, since it overlaps the two.
  inked(pt, grow(around(capCentre, r * 0.4f), line), cap,
        {.fill = style == 2 ? hex(0x9aa3ae) : hex(0x5b5f68), .line = line * 0.8f});
  if (style == 3) {
    // A cheerful face.
    const Rgba ink = hex(0xfaf4e6);
    // The sign mirrors one eye and one cheek about the vertical axis, so the face stays
    // symmetrical.
    for (float sx : {-1.f, 1.f}) {
      const V2 eye = c + V2{sx * r * 0.3f, -r * 0.05f};
      pt.fill(
          around(eye, r * 0.15f),
          [&](V2 p) {
            return sdEllipse(p, eye, {r * 0.08f, r * 0.12f});
          },
          ink);
      const V2 cheek = c + V2{sx * r * 0.52f, r * 0.22f};
      pt.fill(
          around(cheek, r * 0.2f), [&](V2 p) { return sdCircle(p, cheek, r * 0.12f); },
          withAlpha(hex(0xf06a6a), 0.55f), Blend::Over, r * 0.06f);
    }
    const auto smile =
        bezier(c + V2{-r * 0.3f, r * 0.22f}, c + V2{0, r * 0.55f}, c + V2{r * 0.3f, r * 0.22f}, 16);
    pt.fill(
        boundsOf(smile, r * 0.1f), [&](V2 p) { return sdPolyline(p, smile) - r * 0.045f; }, ink);
  }
  if (fuseSpark) {
    pt.fill(
        around(fuseEnd, r * 0.5f), [&](V2 p) { return sdCircle(p, fuseEnd, r * 0.22f); },
        [&](V2 p) {
          // The glow fades out at 0.4 r, inside its box of 0.5 r, so the box leaves no visible
          // edge. Star and core follow, each smaller than the last.
          const float k = length(p - fuseEnd) / (r * 0.4f);
          return withAlpha(pal::kFireOrange, 0.55f * (1 - smoothstep(0.f, 1.f, k)));
        },
        Blend::Over, r * 0.2f);
    const auto star = starPoints(fuseEnd, 6, r * 0.26f, r * 0.09f, 0.3f);
    pt.fill(
        boundsOf(star, 2), [&](V2 p) { return sdPolygon(p, star); }, pal::kFireYellow);
    pt.fill(
        around(fuseEnd, r * 0.1f), [&](V2 p) { return sdCircle(p, fuseEnd, r * 0.06f); },
        pal::kFireCore);
  }
}

void paintTimerBomb(Painter& pt, int skin) {
  // The skin is passed on as the style. The centre lies low and to the left so that cap, fuse and
  // spark fit in the picture.
  drawBomb(pt, {120, 142}, 86, skin, true);
}

// ---- The application icon ----

void paintAppIcon(Painter& pt, int) {
  // A paper tile holding a lit candle, with the fire ball rolling in from the left: the
  // whole game in one picture. Shapes are bold so that the 16-pixel icon still reads.
  const float w = pt.width(), h = pt.height();
  const V2 mid{w / 2, h / 2};
  // The tile takes its size from the width alone and so expects a square picture. Candle and ball
  // below use fixed coordinates and don't scale with it.
  const float half = w / 2 - 10, corner = w * 0.18f;
  auto tile = [&](V2 p) { return sdBox(p, mid, {half, half}, corner); };
  shadowUnder(pt, pt.all(), tile, {0, 5}, 6, 0.35f);
  pt.fill(pt.all(), tile, [&](V2 p) { return shade(paperAt(pt, p, 1), vignette(p, w, h, 0.25f)); });
  pt.fill(
      pt.all(), [&](V2 p) { return std::abs(tile(p)) - 3.5f; }, pal::kInk);

  // The candle, right of centre, in its brass dish.
  const float cx = 166, top = 118, bottom = 206, hw = 24;
  auto dish = [&](V2 p) { return sdEllipse(p, {cx, bottom + 6}, {44, 12}); };
  // The dish is drawn before the candle, whose lower end then covers its middle.
  inked(pt, around({cx, bottom + 6}, 60, 24), dish, {.fill = pal::kGold, .line = 5});
  auto body = [&](V2 p) {
    float d = sdBox(p, {cx, (top + bottom) / 2}, {hw, (bottom - top) / 2}, 4);
    d = std::min(d, sdTaper(p, {cx - 12, top}, {cx - 12, top + 26}, 5, 4));
    d = std::min(d, sdTaper(p, {cx + 10, top}, {cx + 10, top + 40}, 5.5f, 4.5f));
    return d;
  };
  inked(pt, {cx - hw - 10, top - 10, cx + hw + 10, bottom + 6}, body,
        {.fill = hex(0xf6efdc), .line = 5, .rimShade = 0.12f});
  const V2 wickTip{cx + 1, top - 16};
  pt.fill(
      around(wickTip, 10, 20),
      [&](V2 p) {
        return sdSegment(p, {cx, top}, wickTip) - 3.f;
      },
      pal::kInk);
  // The candle's flame: a teardrop rising from the wick.
  const V2 root = wickTip + V2{0, -4};
  auto drop = [&](V2 p, float r, float height) {
    const float k = clamp01((root.y - p.y) / height);
    // The profile matches the one in paintCandleFlame, with a fixed lean of 4 units at the tip, as
    // the icon doesn't move.
    const float halfW = r * std::sqrt(1 - k) * (1 + 0.8f * k);
    const float side = std::abs(p.x - root.x - 4 * k * k) - halfW;
    const float round = sdCircle(p, root, r);
    return p.y > root.y ? round : std::min(round, std::max(side, root.y - height - p.y));
  };
  // The box spans y from 18 to 118 and the flame 38 to 114, which leaves space for ink and glow.
  const Box flameBox = around(root + V2{0, -30}, 40, 50);
  glowUnder(
      pt, flameBox, [&](V2 p) { return drop(p, 16, 60); }, withAlpha(pal::kFireOrange, 0.55f), 22);
  inked(pt, flameBox, [&](V2 p) { return drop(p, 16, 60); },
        {.fill = pal::kFireOrange, .line = 4, .ink = hex(0x9a3414), .wobble = 0.4f});
  pt.fill(
      flameBox,
      [&](V2 p) {
        return drop(p + V2{0, -4}, 9, 36);
      },
      pal::kFireYellow);

  // The fire ball, lower left.
  const V2 c{78, 170};
  const float r = 30;
  // The box extends much further up than down, because the middle tongue rises about 76 units
  // above the ball's centre.
  const Box ballBox{c.x - 52, c.y - 90, c.x + 52, c.y + 40};
  // Phase 0 freezes the flame. The field is baked for three uses: glow, fill and rim.
  const Field outer = pt.bake(ballBox, Flame(pt, c, r + 3, 0.9f, 0, 0));
  glowUnder(pt, ballBox, outer, withAlpha(pal::kFireOrange, 0.5f), 18);
  pt.fill(ballBox, outer, pal::kFireRed);
  pt.fill(
      ballBox, [&](V2 p) { return std::abs(outer(p)) - 2.5f; }, withAlpha(hex(0x8e2a12), 0.9f));
  // As in paintFireBall, smaller layers with their own seeds are stacked from red to yellow, each
  // set a little lower.
  pt.fill(ballBox, Flame(pt, c + V2{0, 4}, r * 0.8f, 0.8f, 0, 1), pal::kFireOrange);
  pt.fill(ballBox, Flame(pt, c + V2{0, 7}, r * 0.56f, 0.55f, 0, 2), pal::kFireYellow);
  pt.fill(
      around(c, r),
      [&](V2 p) {
        return sdCircle(p, c + V2{0, 7}, r * 0.34f);
      },
      pal::kFireCore, Blend::Over, 3);
}

}  // namespace wick::paint
