/*
 * Measures, tests, clips and triangulates outlines given as point lists, where the edge from the
 * last point back to the first is implied. The public functions are independent of each other and
 * keep no state. Triangulation is the longest path: it drops repeated points, turns the outline
 * counter-clockwise, fans it if it is convex and otherwise cuts ears, with a fan as last resort.
 * Its turn tests run in double precision although the points are floats.
 */
#include "platform/geometry/polygon.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace wick {

namespace {

// The tolerance is absolute and applies to each axis separately.
bool sameVec2(Vec2 a, Vec2 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}

// Positive when the path a, b, c turns left at b; the value is twice the area of the triangle.
double cross3(Vec2 a, Vec2 b, Vec2 c) {
  return (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
}

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise (positive area) triangle; points on an edge count as inside.
  return cross3(a, b, p) >= 0 && cross3(b, c, p) >= 0 && cross3(c, a, p) >= 0;
}

}  // namespace

float signedArea(std::span<const Vec2> o) {
  float a = 0.0f;
  for (size_t i = 0; i < o.size(); ++i) a += cross(o[i], o[(i + 1) % o.size()]);
  return a * 0.5f;
}

bool pointInPolygon(std::span<const Vec2> poly, Vec2 p) {
  bool in = false;
  // Without this, size() - 1 would wrap round for an empty outline.
  if (poly.empty()) return in;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    // An edge counts only when exactly one end is above p. A corner at p's height is thus not
    // counted twice, and horizontal edges never reach the division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.dot(ab);
  const float t = len2 > 0.0f ? std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f) : 0.0f;
  return distance(p, a + ab * t);
}

std::vector<Vec2> clipToConvex(std::span<const Vec2> subject, std::span<const Vec2> convex) {
  std::vector<Vec2> out(subject.begin(), subject.end());
  const size_t edges = convex.size();
  // Each clip edge cuts what the previous one left, so the result shrinks towards the
  // intersection.
  for (size_t e = 0; e < edges && !out.empty(); ++e) {
    const Vec2 a = convex[e], b = convex[(e + 1) % edges];
    const Vec2 edge = b - a;
    auto side = [&](Vec2 p) { return cross(edge, p - a); };
    auto at = [](Vec2 from, Vec2 to, float t) { return from + (to - from) * t; };
    std::vector<Vec2> in;
    in.swap(out);
    for (size_t i = 0; i < in.size(); ++i) {
      const Vec2 cur = in[i];
      const Vec2 prev = in[(i + in.size() - 1) % in.size()];
      const float sc = side(cur), sp = side(prev);
      if (sc >= 0.0f) {
        // The signs differ here, so the divisor is not zero: sp = -1 and sc = 3 give t = 0.25, a
        // quarter of the way from prev to cur.
        if (sp < 0.0f) out.push_back(at(prev, cur, sp / (sp - sc)));
        out.push_back(cur);
      } else if (sp >= 0.0f) {
        out.push_back(at(prev, cur, sp / (sp - sc)));
      }
    }
  }
  return out;
}

bool triangulate(std::span<const Vec2> poly, std::vector<int>& out) {
  // Holds indices, not points, so the triples still refer to the caller's outline after reversing
  // and erasing.
  std::vector<int> v;
  v.reserve(poly.size());
  for (int i = 0; i < int(poly.size()); ++i)
    if (v.empty() || !sameVec2(poly[size_t(i)], poly[size_t(v.back())])) v.push_back(i);
  while (v.size() > 1 && sameVec2(poly[size_t(v.front())], poly[size_t(v.back())])) v.pop_back();
  if (v.size() < 3) return true;
  auto P = [&](int i) { return poly[size_t(i)]; };

  // Only the sign matters, so the sum is left at twice the area.
  double area2 = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Vec2 a = P(v[i]), b = P(v[(i + 1) % v.size()]);
    area2 += double(a.x) * b.y - double(a.y) * b.x;
  }
  if (area2 < 0) std::reverse(v.begin(), v.end());

  // Convex outlines (the common case) fan directly.
  bool convex = true;
  for (size_t i = 0; i < v.size() && convex; ++i)
    convex = cross3(P(v[i]), P(v[(i + 1) % v.size()]), P(v[(i + 2) % v.size()])) >= -1e-9;
  if (convex) {
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      out.push_back(v[0]);
      out.push_back(v[i]);
      out.push_back(v[i + 1]);
    }
    return true;
  }

  // k is the corner being tried, misses the number of corners refused in a row.
  size_t k = 0, misses = 0;
  while (v.size() > 3) {
    const size_t m = v.size();
    const int ia = v[(k + m - 1) % m], ib = v[k % m], ic = v[(k + 1) % m];
    const Vec2 a = P(ia), b = P(ib), c = P(ic);
    bool ear = cross3(a, b, c) > 1e-9;
    for (size_t j = 0; j < m && ear; ++j) {
      const int id = v[j];
      if (id == ia || id == ib || id == ic) continue;
      const Vec2 q = P(id);
      // A point lying on a corner of the ear would count as inside and block it, so outlines that
      // touch themselves need this skip.
      if (sameVec2(q, a) || sameVec2(q, b) || sameVec2(q, c)) continue;
      if (inTriangle(q, a, b, c)) ear = false;
    }
    if (ear) {
      out.push_back(ia);
      out.push_back(ib);
      out.push_back(ic);
      v.erase(v.begin() + std::ptrdiff_t(k % m));
      misses = 0;
      // k now names the vertex after the cut corner; it wraps when the last one was removed.
      if (k >= v.size()) k = 0;
      continue;
    }
    if (++misses < m) {
      k = (k + 1) % m;
      continue;
    }
    // No ear in a whole lap: drop a flat vertex if there is one, else the outline crosses
    // itself and a fan covers what is left.
    bool dropped = false;
    for (size_t j = 0; j < m && !dropped; ++j) {
      if (std::abs(cross3(P(v[(j + m - 1) % m]), P(v[j]), P(v[(j + 1) % m]))) <= 1e-9) {
        v.erase(v.begin() + std::ptrdiff_t(j));
        dropped = true;
      }
    }
    misses = 0;
    k = 0;
    if (dropped) continue;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      out.push_back(v[0]);
      out.push_back(v[i]);
      out.push_back(v[i + 1]);
    }
    return false;
  }
  // A flat or reversed remainder adds no triangle.
  if (cross3(P(v[0]), P(v[1]), P(v[2])) > 1e-9) {
    out.push_back(v[0]);
    out.push_back(v[1]);
    out.push_back(v[2]);
  }
  return true;
}

}  // namespace wick
