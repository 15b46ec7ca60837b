/*
 * Builds a tileable noise table, measures distances to polygons and polylines, and turns a float
 * canvas into an 8-bit image. A Painter zeroes its buffer on construction; the fill and paint
 * templates then ask pixelRange which pixels to visit and composite premultiplied colour there,
 * and toImage divides the alpha back out. Shapes are given in design units, which pixelRange
 * converts to stored pixels. The Painter keeps only a pointer to its Noise, which must outlive it.
 */
#include "platform/art/paint.h"

#include <cstring>

namespace wick::paint {

// ---- Noise ----

Noise::Noise(uint32_t seed) : table_(size_t(kPeriod) * kPeriod, 0.f) {
  // Octaves of value noise whose lattices divide the period, so the sum tiles.
  const int cells[] = {4, 8, 16, 32, 64, 128};
  float amp = 1.f;
  std::vector<float> lattice;
  for (int o = 0; o < 6; ++o, amp *= 0.5f) {
    const int n = cells[o];
    lattice.resize(size_t(n) * n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) lattice[size_t(j) * n + i] = hash01(i, j, seed + o) * 2 - 1;
    // Lattice cells per table entry: with n = 4 this is 1/64, so one cell spans 64 entries.
    const float step = float(n) / kPeriod;
    for (int y = 0; y < kPeriod; ++y) {
      const float fy = float(y) * step;
      // Wrapping the far neighbour to row 0 makes the last cell blend into the first, so the table
      // repeats without a seam.
      const int j0 = int(fy) % n, j1 = (j0 + 1) % n;
      float ty = fy - std::floor(fy);
      ty = ty * ty * (3 - 2 * ty);
      for (int x = 0; x < kPeriod; ++x) {
        const float fx = float(x) * step;
        const int i0 = int(fx) % n, i1 = (i0 + 1) % n;
        float tx = fx - std::floor(fx);
        tx = tx * tx * (3 - 2 * tx);
        const float a = mix(lattice[size_t(j0) * n + i0], lattice[size_t(j0) * n + i1], tx);
        const float b = mix(lattice[size_t(j1) * n + i0], lattice[size_t(j1) * n + i1], tx);
        table_[size_t(y) * kPeriod + x] += amp * mix(a, b, ty);
      }
    }
  }
  // Stretches the summed octaves so the extremes land on -1 and 1; the floor on half avoids
  // dividing by zero.
  auto [lo, hi] = std::minmax_element(table_.begin(), table_.end());
  const float mid = (*lo + *hi) * 0.5f, half = std::max((*hi - *lo) * 0.5f, 1e-6f);
  for (float& v : table_) v = (v - mid) / half;
}

// ---- Signed distances ----

float sdPolygon(V2 p, std::span<const V2> v) {
  if (v.size() < 3) return 1e9f;
  // Kept squared until the return, so only one square root is taken.
  float d = dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    const V2 e = v[j] - v[i], w = p - v[i];
    const V2 b = w - e * clamp01(dot(w, e) / std::max(dot(e, e), 1e-12f));
    d = std::min(d, dot(b, b));
    // Even-odd crossing test along +x.
    if ((v[i].y > p.y) != (v[j].y > p.y) &&
        p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -std::sqrt(d) : std::sqrt(d);
}

// The result is unsigned, so a caller wanting a thick line must subtract half its width.
float sdPolyline(V2 p, std::span<const V2> v) {
  if (v.empty()) return 1e9f;
  if (v.size() == 1) return length(p - v[0]);
  float d = 1e9f;
  for (size_t i = 1; i < v.size(); ++i) d = std::min(d, sdSegment(p, v[i - 1], v[i]));
  return d;
}

std::vector<V2> starPoints(V2 c, int n, float ro, float ri, float angle) {
  std::vector<V2> pts;
  pts.reserve(size_t(n) * 2);
  for (int i = 0; i < n * 2; ++i) {
    const float a = angle + kPi * float(i) / float(n);
    const float r = (i % 2 == 0) ? ro : ri;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return pts;
}

// Gives steps + 1 points including both ends; steps must be at least 1 because t divides by it.
std::vector<V2> bezier(V2 a, V2 ctrl, V2 b, int steps) {
  std::vector<V2> pts;
  pts.reserve(size_t(steps) + 1);
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps), u = 1 - t;
    pts.push_back(a * (u * u) + ctrl * (2 * u * t) + b * (t * t));
  }
  return pts;
}

Box boundsOf(std::span<const V2> pts, float margin) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return grow(b, margin);
}

// ---- Painter ----

Painter::Painter(int w, int h, float scale, const Noise& noise, std::vector<float>* scratch)
    : nominalW_(w),
      nominalH_(h),
      w_(std::max(1, int(std::lround(float(w) * scale)))),
      h_(std::max(1, int(std::lround(float(h) * scale)))),
      pixel_(float(w) / float(w_)),
      noise_(&noise) {
  // A lent vector must outlive the Painter and not be resized meanwhile, since data_ points into
  // it.
  std::vector<float>& v = scratch ? *scratch : own_;
  v.assign(size_t(w_) * size_t(h_) * 4, 0.f);
  data_ = v.data();
}

// Rounds outward to half-open ranges: with pixel_ 2, x from 3 to 7 gives pixels 1 up to but
// excluding 4. Clamping keeps the callers' row pointers inside the buffer.
void Painter::pixelRange(Box b, int& x0, int& y0, int& x1, int& y1) const {
  const float s = 1.0f / pixel_;
  x0 = std::clamp(int(std::floor(b.x0 * s)), 0, w_);
  y0 = std::clamp(int(std::floor(b.y0 * s)), 0, h_);
  x1 = std::clamp(int(std::ceil(b.x1 * s)), 0, w_);
  y1 = std::clamp(int(std::ceil(b.y1 * s)), 0, h_);
}

void Painter::desaturate(float amount, float alpha) {
  const size_t n = size_t(w_) * size_t(h_) * 4;
  for (size_t i = 0; i < n; i += 4) {
    float* d = &data_[i];
    const float grey = d[0] * 0.3f + d[1] * 0.55f + d[2] * 0.15f;
    // Colour is scaled by alpha too, which keeps the buffer premultiplied.
    for (int c = 0; c < 3; ++c) d[c] = mix(d[c], grey, amount) * alpha;
    d[3] *= alpha;
  }
}

Image Painter::toImage() const {
  Image img;
  img.w = w_;
  img.h = h_;
  img.rgba.resize(size_t(w_) * size_t(h_));
  auto to8 = [](float v) { return uint8_t(clamp01(v) * 255.f + 0.5f); };
  for (size_t i = 0; i < img.rgba.size(); ++i) {
    const float* d = &data_[i * 4];
    const float a = clamp01(d[3]);
    // Stored red 0.25 at alpha 0.5 becomes 0.5, written as 128; nearly clear pixels become black
    // instead of dividing by almost zero.
    const float inv = a >= 1.f ? 1.f : a > 1e-6f ? 1.0f / a : 0.f;
    const uint8_t bytes[4] = {to8(d[0] * inv), to8(d[1] * inv), to8(d[2] * inv), to8(a)};
    std::memcpy(&img.rgba[i], bytes, 4);
  }
  return img;
}

}  // namespace wick::paint
