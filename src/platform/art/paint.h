#pragma once
// Procedural painting used by the sprite generators: anti-aliased signed-distance shapes
// composited into a float buffer, tileable value noise for paper grain, and the shared
// ink-and-paper palette. Internal to the art area.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/art/sprites.h"
#include "platform/geometry/color.h"
#include "platform/geometry/vec2.h"

namespace wick::paint {

// ---- Small maths ----

inline constexpr float kPi = 3.14159265358979f;

// A point or vector in design units (the sprite's nominal pixels), y down.
using V2 = Vec2;
// The unit vector along a (zero for a zero vector).
inline V2 normalize(V2 a) {
  float l = length(a);
  return l > 1e-9f ? a * (1.0f / l) : V2{0, 0};
}
// Rotates `p` by `angle` radians about `c` (clockwise on screen for positive angles).
inline V2 rotate(V2 p, V2 c, float angle) {
  float s = std::sin(angle), k = std::cos(angle);
  V2 d = p - c;
  return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}
// A rotated local frame: toLocal undoes a rotation by `angle` about `origin`.
struct Frame {
  V2 origin;
  float c, s;
  Frame(V2 o, float angle) : origin(o), c(std::cos(angle)), s(std::sin(angle)) {}
  V2 toLocal(V2 p) const {
    const V2 d{p.x - origin.x, p.y - origin.y};
    return {d.x * c + d.y * s, -d.x * s + d.y * c};
  }
  V2 toWorld(V2 l) const { return {origin.x + l.x * c - l.y * s, origin.y + l.x * s + l.y * c}; }
};
inline float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
// floor without a library call (baseline x86-64 has no inline rounding instruction).
inline int floorInt(float v) {
  const int i = int(v);
  return i - (float(i) > v ? 1 : 0);
}
// v modulo m, in [0, m).
inline float wrap(float v, float m) {
  return v - float(floorInt(v / m)) * m;
}
inline float mix(float a, float b, float t) {
  return a + (b - a) * t;
}
inline float smoothstep(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- Colour ----

// A straight (not premultiplied) colour, components 0..1: the tree's one colour.
using Rgba = Color;
// Colour from 0xRRGGBB.
inline Rgba hex(uint32_t rgb, float a = 1) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f,
          float(rgb & 255) / 255.f, a};
}
inline Rgba mix(Rgba a, Rgba b, float t) {
  return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
// Scales brightness, keeping alpha.
inline Rgba shade(Rgba c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Rgba withAlpha(Rgba c, float a) {
  return {c.r, c.g, c.b, a};
}

// The shared palette: one ink, warm papers, cool glass, warm fire.
namespace pal {
inline const Rgba kInk = hex(0x2a211b);
inline const Rgba kInkSoft = hex(0x5a4a3e);
inline const Rgba kPaper = hex(0xf2e6cc);
inline const Rgba kPaperShade = hex(0xdcc9a4);
inline const Rgba kWood = hex(0xa8703f);
inline const Rgba kWoodDark = hex(0x6e4422);
inline const Rgba kSlate = hex(0x3d4650);
inline const Rgba kGlass = hex(0x8cc8ee);
inline const Rgba kFireRed = hex(0xd8401c);
inline const Rgba kFireOrange = hex(0xf7891f);
inline const Rgba kFireYellow = hex(0xffd54a);
inline const Rgba kFireCore = hex(0xfff6d8);
inline const Rgba kGold = hex(0xe9b23a);
inline const Rgba kGoldDark = hex(0xa8701c);
inline const Rgba kSteel = hex(0x8d99a6);
inline const Rgba kBombBlack = hex(0x2c2d33);
inline const Rgba kRed = hex(0xd2392f);
inline const Rgba kGreen = hex(0x5cc25a);
}  // namespace pal

// ---- Noise ----

// Integer hash to 0..1, for per-cell randomness (speckles, fibres).
inline float hash01(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h & 0xffffff) / float(0x1000000);
}

// Smooth fractal value noise in -1..1, repeating every kPeriod units on both axes.
class Noise {
 public:
  static constexpr int kPeriod = 256;
  // Builds the table from a fixed seed, so sprites are the same on every run.
  explicit Noise(uint32_t seed);
  // Bilinear sample; any coordinates, wraps.
  float at(float x, float y) const {
    const int ix = floorInt(x), iy = floorInt(y);
    // Smoothstep weights: no creases where a slow sample crosses a table cell.
    float tx = x - float(ix), ty = y - float(iy);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    int x0 = ix & (kPeriod - 1), y0 = iy & (kPeriod - 1);
    int x1 = (x0 + 1) & (kPeriod - 1), y1 = (y0 + 1) & (kPeriod - 1);
    const float* r0 = &table_[size_t(y0) * kPeriod];
    const float* r1 = &table_[size_t(y1) * kPeriod];
    float a = r0[x0] + (r0[x1] - r0[x0]) * tx;
    float b = r1[x0] + (r1[x1] - r1[x0]) * tx;
    return a + (b - a) * ty;
  }

 private:
  std::vector<float> table_;
};

// ---- Signed distances (negative inside, design units) ----

inline float sdCircle(V2 p, V2 c, float r) {
  return length(p - c) - r;
}
// Box centred at `c` with half extents `h` and corner radius `r`.
inline float sdBox(V2 p, V2 c, V2 h, float r = 0) {
  float qx = std::abs(p.x - c.x) - h.x + r, qy = std::abs(p.y - c.y) - h.y + r;
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}
// Distance to the segment ab (a capsule of radius 0).
inline float sdSegment(V2 p, V2 a, V2 b) {
  V2 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f));
  return length(pa - ba * h);
}
// Capsule whose radius goes from ra at a to rb at b.
inline float sdTaper(V2 p, V2 a, V2 b, float ra, float rb) {
  V2 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f));
  return length(pa - ba * h) - mix(ra, rb, h);
}
// Ellipse approximation, good near the outline.
inline float sdEllipse(V2 p, V2 c, V2 r) {
  V2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
  float k = length(q);
  if (k < 1e-6f) return -std::min(r.x, r.y);
  V2 g{q.x / r.x, q.y / r.y};
  return (k - 1) * k / std::max(length(g), 1e-6f);
}
// Simple polygon (any winding, concave allowed).
float sdPolygon(V2 p, std::span<const V2> v);
// Distance to an open polyline.
float sdPolyline(V2 p, std::span<const V2> v);
// Regular star with `n` points, outer radius ro, inner ri, first point at `angle`.
std::vector<V2> starPoints(V2 c, int n, float ro, float ri, float angle);
// Points along a quadratic Bezier curve.
std::vector<V2> bezier(V2 a, V2 ctrl, V2 b, int steps);

inline float opUnion(float a, float b) {
  return std::min(a, b);
}
inline float opSubtract(float a, float b) {
  return std::max(a, -b);
}
inline float opIntersect(float a, float b) {
  return std::max(a, b);
}
// Smooth union with blend radius k.
inline float opSmoothUnion(float a, float b, float k) {
  float h = clamp01(0.5f + 0.5f * (b - a) / k);
  return mix(b, a, h) - k * h * (1 - h);
}

// ---- Painter ----

// A signed distance sampled once per pixel, for shapes too costly to evaluate in every
// pass (lettering, compound outlines). Sampling between pixel centres interpolates.
class Field {
 public:
  float operator()(V2 p) const {
    const float fx = p.x * inv_ - 0.5f, fy = p.y * inv_ - 0.5f;
    const int ix = floorInt(fx), iy = floorInt(fy);
    if (ix < 0 || iy < 0 || ix + 1 >= w_ || iy + 1 >= h_) return outside_;
    const float tx = fx - float(ix), ty = fy - float(iy);
    const float* r0 = &d_[size_t(iy) * w_ + ix];
    const float* r1 = r0 + w_;
    const float a = r0[0] + (r0[1] - r0[0]) * tx, b = r1[0] + (r1[1] - r1[0]) * tx;
    return a + (b - a) * ty;
  }

 private:
  friend class Painter;
  int w_ = 0, h_ = 0;
  float inv_ = 1, outside_ = 1e6f;
  std::vector<float> d_;
};

// An axis-aligned box in design units: the only pixels a fill visits.
struct Box {
  float x0, y0, x1, y1;
};
inline Box around(V2 c, float r) {
  return {c.x - r, c.y - r, c.x + r, c.y + r};
}
inline Box around(V2 c, float rx, float ry) {
  return {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}
inline Box grow(Box b, float m) {
  return {b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m};
}
// The world box around a box given in a rotated frame.
inline Box worldBox(const Frame& f, Box local) {
  const V2 corners[] = {f.toWorld({local.x0, local.y0}), f.toWorld({local.x1, local.y0}),
                        f.toWorld({local.x0, local.y1}), f.toWorld({local.x1, local.y1})};
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 c : corners) {
    b.x0 = std::min(b.x0, c.x);
    b.y0 = std::min(b.y0, c.y);
    b.x1 = std::max(b.x1, c.x);
    b.y1 = std::max(b.y1, c.y);
  }
  return b;
}
Box boundsOf(std::span<const V2> pts, float margin);

// How a fill combines with what is already painted.
enum class Blend {
  Over,   // paint on top
  Under,  // paint behind (shadows and glows added after the shape)
  Add,    // add light
  Erase,  // cut away by coverage
};

// A float premultiplied-RGBA buffer that generators paint into. Design units are the
// sprite's nominal pixels; `scale` maps them to real pixels when a large picture is
// generated at reduced resolution.
class Painter {
 public:
  // A transparent canvas of nominal size w × h, stored at w·scale × h·scale pixels. The
  // optional scratch vector lends its memory (saving fresh page faults for big pictures).
  Painter(int w, int h, float scale, const Noise& noise, std::vector<float>* scratch = nullptr);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  float width() const { return float(nominalW_); }
  float height() const { return float(nominalH_); }
  // The size of one real pixel in design units.
  float pixel() const { return pixel_; }
  const Noise& noise() const { return *noise_; }
  // Noise at design point p, features about 1/freq units apart; `o` shifts the pattern.
  float grain(V2 p, float freq, float o = 0) const {
    return noise_->at(p.x * freq + o * 97.f, p.y * freq + o * 61.f);
  }

  // Fills where dist(p) < 0 with an anti-aliased edge `edge` units wide (one pixel by
  // default), colouring each covered pixel with shade(p), or shade(p, dist) if it takes one.
  template <class Dist, class Shade>
  void fill(Box box, Dist&& dist, Shade&& shade, Blend blend = Blend::Over, float edge = 0) {
    const float e = edge > 0 ? edge : pixel_;
    int x0, y0, x1, y1;
    pixelRange(grow(box, e), x0, y0, x1, y1);
    const float inv = 1.0f / e;
    for (int y = y0; y < y1; ++y) {
      float* row = &data_[(size_t(y) * w_ + x0) * 4];
      const float py = (float(y) + 0.5f) * pixel_;
      for (int x = x0; x < x1; ++x, row += 4) {
        const V2 p{(float(x) + 0.5f) * pixel_, py};
        const float d = dist(p);
        const float cov = clamp01(0.5f - d * inv);
        if (cov <= 0) continue;
        if constexpr (std::is_invocable_v<Shade&, V2, float>)
          composite(row, shade(p, d), cov, blend);
        else
          composite(row, shade(p), cov, blend);
      }
    }
  }
  // Flat-colour fill.
  template <class Dist>
  void fill(Box box, Dist&& dist, Rgba c, Blend blend = Blend::Over, float edge = 0) {
    fill(
        box, dist, [c](V2) { return c; }, blend, edge);
  }
  // Paints every pixel of the box with full coverage (backgrounds, textures).
  template <class Shade>
  void paint(Box box, Shade&& shade, Blend blend = Blend::Over) {
    int x0, y0, x1, y1;
    pixelRange(box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
      float* row = &data_[(size_t(y) * w_ + x0) * 4];
      const float py = (float(y) + 0.5f) * pixel_;
      for (int x = x0; x < x1; ++x, row += 4) {
        const Rgba c = shade(V2{(float(x) + 0.5f) * pixel_, py});
        if (blend == Blend::Over && c.a >= 1.0f) {
          row[0] = c.r;
          row[1] = c.g;
          row[2] = c.b;
          row[3] = 1.0f;
        } else {
          composite(row, c, 1.0f, blend);
        }
      }
    }
  }
  Box all() const { return {0, 0, width(), height()}; }

  // An empty field: every point reads as far outside.
  Field field() const {
    Field f;
    f.w_ = w_;
    f.h_ = h_;
    f.inv_ = 1.0f / pixel_;
    f.d_.assign(size_t(w_) * h_, f.outside_);
    return f;
  }
  // Adds a shape to the field: within the box each sample becomes min(sample, dist).
  template <class Dist>
  void bakeMin(Field& f, Box box, Dist&& dist) const {
    int x0, y0, x1, y1;
    pixelRange(box, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) {
      float* row = &f.d_[size_t(y) * w_];
      for (int x = x0; x < x1; ++x)
        row[x] = std::min(row[x], dist(V2{(float(x) + 0.5f) * pixel_, (float(y) + 0.5f) * pixel_}));
    }
  }
  // A field holding dist sampled over the box.
  template <class Dist>
  Field bake(Box box, Dist&& dist) const {
    Field f = field();
    bakeMin(f, box, dist);
    return f;
  }
  // Mixes every pixel toward its grey value by `amount` and scales alpha by `alpha`.
  void desaturate(float amount, float alpha);
  // Straight-alpha 8-bit result in Image's byte order.
  Image toImage() const;

 private:
  void pixelRange(Box b, int& x0, int& y0, int& x1, int& y1) const;
  static void composite(float* d, Rgba c, float cov, Blend blend) {
    const float a = clamp01(c.a) * cov;
    switch (blend) {
      case Blend::Over: {
        const float k = 1 - a;
        d[0] = c.r * a + d[0] * k;
        d[1] = c.g * a + d[1] * k;
        d[2] = c.b * a + d[2] * k;
        d[3] = a + d[3] * k;
        break;
      }
      case Blend::Under: {
        const float k = a * (1 - d[3]);
        d[0] += c.r * k;
        d[1] += c.g * k;
        d[2] += c.b * k;
        d[3] += k;
        break;
      }
      case Blend::Add:
        d[0] += c.r * a;
        d[1] += c.g * a;
        d[2] += c.b * a;
        d[3] = std::min(1.0f, d[3] + a * std::max({c.r, c.g, c.b}));
        break;
      case Blend::Erase:
        for (int i = 0; i < 4; ++i) d[i] *= 1 - a;
        break;
    }
  }

  int nominalW_, nominalH_;
  int w_, h_;
  float pixel_;
  const Noise* noise_;
  std::vector<float> own_;
  float* data_;  // premultiplied RGBA, in own_ or the lent scratch vector
};

// ---- Ink helpers ----

// How an inked shape looks: a watercolour-like fill, darker at its rim, with a pencil-pressure
// ink outline. Set line to 0 for no outline.
struct Ink {
  Rgba fill{0, 0, 0, 1};
  float line = 6;
  Rgba ink = pal::kInk;
  float grain = 0.06f;  // brightness variation of the fill
  float wobble = 0.8f;  // hand-drawn unsteadiness of the edge, design units
  float rimShade = 0.18f;
};

// Fills and outlines the shape dist(p) < 0 within box.
template <class Dist>
void inked(Painter& pt, Box box, Dist&& dist, const Ink& s) {
  const float wob = s.wobble;
  auto wd = [&](V2 p) { return dist(p) + wob * pt.grain(p, 0.09f, 3); };
  const float rimW = std::max(4.f, s.line * 2.f);
  pt.fill(box, wd, [&](V2 p, float d) {
    const float n = pt.grain(p, 0.6f, 1) * 0.6f + pt.grain(p, 0.08f, 2) * 0.4f;
    const float rim = 1 - smoothstep(0, rimW, -d) * 1.0f;
    return shade(s.fill, (1 + s.grain * n) * (1 - s.rimShade * rim));
  });
  if (s.line > 0) {
    pt.fill(
        grow(box, s.line),
        [&](V2 p) {
          const float w = s.line * (0.8f + 0.25f * pt.grain(p, 0.05f, 4));
          return std::abs(wd(p)) - w * 0.5f;
        },
        s.ink);
  }
}

// A soft shadow of a shape, painted behind what is there, offset by `off`.
template <class Dist>
void shadowUnder(Painter& pt, Box box, Dist&& dist, V2 off, float blur, float alpha) {
  pt.fill(
      grow(box, blur + std::abs(off.x) + std::abs(off.y)), [&](V2 p) { return dist(p - off); },
      withAlpha(pal::kInk, alpha), Blend::Under, blur);
}

// A warm glow around a shape, painted behind what is there.
template <class Dist>
void glowUnder(Painter& pt, Box box, Dist&& dist, Rgba c, float radius) {
  pt.fill(
      grow(box, radius), [&](V2 p) { return dist(p) - radius * 0.5f; },
      [&](V2 p) {
        const float d = std::max(dist(p), 0.f);
        const float k = std::exp(-3.f * d / radius);
        return withAlpha(c, c.a * k);
      },
      Blend::Under, radius);
}

}  // namespace wick::paint
