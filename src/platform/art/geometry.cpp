#include "platform/art/geometry.h"

#include <algorithm>
#include <cmath>

namespace wick {

namespace {

constexpr float kPi = 3.14159265358979f;

// The unit vector along a (along +x for a zero vector).
Point normalize(Point a) {
  const float l = length(a);
  return l > 1e-12f ? a * (1.0f / l) : Point{1, 0};
}
// The normal on the left of direction d (a quarter turn toward +y from +x).
Point leftOf(Point d) {
  return {-d.y, d.x};
}

float sdSegmentDist(Point p, Point a, Point b) {
  const Point pa = p - a, ba = b - a;
  const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-12f), 0.f, 1.f);
  return length(pa - ba * h);
}

bool samePoint(Point a, Point b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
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
void addFringeQuad(Mesh& m, int a, int b, int c, int d) {
  for (int i : {a, b, c, a, c, d}) m.fringe.push_back(i);
}

// Angle between rim points of an arc of radius r keeping the chord within a third of a pixel.
float arcStep(float r) {
  if (r < 0.7f) return kPi / 2;
  return 2 * std::acos(std::clamp(1 - 0.33f / r, -1.f, 1.f));
}

// A cross-section of a stroke: five vertices across it, outer-left (clear), left, centre,
// right, outer-right (clear). The centre vertex lets round joins and caps share vertices
// with the segments instead of meeting them at a T, which would crack or double-blend.
struct Section {
  int base;
  bool split = false;  // a join or cap fan meets its centre vertex
  int outerLeft() const { return base; }
  int left() const { return base + 1; }
  int centre() const { return base + 2; }
  int right() const { return base + 3; }
  int outerRight() const { return base + 4; }
};

// Adds a section at p whose left rim lies along `dir` at `reach` (rim) and `reachOuter`.
Section addSection(Mesh& m, Point p, Point dir, float reach, float reachOuter, SDL_Color c) {
  const int base = int(m.vertices.size());
  m.vertices.push_back(vertex(p + dir * reachOuter, clear(c)));
  m.vertices.push_back(vertex(p + dir * reach, c));
  m.vertices.push_back(vertex(p, c));
  m.vertices.push_back(vertex(p - dir * reach, c));
  m.vertices.push_back(vertex(p - dir * reachOuter, clear(c)));
  return {base};
}

void connect(Mesh& m, Section a, Section b, bool fringe) {
  if (a.split && b.split) {
    addQuad(m, a.left(), a.centre(), b.centre(), b.left());
    addQuad(m, a.centre(), a.right(), b.right(), b.centre());
  } else if (a.split || b.split) {
    // Fan from the split side's centre, so no vertex sits in the middle of an edge.
    const Section s = a.split ? a : b, o = a.split ? b : a;
    addTri(m, s.centre(), s.right(), o.right());
    addTri(m, s.centre(), o.right(), o.left());
    addTri(m, s.centre(), o.left(), s.left());
  } else {
    addQuad(m, a.left(), a.right(), b.right(), b.left());
  }
  if (fringe) {
    addFringeQuad(m, a.outerLeft(), a.left(), b.left(), b.outerLeft());
    addFringeQuad(m, a.right(), a.outerRight(), b.outerRight(), b.right());
  }
}

// Existing vertices a fan starts or ends on: its rim vertex and the clear one outside it.
struct RimEnd {
  int rim = -1, outer = -1;
};

// A fan around vertex `centre` (at c) from direction u0 turning by `angle`, radius r, with a
// fringe. Its first and last rim vertices may be existing ones (so that it meets the stroke
// exactly). maxSteps 1 makes a bevel.
void addFan(Mesh& m, int centre, Point c, Point u0, float angle, float r, float feather,
            SDL_Color col, int minSteps, int maxSteps = 1 << 16, RimEnd first = {},
            RimEnd last = {}) {
  const int steps = std::clamp(int(std::ceil(std::abs(angle) / arcStep(r + feather))), minSteps,
                               std::max(minSteps, maxSteps));
  std::vector<RimEnd> rim(size_t(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    RimEnd& e = rim[size_t(k)];
    if (k == 0 && first.rim >= 0) {
      e = first;
    } else if (k == steps && last.rim >= 0) {
      e = last;
    } else {
      const Point d = rotate(u0, angle * float(k) / float(steps));
      e.rim = int(m.vertices.size());
      m.vertices.push_back(vertex(c + d * r, col));
      e.outer = int(m.vertices.size());
      m.vertices.push_back(vertex(c + d * (r + feather), clear(col)));
    }
  }
  for (int k = 0; k < steps; ++k) {
    const RimEnd a = rim[size_t(k)], b = rim[size_t(k) + 1];
    addTri(m, centre, a.rim, b.rim);
    if (feather > 0) addFringeQuad(m, a.rim, a.outer, b.outer, b.rim);
  }
}

}  // namespace

// ---- Polygons ----

void appendPolygon(Mesh& mesh, std::span<const Point> poly, SDL_Color color, float feather) {
  const int base = int(mesh.vertices.size());
  std::vector<int> tris;
  triangulate(poly, tris);
  if (tris.empty()) return;
  for (const Point& p : poly) mesh.vertices.push_back(vertex(p, color));
  for (int i : tris) mesh.indices.push_back(base + i);
  if (feather <= 0) return;
  // The fringe straddles the outline: the solid part moves in by half the feather and the
  // clear rim lies half outside, so coverage adds up to the polygon's true area.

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
    const float k = 0.5f * feather / std::max(dot(m, n0), 0.25f);
    const Point p = poly[size_t(ring[i])];
    mesh.vertices[size_t(base + ring[i])].position = {p.x - m.x * k, p.y - m.y * k};
    mesh.vertices.push_back(vertex(p + m * k, clear(color)));
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    addFringeQuad(mesh, base + ring[i], base + ring[j], outerBase + int(j), outerBase + int(i));
  }
}

void appendDisc(Mesh& mesh, Point c, float radius, SDL_Color color, float feather) {
  if (radius <= 0) return;
  // The fringe straddles the edge, so the disc covers its true area.
  const float inner = std::max(0.f, radius - feather * 0.5f);
  const int centre = int(mesh.vertices.size());
  mesh.vertices.push_back(vertex(c, color));
  const int firstRim = int(mesh.vertices.size());
  mesh.vertices.push_back(vertex(c + Point{inner, 0}, color));
  mesh.vertices.push_back(vertex(c + Point{inner + feather, 0}, clear(color)));
  const RimEnd closing{firstRim, firstRim + 1};
  addFan(mesh, centre, c, {1, 0}, 2 * kPi, inner, feather, color, 8, 1 << 16, closing, closing);
}

void appendRing(Mesh& mesh, Point c, float radius, float width, SDL_Color color, float feather) {
  const float hw = width * 0.5f;
  if (hw <= 0 || radius <= 0) return;
  const int steps = std::max(12, int(std::ceil(2 * kPi / arcStep(radius + hw + feather))));
  const int base = int(mesh.vertices.size());
  for (int k = 0; k < steps; ++k) {
    const Point d = rotate({1, 0}, 2 * kPi * float(k) / float(steps));
    const float outer = radius + hw - feather * 0.5f;
    const float inner = std::max(0.f, radius - hw + feather * 0.5f);
    mesh.vertices.push_back(vertex(c + d * (outer + feather), clear(color)));
    mesh.vertices.push_back(vertex(c + d * outer, color));
    mesh.vertices.push_back(vertex(c + d * radius, color));
    mesh.vertices.push_back(vertex(c + d * inner, color));
    mesh.vertices.push_back(vertex(c + d * std::max(0.f, inner - feather), clear(color)));
  }
  for (int k = 0; k < steps; ++k) {
    const Section a{base + 5 * k}, b{base + 5 * ((k + 1) % steps)};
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
  std::vector<float> along(pts.size(), 0.f);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + length(pts[i] - pts[i - 1]);
  const float total = std::max(along.back(), 1e-6f);
  {
    // Merge runs of points that a single segment follows closely; width and colour still
    // run by the original length.
    constexpr float kTolerance = 0.2f;
    constexpr size_t kWindow = 24;
    std::vector<Point> kept{pts[0]};
    std::vector<float> keptAlong{0.f};
    size_t anchor = 0;
    for (size_t j = 2; j <= pts.size(); ++j) {
      bool fits = j < pts.size() && j - anchor <= kWindow;
      for (size_t k = anchor + 1; k < j && fits; ++k)
        fits = sdSegmentDist(pts[k], pts[anchor], pts[j]) <= kTolerance;
      if (!fits) {
        anchor = j - 1;
        kept.push_back(pts[anchor]);
        keptAlong.push_back(along[anchor]);
      }
    }
    pts.swap(kept);
    along.swap(keptAlong);
  }
  const size_t n = pts.size();
  auto halfWidth = [&](size_t i) {
    return 0.5f * std::max(0.f, st.widthStart + (st.widthEnd - st.widthStart) * along[i] / total);
  };
  auto colour = [&](size_t i) { return lerp(st.colorStart, st.colorEnd, along[i] / total); };
  auto dir = [&](size_t s) { return normalize(pts[s + 1] - pts[s]); };

  // Rims sit half a feather inside the true edge and the clear fringe half outside.
  auto rimOf = [aa](float hw) { return std::max(0.f, hw - aa * 0.5f); };
  const float fringe = aa;
  Section prevOut{};
  for (size_t i = 0; i < n; ++i) {
    const float hw = halfWidth(i), rim = rimOf(hw);
    const SDL_Color c = colour(i);
    if (i == 0 || i == n - 1) {
      const Point d = i == 0 ? dir(0) : dir(n - 2);
      const Point nl = leftOf(d);
      Section s = addSection(mesh, pts[i], nl, rim, rim + fringe, c);
      s.split = st.roundJoins;
      if (i > 0) connect(mesh, prevOut, s, aa > 0);
      prevOut = s;
      if (st.roundJoins) {
        // Start cap turns from the left rim behind the point to the right; the end cap from
        // the right rim ahead of the point to the left.
        const RimEnd l{s.left(), s.outerLeft()}, r{s.right(), s.outerRight()};
        if (i == 0)
          addFan(mesh, s.centre(), pts[i], nl, kPi, rim, fringe, c, 2, 1 << 16, l, r);
        else
          addFan(mesh, s.centre(), pts[i], nl * -1.f, kPi, rim, fringe, c, 2, 1 << 16, r, l);
      }
      continue;
    }
    const Point d0 = dir(i - 1), d1 = dir(i);
    const Point n0 = leftOf(d0), n1 = leftOf(d1);
    const float turnDot = dot(d0, d1), turnCross = cross(d0, d1);
    if (turnDot > 0.82f) {
      // Gentle bend: one mitred section shared by both segments.
      const Point m = normalize(n0 + n1);
      const float k = 1.0f / std::max(dot(m, n0), 0.2f);
      const Section s = addSection(mesh, pts[i], m, rim * k, (rim + fringe) * k, c);
      connect(mesh, prevOut, s, aa > 0);
      prevOut = s;
      continue;
    }
    // Sharp bend: end one segment square, start the next square, and fill the outer wedge
    // with a round (or bevelled) join between their rims. The inner side overlaps a little.
    Section end = addSection(mesh, pts[i], n0, rim, rim + fringe, c);
    end.split = true;
    connect(mesh, prevOut, end, aa > 0);
    Section start = addSection(mesh, pts[i], n1, rim, rim + fringe, c);
    start.split = true;
    const float angle = std::atan2(turnCross, turnDot);
    const int maxSteps = st.roundJoins ? 1 << 16 : 1;
    if (turnCross > 0) {
      addFan(mesh, end.centre(), pts[i], n0 * -1.f, angle, rim, fringe, c, 1, maxSteps,
             {end.right(), end.outerRight()}, {start.right(), start.outerRight()});
    } else {
      addFan(mesh, end.centre(), pts[i], n0, angle, rim, fringe, c, 1, maxSteps,
             {end.left(), end.outerLeft()}, {start.left(), start.outerLeft()});
    }
    prevOut = start;
  }
}

}  // namespace wick
