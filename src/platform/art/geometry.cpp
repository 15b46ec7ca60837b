#include "platform/art/geometry.h"

#include <algorithm>
#include <cmath>

namespace wick {

namespace {

constexpr float kPi = 3.14159265358979f;

Point operator+(Point a, Point b) {
  return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
  return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, float k) {
  return {a.x * k, a.y * k};
}
float dot(Point a, Point b) {
  return a.x * b.x + a.y * b.y;
}
float cross(Point a, Point b) {
  return a.x * b.y - a.y * b.x;
}
float length(Point a) {
  return std::sqrt(dot(a, a));
}
Point normalize(Point a) {
  const float l = length(a);
  return l > 1e-12f ? a * (1.0f / l) : Point{1, 0};
}
Point rotate(Point v, float a) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// The normal on the left of direction d (a quarter turn toward +y from +x).
Point leftOf(Point d) {
  return {-d.y, d.x};
}

bool samePoint(Point a, Point b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}

double cross3(Point a, Point b, Point c) {
  return (double(b.x) - a.x) * (double(c.y) - b.y) - (double(b.y) - a.y) * (double(c.x) - b.x);
}

bool inTriangle(Point p, Point a, Point b, Point c) {
  // Counter-clockwise (positive area) triangle; points on an edge count as inside.
  return cross3(a, b, p) >= 0 && cross3(b, c, p) >= 0 && cross3(c, a, p) >= 0;
}

SDL_Vertex vertex(Point p, SDL_Color c) {
  return SDL_Vertex{{p.x, p.y}, c, {0, 0}};
}

SDL_Color clear(SDL_Color c) {
  return {c.r, c.g, c.b, 0};
}

SDL_Color lerp(SDL_Color a, SDL_Color b, float t) {
  auto l = [t](Uint8 x, Uint8 y) {
    return Uint8(std::lround(float(x) + (float(y) - float(x)) * t));
  };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

void addTri(Mesh& m, int a, int b, int c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}
void addQuad(Mesh& m, int a, int b, int c, int d) {
  addTri(m, a, b, c);
  addTri(m, a, c, d);
}

// Angle between rim points of an arc of radius r keeping the chord within a third of a pixel.
float arcStep(float r) {
  if (r < 0.7f) return kPi / 2;
  return 2 * std::acos(std::clamp(1 - 0.33f / r, -1.f, 1.f));
}

// A cross-section of a stroke: indices of outer-left, left, right, outer-right vertices.
struct Section {
  int base;
};

// Adds a section at p whose left rim lies along `dir` at `reach` (rim) and `reachOuter`.
Section addSection(Mesh& m, Point p, Point dir, float reach, float reachOuter, SDL_Color c) {
  const int base = int(m.vertices.size());
  m.vertices.push_back(vertex(p + dir * reachOuter, clear(c)));
  m.vertices.push_back(vertex(p + dir * reach, c));
  m.vertices.push_back(vertex(p - dir * reach, c));
  m.vertices.push_back(vertex(p - dir * reachOuter, clear(c)));
  return {base};
}

void connect(Mesh& m, Section a, Section b, bool fringe) {
  const int a0 = a.base, b0 = b.base;
  addQuad(m, a0 + 1, a0 + 2, b0 + 2, b0 + 1);
  if (fringe) {
    addQuad(m, a0, a0 + 1, b0 + 1, b0);
    addQuad(m, a0 + 2, a0 + 3, b0 + 3, b0 + 2);
  }
}

// A fan around c from direction u0 turning by `angle`, radius r, with fringe.
// maxSteps 1 makes a bevel.
void addFan(Mesh& m, Point c, Point u0, float angle, float r, float feather, SDL_Color col,
            int minSteps, int maxSteps = 1 << 16) {
  const int steps = std::clamp(int(std::ceil(std::abs(angle) / arcStep(r + feather))), minSteps,
                               std::max(minSteps, maxSteps));
  const int centre = int(m.vertices.size());
  m.vertices.push_back(vertex(c, col));
  for (int k = 0; k <= steps; ++k) {
    const Point d = rotate(u0, angle * float(k) / float(steps));
    m.vertices.push_back(vertex(c + d * r, col));
    if (feather > 0) m.vertices.push_back(vertex(c + d * (r + feather), clear(col)));
  }
  const int stride = feather > 0 ? 2 : 1;
  for (int k = 0; k < steps; ++k) {
    const int rim = centre + 1 + k * stride, next = rim + stride;
    addTri(m, centre, rim, next);
    if (feather > 0) addQuad(m, rim, rim + 1, next + 1, next);
  }
}

}  // namespace

// ---- Polygons ----

bool triangulate(std::span<const Point> poly, std::vector<int>& out) {
  std::vector<int> v;
  v.reserve(poly.size());
  for (int i = 0; i < int(poly.size()); ++i)
    if (v.empty() || !samePoint(poly[size_t(i)], poly[size_t(v.back())])) v.push_back(i);
  while (v.size() > 1 && samePoint(poly[size_t(v.front())], poly[size_t(v.back())])) v.pop_back();
  if (v.size() < 3) return true;
  auto P = [&](int i) { return poly[size_t(i)]; };

  double area2 = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const Point a = P(v[i]), b = P(v[(i + 1) % v.size()]);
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

  size_t k = 0, misses = 0;
  while (v.size() > 3) {
    const size_t m = v.size();
    const int ia = v[(k + m - 1) % m], ib = v[k % m], ic = v[(k + 1) % m];
    const Point a = P(ia), b = P(ib), c = P(ic);
    bool ear = cross3(a, b, c) > 1e-9;
    for (size_t j = 0; j < m && ear; ++j) {
      const int id = v[j];
      if (id == ia || id == ib || id == ic) continue;
      const Point q = P(id);
      if (samePoint(q, a) || samePoint(q, b) || samePoint(q, c)) continue;
      if (inTriangle(q, a, b, c)) ear = false;
    }
    if (ear) {
      out.push_back(ia);
      out.push_back(ib);
      out.push_back(ic);
      v.erase(v.begin() + std::ptrdiff_t(k % m));
      misses = 0;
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
  if (cross3(P(v[0]), P(v[1]), P(v[2])) > 1e-9) {
    out.push_back(v[0]);
    out.push_back(v[1]);
    out.push_back(v[2]);
  }
  return true;
}

void appendPolygon(Mesh& mesh, std::span<const Point> poly, SDL_Color color, float feather) {
  const int base = int(mesh.vertices.size());
  std::vector<int> tris;
  triangulate(poly, tris);
  if (tris.empty()) return;
  for (const Point& p : poly) mesh.vertices.push_back(vertex(p, color));
  for (int i : tris) mesh.indices.push_back(base + i);
  if (feather <= 0) return;

  // Outline without repeated points, for the fringe.
  std::vector<int> ring;
  for (int i = 0; i < int(poly.size()); ++i)
    if (ring.empty() || !samePoint(poly[size_t(i)], poly[size_t(ring.back())])) ring.push_back(i);
  while (ring.size() > 1 && samePoint(poly[size_t(ring.front())], poly[size_t(ring.back())]))
    ring.pop_back();
  const size_t n = ring.size();
  if (n < 3) return;
  double area2 = 0;
  for (size_t i = 0; i < n; ++i)
    area2 += cross(poly[size_t(ring[i])], poly[size_t(ring[(i + 1) % n])]);
  const float out = area2 > 0 ? 1.f : -1.f;
  auto outward = [&](size_t i) {
    const Point d = normalize(poly[size_t(ring[(i + 1) % n])] - poly[size_t(ring[i])]);
    return Point{d.y * out, -d.x * out};
  };
  const int outerBase = int(mesh.vertices.size());
  for (size_t i = 0; i < n; ++i) {
    const Point n0 = outward((i + n - 1) % n), n1 = outward(i);
    const Point m = normalize(n0 + n1);
    const float k = feather / std::max(dot(m, n0), 0.25f);
    mesh.vertices.push_back(vertex(poly[size_t(ring[i])] + m * k, clear(color)));
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    addQuad(mesh, base + ring[i], base + ring[j], outerBase + int(j), outerBase + int(i));
  }
}

void appendDisc(Mesh& mesh, Point c, float radius, SDL_Color color, float feather) {
  if (radius <= 0) return;
  addFan(mesh, c, {1, 0}, 2 * kPi, radius, feather, color, 8);
}

void appendRing(Mesh& mesh, Point c, float radius, float width, SDL_Color color, float feather) {
  const float hw = width * 0.5f;
  if (hw <= 0 || radius <= 0) return;
  const int steps = std::max(12, int(std::ceil(2 * kPi / arcStep(radius + hw + feather))));
  const int base = int(mesh.vertices.size());
  for (int k = 0; k < steps; ++k) {
    const Point d = rotate({1, 0}, 2 * kPi * float(k) / float(steps));
    const float inner = std::max(0.f, radius - hw);
    mesh.vertices.push_back(vertex(c + d * (radius + hw + feather), clear(color)));
    mesh.vertices.push_back(vertex(c + d * (radius + hw), color));
    mesh.vertices.push_back(vertex(c + d * inner, color));
    mesh.vertices.push_back(vertex(c + d * std::max(0.f, inner - feather), clear(color)));
  }
  for (int k = 0; k < steps; ++k) {
    const Section a{base + 4 * k}, b{base + 4 * ((k + 1) % steps)};
    connect(mesh, a, b, feather > 0);
  }
}

// ---- Strokes ----

void appendStroke(Mesh& mesh, std::span<const Point> in, const StrokeStyle& st) {
  std::vector<Point> pts;
  pts.reserve(in.size());
  for (const Point& p : in)
    if (pts.empty() || length(p - pts.back()) > 0.05f) pts.push_back(p);
  if (pts.empty()) return;
  const float aa = std::max(0.f, st.feather);
  if (pts.size() == 1) {
    appendDisc(mesh, pts[0], std::max(st.widthStart, st.widthEnd) * 0.5f, st.colorStart, aa);
    return;
  }
  const size_t n = pts.size();
  std::vector<float> along(n, 0.f);
  for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + length(pts[i] - pts[i - 1]);
  const float total = std::max(along.back(), 1e-6f);
  auto halfWidth = [&](size_t i) {
    return 0.5f * std::max(0.f, st.widthStart + (st.widthEnd - st.widthStart) * along[i] / total);
  };
  auto colour = [&](size_t i) { return lerp(st.colorStart, st.colorEnd, along[i] / total); };
  auto dir = [&](size_t s) { return normalize(pts[s + 1] - pts[s]); };

  Section prevOut{};
  for (size_t i = 0; i < n; ++i) {
    const float hw = halfWidth(i);
    const SDL_Color c = colour(i);
    if (i == 0 || i == n - 1) {
      const Point d = i == 0 ? dir(0) : dir(n - 2);
      const Point nl = leftOf(d);
      const Section s = addSection(mesh, pts[i], nl, hw, hw + aa, c);
      if (i > 0) connect(mesh, prevOut, s, aa > 0);
      prevOut = s;
      if (st.roundJoins) addFan(mesh, pts[i], i == 0 ? nl : nl * -1.f, kPi, hw, aa, c, 2);
      continue;
    }
    const Point d0 = dir(i - 1), d1 = dir(i);
    const Point n0 = leftOf(d0), n1 = leftOf(d1);
    const float turnDot = dot(d0, d1), turnCross = cross(d0, d1);
    if (turnDot > 0.82f) {
      // Gentle bend: one mitred section shared by both segments.
      const Point m = normalize(n0 + n1);
      const float k = 1.0f / std::max(dot(m, n0), 0.2f);
      const Section s = addSection(mesh, pts[i], m, hw * k, (hw + aa) * k, c);
      connect(mesh, prevOut, s, aa > 0);
      prevOut = s;
      continue;
    }
    // Sharp bend: end one segment square, start the next square, and fill the outer wedge
    // with a round (or bevelled) join. The inner side overlaps a little.
    const Section end = addSection(mesh, pts[i], n0, hw, hw + aa, c);
    connect(mesh, prevOut, end, aa > 0);
    const float angle = std::atan2(turnCross, turnDot);
    const Point from = turnCross > 0 ? n0 * -1.f : n0;
    addFan(mesh, pts[i], from, angle, hw, aa, c, 1, st.roundJoins ? 1 << 16 : 1);
    prevOut = addSection(mesh, pts[i], n1, hw, hw + aa, c);
  }
}

}  // namespace wick
