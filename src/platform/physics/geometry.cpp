/*
 * Turns point paths into convex pieces that pass a copy of the physics library's own polygon
 * checks. decomposePath picks the route: a stroke becomes one quad per segment, while any other
 * outline is cleaned, split into simple loops, cut into triangles and merged back into larger
 * convex polygons. Both routes end in makeConvexPiece, and a candidate it refuses is left out
 * without a report. The geometry is worked out mostly in double precision and the finished pieces
 * are stored as floats. No state is kept between calls.
 */
#include "platform/physics/geometry.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace wick::physics {
namespace {

// ---- Double-precision helpers ----

struct D2 {
  double x = 0;
  double y = 0;
};

// Widening a float to a double is exact, so no rounding enters here.
D2 toD2(Vec2 v) {
  return {v.x, v.y};
}
D2 operator-(D2 a, D2 b) {
  return {a.x - b.x, a.y - b.y};
}
double crossD(D2 a, D2 b) {
  return a.x * b.y - a.y * b.x;
}
// Twice the signed area of the triangle, positive when c lies to the left of the line from a to b:
// (0,0), (1,0), (0,1) gives 1.
double orient(D2 a, D2 b, D2 c) {
  return crossD(b - a, c - a);
}
double dist2(D2 a, D2 b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Squared once, so that distances can be compared without a square root.
constexpr double kWeld2 = static_cast<double>(kWeldDistance) * kWeldDistance;

// Callers skip a point that fails this test; they do not clamp it.
bool usable(Vec2 p) {
  return isFinite(p) && std::fabs(p.x) <= kMaxShapeCoordinate &&
         std::fabs(p.y) <= kMaxShapeCoordinate;
}

// Positive for a counter-clockwise loop; decomposeOutline relies on the sign to decide whether to
// reverse.
double signedArea(const std::vector<D2>& poly) {
  double a = 0;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    a += crossD(poly[i], poly[(i + 1) % n]);
  }
  return 0.5 * a;
}

// ---- What the physics library checks when it takes a polygon ----

// Mirrors the library's polygon set-up in single precision (weld at half a linear slop, gift
// wrapping hull, edge lengths, centroid area) and returns false where it would stop the
// process. On success `out` holds the points in the order the library keeps them.
bool libraryAccepts(const Vec2* pts, int n, ConvexPiece& out) {
  constexpr float kLinearSlop = 0.005f;
  constexpr float kEpsilon = 1.1920928955078125e-7f;  // FLT_EPSILON
  // The upper bound also protects the fixed arrays filled below.
  if (n < 3 || n > kMaxPieceVertices) return false;
  const float weld = 0.5f * kLinearSlop;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      const Vec2 d = pts[i] - pts[j];
      if (d.x * d.x + d.y * d.y < weld * weld) return false;
    }
  }
  // The rightmost point, and the lowest of several, is certain to be a corner of the hull, so the
  // wrapping can start and end there.
  int i0 = 0;
  float x0 = pts[0].x;
  for (int i = 1; i < n; ++i) {
    const float x = pts[i].x;
    if (x > x0 || (x == x0 && pts[i].y < pts[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }
  int hull[kMaxPieceVertices];
  int m = 0;
  int ih = i0;
  for (;;) {
    // Rounding could keep the walk from returning to its start; this ends it before the array
    // overflows.
    if (m >= kMaxPieceVertices) return false;
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      // The candidate may not be the current corner itself, so the first other point replaces it.
      if (ie == ih) {
        ie = j;
        continue;
      }
      const Vec2 r = pts[ie] - pts[hull[m]];
      const Vec2 v = pts[j] - pts[hull[m]];
      const float c = r.x * v.y - r.y * v.x;
      // Point j lies to the right of the candidate edge, so it takes over. In the end no point is
      // left on the right, which makes the hull counter-clockwise.
      if (c < 0.0f) ie = j;
      // Of points in one line the farthest wins. A point in the middle of an edge is thus passed
      // over, and the count check below then refuses the set.
      if (c == 0.0f && v.x * v.x + v.y * v.y > r.x * r.x + r.y * r.y) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m != n) return false;  // a point the library would drop: our hull and its hull disagree
  // Written before the remaining checks, so after a false return the contents of out must not be
  // used.
  for (int i = 0; i < m; ++i) out.points[i] = pts[hull[i]];
  out.count = m;
  for (int i = 0; i < m; ++i) {
    const Vec2 e = out.points[(i + 1) % m] - out.points[i];
    // Phrased as a negation so that a NaN length is refused too.
    if (!(e.x * e.x + e.y * e.y > kEpsilon * kEpsilon)) return false;
  }
  // Centroid area, as the library computes it (relative to the first vertex).
  const Vec2 s = out.points[0];
  float area = 0.0f;
  for (int i = 0; i < m; ++i) {
    const Vec2 e1 = out.points[i] - s;
    const Vec2 e2 = (i + 1 < m ? out.points[i + 1] : out.points[0]) - s;
    area += 0.5f * (e1.x * e2.y - e1.y * e2.x);
  }
  // Well above the library's own limit, so that rounding in its sums cannot matter.
  return std::isfinite(area) && area > 1000.0f * kEpsilon * kEpsilon && area > 1e-6f;
}

// ---- Convex pieces ----

// Convex hull (counter-clockwise, collinear points dropped) of pts, in place.
void convexHull(std::vector<D2>& pts) {
  // Both passes below need the points in this order, left to right and then bottom to top.
  std::sort(pts.begin(), pts.end(),
            [](D2 a, D2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  const std::size_t n = pts.size();
  // Two points or fewer have no hull to build; they stay as sorted.
  if (n < 3) return;
  // The two chains together never hold more than 2n entries.
  std::vector<D2> h(2 * n);
  std::size_t k = 0;
  // The lower chain, left to right. A corner that turns right or runs straight is popped, which is
  // what drops collinear points.
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && orient(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The upper chain, right to left, starting from the second-last point. The bound t keeps it from
  // popping the finished lower chain.
  for (std::size_t i = n - 1, t = k + 1; i-- > 0;) {
    while (k >= t && orient(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The upper chain ends on the point where the lower one began, so the last entry is a repeat.
  h.resize(k > 0 ? k - 1 : 0);
  pts.swap(h);
}

}  // namespace

float ConvexPiece::area() const {
  // Relative to the first vertex, in double: pieces far from the origin lose no precision.
  double a = 0;
  // The fan from this vertex gives the area: a unit square has two triangles with a cross product
  // of 1 each, and half their sum is 1. Fewer than three points give 0.
  const D2 s = toD2(points[0]);
  for (int i = 1; i + 1 < count; ++i) a += crossD(toD2(points[i]) - s, toD2(points[i + 1]) - s);
  return static_cast<float>(0.5 * a);
}

// Compares exactly and index by index, so the same polygon starting at another corner counts as
// different.
bool ConvexPiece::sameAs(const ConvexPiece& other) const {
  if (count != other.count) return false;
  for (int i = 0; i < count; ++i) {
    if (points[i] != other.points[i]) return false;
  }
  return true;
}

// The order of the input does not matter, because the result is built from the hull of the points;
// a dent in the input is filled. Returns nullopt when too little is left, when the hull has too
// many corners or too small an area, or when the library check fails.
std::optional<ConvexPiece> makeConvexPiece(std::span<const Vec2> points) {
  std::vector<D2> kept;
  kept.reserve(points.size());
  for (Vec2 p : points) {
    if (!usable(p)) continue;
    const D2 d = toD2(p);
    bool unique = true;
    for (const D2& q : kept) {
      // The first point of a cluster stays and later ones within the weld distance are dropped.
      // The library check refuses points that are too close together.
      if (dist2(d, q) < kWeld2) {
        unique = false;
        break;
      }
    }
    if (unique) kept.push_back(d);
  }
  if (kept.size() < 3) return std::nullopt;
  convexHull(kept);
  // Drop vertices that sit almost on the chord of their neighbours: single-precision hulls
  // would disagree about them.
  double maxAbs = 0;
  for (const D2& p : kept) maxAbs = std::max({maxAbs, std::fabs(p.x), std::fabs(p.y)});
  // Grows with the coordinates because floats get coarser away from zero: a largest coordinate of
  // 1000 gives 0.0001 + 0.0005 = 0.0006.
  const double tolerance = 1e-4 + 5e-7 * maxAbs;
  for (bool changed = true; changed && kept.size() >= 3;) {
    changed = false;
    const std::size_t n = kept.size();
    for (std::size_t i = 0; i < n; ++i) {
      const D2 a = kept[(i + n - 1) % n];
      const D2 b = kept[i];
      const D2 c = kept[(i + 1) % n];
      const double chord = std::sqrt(dist2(a, c));
      // orient is chord times height, so this asks whether b stands farther than the tolerance
      // from the line a-c. The negation also removes b when the chord has no length.
      if (!(orient(a, b, c) > tolerance * chord)) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // Removing a corner changes its neighbours' chords, so the scan starts again; each round
        // removes one point, so it ends.
        break;
      }
    }
  }
  // A hull with too many corners is refused here, not split.
  if (kept.size() < 3 || kept.size() > static_cast<std::size_t>(kMaxPieceVertices)) {
    return std::nullopt;
  }
  if (!(signedArea(kept) >= kMinPieceArea)) return std::nullopt;
  Vec2 pts[kMaxPieceVertices];
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Loses nothing: the kept points came from floats and were only reordered or dropped.
    pts[i] = {static_cast<float>(kept[i].x), static_cast<float>(kept[i].y)};
  }
  ConvexPiece piece;
  if (!libraryAccepts(pts, static_cast<int>(kept.size()), piece)) return std::nullopt;
  return piece;
}

// ---- Stroke outlines ----

bool isStrokeOutline(std::span<const Vec2> path) {
  const std::size_t n = path.size();
  // Rungs are the pairs of opposite points across a stroke. Four points would give only two of
  // them, too few to tell a stroke from an ordinary quad.
  if (n < 6 || n % 2 != 0) return false;
  const std::size_t k = n / 2;
  // Rung widths, squared: a stroke keeps its width.
  float minWidth2 = 0;
  float maxWidth2 = 0;
  bool any = false;
  // Segments between rung midpoints, and how many of them run within 45 degrees of one of
  // their rungs (a stroke's rungs stand across its centre line).
  std::size_t segments = 0;
  std::size_t skewed = 0;
  bool prevUsable = false;
  Vec2 prevMid, prevRung;
  for (std::size_t i = 0; i < k; ++i) {
    // The first half of the path runs back along one side and the second half forward along the
    // other, so rungs pair from the middle outwards: with six points they are (2,3), (1,4) and
    // (0,5).
    const Vec2 minus = path[k - 1 - i];
    const Vec2 plus = path[k + i];
    const bool ok = usable(minus) && usable(plus);
    if (ok) {
      const Vec2 rung = plus - minus;
      const Vec2 mid = 0.5f * (minus + plus);
      const float w2 = lengthSquared(rung);
      if (!any) {
        minWidth2 = maxWidth2 = w2;
        any = true;
      } else {
        minWidth2 = std::min(minWidth2, w2);
        maxWidth2 = std::max(maxWidth2, w2);
      }
      const Vec2 seg = mid - prevMid;
      const float seg2 = lengthSquared(seg);
      // Needs the rung just before this one, and midpoints far enough apart to give a direction.
      if (prevUsable && seg2 >= kWeldDistance * kWeldDistance) {
        ++segments;
        const float d0 = dot(seg, prevRung);
        const float d1 = dot(seg, rung);
        // Compares squared cosines with one half, so no root or division is needed: twice the
        // squared dot product exceeds the product of squared lengths exactly when the lines are
        // less than 45 degrees apart.
        if (2 * d0 * d0 > lengthSquared(prevRung) * seg2 || 2 * d1 * d1 > w2 * seg2) ++skewed;
      }
      prevMid = mid;
      prevRung = rung;
    }
    // An unusable rung breaks the chain, so no segment is measured across the gap.
    prevUsable = ok;
  }
  // The limit of 2.25 on squared widths lets the widest rung be 1.5 times the narrowest. At most a
  // quarter of the segments may be skewed, and a path without measurable segments passes that
  // part.
  return any && minWidth2 >= kWeldDistance * kWeldDistance && maxWidth2 <= 2.25f * minWidth2 &&
         4 * skewed <= segments;
}

// Builds the quad between rung `segment` and the next one. With six points, segment 0 takes the
// points 2, 1, 4, 3, which run around the quad.
std::optional<ConvexPiece> strokeQuad(std::span<const Vec2> path, std::size_t segment) {
  const std::size_t n = path.size();
  // The last valid segment is n / 2 - 2; beyond it the index k - 2 - segment would wrap round.
  if (n < 4 || n % 2 != 0 || segment + 1 >= n / 2) return std::nullopt;
  const std::size_t k = n / 2;
  const Vec2 quad[4] = {path[k - 1 - segment], path[k - 2 - segment], path[k + segment + 1],
                        path[k + segment]};
  return makeConvexPiece(quad);
}

// ---- General outlines ----

namespace {

// Splits a closed path into loops with no repeated vertex: crossings become shared vertices
// (points within the weld distance are one vertex), and the walk is cut wherever it returns to
// a vertex it has already visited.
std::vector<std::vector<D2>> simpleLoops(std::vector<D2> pts) {
  const std::size_t n = pts.size();
  // The first n entries are the path's own points, so a point's index is also its vertex number;
  // crossings are appended after them.
  std::vector<D2> verts = pts;
  struct Cut {
    // How far along its edge the crossing lies, from 0 at the start to 1 at the end.
    double t;
    int id;
  };
  std::vector<std::vector<Cut>> cuts(n);
  for (std::size_t i = 0; i < n; ++i) {
    const D2 a = pts[i];
    const D2 b = pts[(i + 1) % n];
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    // Starts at i + 2 because adjacent edges share an endpoint, which is not a crossing, and
    // visits each pair once.
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      const D2 c = pts[j];
      const D2 d = pts[(j + 1) % n];
      // Edges whose bounding boxes are apart cannot meet, which spares most of the orientation
      // tests on spread-out paths.
      if (std::max(c.x, d.x) < minX || std::min(c.x, d.x) > maxX || std::max(c.y, d.y) < minY ||
          std::min(c.y, d.y) > maxY) {
        continue;
      }
      const double d1 = orient(a, b, c);
      const double d2 = orient(a, b, d);
      // c and d lie on the same side of a-b, or at equal distance from its line (parallel edges),
      // where the division for tj would be by zero.
      if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0) || d1 == d2) continue;
      const double d3 = orient(c, d, a);
      const double d4 = orient(c, d, b);
      if ((d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0) || d3 == d4) continue;
      // The distances of a and b from the line c-d give the position by proportion: 2 and -2 put
      // the crossing at 0.5.
      const double ti = d3 / (d3 - d4);
      const double tj = d1 / (d1 - d2);
      const int id = static_cast<int>(verts.size());
      // Both edges record the same vertex number, and that is how the walk later notices it has
      // come back to this place.
      verts.push_back({a.x + ti * (b.x - a.x), a.y + ti * (b.y - a.y)});
      cuts[i].push_back({ti, id});
      cuts[j].push_back({tj, id});
    }
  }
  std::vector<int> walk;
  walk.reserve(verts.size() + n);
  // Lists each point followed by the crossings on its outgoing edge in travel order; unsorted cuts
  // would make the walk jump back and forth. Equal positions are ordered by number to keep the
  // result repeatable.
  for (std::size_t i = 0; i < n; ++i) {
    walk.push_back(static_cast<int>(i));
    std::sort(cuts[i].begin(), cuts[i].end(),
              [](const Cut& l, const Cut& r) { return l.t < r.t || (l.t == r.t && l.id < r.id); });
    for (const Cut& c : cuts[i]) walk.push_back(c.id);
  }
  // Weld all vertices: each takes the first earlier vertex (in x order) within the weld distance.
  const std::size_t v = verts.size();
  std::vector<int> order(v);
  for (std::size_t i = 0; i < v; ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int l, int r) {
    return verts[l].x < verts[r].x || (verts[l].x == verts[r].x && l < r);
  });
  std::vector<int> rep(v);
  for (std::size_t s = 0; s < v; ++s) {
    const int id = order[s];
    rep[id] = id;
    for (std::size_t t = s; t-- > 0;) {
      const int other = order[t];
      // The vertices are sorted by x, so all those still to come in this scan are at least as far
      // away.
      if (verts[id].x - verts[other].x >= kWeldDistance) break;
      // Only a vertex that stands for itself can absorb another, so rep always leads to its final
      // vertex in one step.
      if (rep[other] == other && dist2(verts[id], verts[other]) < kWeld2) {
        rep[id] = other;
        break;
      }
    }
  }
  std::vector<int> seq;
  seq.reserve(walk.size());
  for (int id : walk) {
    const int r = rep[id];
    // Welding can make neighbours in the walk equal; these would otherwise look like a return to
    // the same vertex.
    if (seq.empty() || seq.back() != r) seq.push_back(r);
  }
  while (seq.size() > 1 && seq.front() == seq.back()) seq.pop_back();

  std::vector<std::vector<D2>> loops;
  auto emit = [&](std::span<const int> ids) {
    // A walk out and straight back encloses nothing.
    if (ids.size() < 3) return;
    std::vector<D2> loop;
    loop.reserve(ids.size());
    for (int id : ids) loop.push_back(verts[id]);
    loops.push_back(std::move(loop));
  };
  // The stack is the part of the walk not yet closed and holds no vertex twice; position gives a
  // vertex's place on it, or -1.
  std::vector<int> stack;
  std::vector<int> position(v, -1);
  for (int id : seq) {
    // A return closes a loop. In a bow tie with crossing 4 the walk is 0, 4, 1, 2, 4, 3: the
    // second 4 emits 4, 1, 2, and the rest, 0, 4, 3, is emitted at the end.
    if (position[id] >= 0) {
      const std::size_t s = static_cast<std::size_t>(position[id]);
      emit(std::span<const int>(stack).subspan(s));
      // The vertices cut off may be visited again later, so their marks are cleared; the shared
      // vertex stays on the stack.
      for (std::size_t t = s + 1; t < stack.size(); ++t) position[stack[t]] = -1;
      stack.resize(s + 1);
    } else {
      position[id] = static_cast<int>(stack.size());
      stack.push_back(id);
    }
  }
  emit(stack);
  return loops;
}

// Ear clipping of a counter-clockwise loop; degenerate corners are removed without a triangle.
// When numerical trouble leaves no clean ear, the most convex corner is cut anyway, so the
// loop always shrinks.
void earClip(const std::vector<D2>& poly, std::vector<std::array<int, 3>>& tris) {
  const int m = static_cast<int>(poly.size());
  // A linked ring of the corners still left. Removing one only relinks its neighbours, so indices
  // into poly stay valid.
  std::vector<int> prev(m), next(m);
  for (int i = 0; i < m; ++i) {
    prev[i] = (i + m - 1) % m;
    next[i] = (i + 1) % m;
  }
  auto degenerate = [&](int a, int b, int c) {
    const double o = orient(poly[a], poly[b], poly[c]);
    const double scale = std::sqrt(dist2(poly[a], poly[b]) * dist2(poly[b], poly[c]));
    // Relative to the edge lengths, so it bounds the sine of the corner's angle whatever the size
    // of the loop. An edge of no length also counts as degenerate.
    return std::fabs(o) <= 1e-9 * scale;
  };
  auto isEar = [&](int a, int b, int c) {
    if (!(orient(poly[a], poly[b], poly[c]) > 0)) return false;
    // Tests the remaining corners other than the three of the ear; one lying on the border blocks
    // it too.
    for (int p = next[c]; p != a; p = next[p]) {
      const D2 q = poly[p];
      if (orient(poly[a], poly[b], q) >= 0 && orient(poly[b], poly[c], q) >= 0 &&
          orient(poly[c], poly[a], q) >= 0) {
        return false;
      }
    }
    return true;
  };
  auto remove = [&](int b) {
    next[prev[b]] = next[b];
    prev[next[b]] = prev[b];
  };
  int count = m;
  int v = 0;
  int misses = 0;
  while (count > 3) {
    const int a = prev[v];
    const int c = next[v];
    if (degenerate(a, v, c)) {
      remove(v);
      --count;
      // The corner at a has a new neighbour, so it is tried next.
      v = a;
      misses = 0;
      continue;
    }
    if (isEar(a, v, c)) {
      tris.push_back({a, v, c});
      remove(v);
      --count;
      v = c;
      misses = 0;
      continue;
    }
    v = c;
    // Only a full lap without a cut shows that no clean ear is left.
    if (++misses < count) continue;
    // No clean ear: cut the most convex corner.
    int best = v;
    double bestTurn = -1e300;
    int p = v;
    for (int i = 0; i < count; ++i, p = next[p]) {
      const double turn = orient(poly[prev[p]], poly[p], poly[next[p]]);
      if (turn > bestTurn) {
        bestTurn = turn;
        best = p;
      }
    }
    // When even the best corner does not turn left, it is removed without a triangle.
    if (bestTurn > 0) tris.push_back({prev[best], best, next[best]});
    v = next[best];
    remove(best);
    --count;
    misses = 0;
  }
  if (count == 3 && orient(poly[prev[v]], poly[v], poly[next[v]]) > 0) {
    tris.push_back({prev[v], v, next[v]});
  }
}

// Greedy merge of triangles sharing an edge into convex polygons of at most 8 vertices.
std::vector<std::vector<int>> mergeConvex(const std::vector<D2>& poly,
                                          const std::vector<std::array<int, 3>>& tris) {
  std::vector<std::vector<int>> polys;
  polys.reserve(tris.size());
  for (const auto& t : tris) polys.push_back({t[0], t[1], t[2]});
  // Absorbed polygons are marked, not erased, so the indices stored in owner stay valid.
  std::vector<bool> dead(polys.size(), false);
  auto key = [](int u, int w) {
    // Packs a directed edge into one number, with the start in the high half and the end in the
    // low half.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(u)) << 32) |
           static_cast<std::uint32_t>(w);
  };
  std::unordered_map<std::uint64_t, int> owner;
  owner.reserve(polys.size() * 3);
  for (std::size_t p = 0; p < polys.size(); ++p) {
    // The triangles are counter-clockwise, so two neighbours run along their shared edge in
    // opposite directions and each direction has its own owner.
    for (std::size_t e = 0; e < 3; ++e) owner[key(polys[p][e], polys[p][(e + 1) % 3])] = int(p);
  }
  auto convexAt = [&](const std::vector<int>& c, std::size_t i) {
    const std::size_t n = c.size();
    const D2 a = poly[c[(i + n - 1) % n]];
    const D2 b = poly[c[i]];
    const D2 d = poly[c[(i + 1) % n]];
    const double scale = std::sqrt(dist2(a, b) * dist2(b, d));
    // The small negative slack lets straight corners through despite rounding.
    return orient(a, b, d) >= -1e-12 * scale;
  };
  std::vector<int> merged;
  for (std::size_t p = 0; p < polys.size(); ++p) {
    if (dead[p]) continue;
    for (bool again = true; again;) {
      again = false;
      const std::vector<int>& P = polys[p];
      for (std::size_t e = 0; e < P.size(); ++e) {
        const int u = P[e];
        const int w = P[(e + 1) % P.size()];
        // Looks up the edge in the other direction; an edge of the outline has no such neighbour.
        const auto found = owner.find(key(w, u));
        if (found == owner.end()) continue;
        const int q = found->second;
        if (q == static_cast<int>(p) || dead[q]) continue;
        const std::vector<int>& Q = polys[q];
        // The two shared corners would be counted twice, hence the minus 2: two triangles make 3 +
        // 3 - 2 = 4 corners.
        if (P.size() + Q.size() - 2 > static_cast<std::size_t>(kMaxPieceVertices)) continue;
        const std::size_t jw =
            static_cast<std::size_t>(std::find(Q.begin(), Q.end(), w) - Q.begin());
        merged.clear();
        // Goes round P from w to u, then adds Q's corners after u. P = 0, 1, 2 and Q = 0, 2, 3
        // share the edge 2-0 and give 0, 1, 2, 3. Only the corners at w and u change their angle,
        // so only they are tested.
        for (std::size_t s = 1; s <= P.size(); ++s) merged.push_back(P[(e + s) % P.size()]);
        for (std::size_t s = 2; s < Q.size(); ++s) merged.push_back(Q[(jw + s) % Q.size()]);
        // w is first in merged, u is at P.size() - 1.
        if (!convexAt(merged, 0) || !convexAt(merged, P.size() - 1)) continue;
        // Q's outer edges now belong to p, so later lookups find the merged polygon and not the
        // dead one.
        for (std::size_t s = 0; s < Q.size(); ++s) {
          const int a = Q[s];
          const int b = Q[(s + 1) % Q.size()];
          if (a == w && b == u) continue;
          owner[key(a, b)] = static_cast<int>(p);
        }
        owner.erase(key(u, w));
        owner.erase(key(w, u));
        dead[q] = true;
        polys[p] = merged;
        again = true;
        // P refers to polys[p], which has just been replaced, so the edge scan must start over.
        break;
      }
    }
  }
  std::vector<std::vector<int>> out;
  for (std::size_t p = 0; p < polys.size(); ++p) {
    if (!dead[p]) out.push_back(std::move(polys[p]));
  }
  return out;
}

}  // namespace

std::vector<ConvexPiece> decomposeOutline(std::span<const Vec2> path) {
  std::vector<D2> pts;
  pts.reserve(path.size());
  for (Vec2 p : path) {
    if (!usable(p)) continue;
    const D2 d = toD2(p);
    // Compares only with the last kept point. Places the path comes back to later are welded in
    // simpleLoops.
    if (pts.empty() || dist2(d, pts.back()) >= kWeld2) pts.push_back(d);
  }
  while (pts.size() > 1 && dist2(pts.front(), pts.back()) < kWeld2) pts.pop_back();
  if (pts.size() > kMaxOutlinePoints) {
    // Rounded up so the thinned path fits the limit: one point too many already gives a stride of
    // 2 and keeps about half.
    const std::size_t stride = (pts.size() + kMaxOutlinePoints - 1) / kMaxOutlinePoints;
    std::vector<D2> thinned;
    for (std::size_t i = 0; i < pts.size(); i += stride) thinned.push_back(pts[i]);
    pts.swap(thinned);
  }
  std::vector<ConvexPiece> pieces;
  if (pts.size() < 3) return pieces;

  std::vector<std::array<int, 3>> tris;
  for (std::vector<D2>& loop : simpleLoops(std::move(pts))) {
    const double area = signedArea(loop);
    // Skips loops too small to yield a piece, and any whose area is NaN.
    if (!(std::fabs(area) >= kMinPieceArea)) continue;
    // earClip expects counter-clockwise loops. Since each loop is turned on its own, both halves
    // of a bow tie are filled.
    if (area < 0) std::reverse(loop.begin(), loop.end());
    tris.clear();
    earClip(loop, tris);
    for (const std::vector<int>& poly : mergeConvex(loop, tris)) {
      // Large enough, because mergeConvex never joins beyond this many corners.
      Vec2 corners[kMaxPieceVertices];
      for (std::size_t i = 0; i < poly.size(); ++i) {
        corners[i] = {static_cast<float>(loop[poly[i]].x), static_cast<float>(loop[poly[i]].y)};
      }
      if (auto piece = makeConvexPiece(std::span<const Vec2>(corners, poly.size()))) {
        pieces.push_back(*piece);
      }
    }
  }
  return pieces;
}

// An explicit stroke needs only an even count of at least four points and skips the shape test; if
// the count does not fit, the path is treated as an outline.
std::vector<ConvexPiece> decomposePath(std::span<const Vec2> path, PathForm form) {
  const bool stroke = form == PathForm::Stroke ? path.size() >= 4 && path.size() % 2 == 0
                                               : form == PathForm::Auto && isStrokeOutline(path);
  if (!stroke) return decomposeOutline(path);
  std::vector<ConvexPiece> pieces;
  for (std::size_t i = 0, n = strokeSegmentCount(path.size()); i < n; ++i) {
    // Segments without a valid quad are skipped, so a piece's index need not be its segment
    // number.
    if (auto quad = strokeQuad(path, i)) pieces.push_back(*quad);
  }
  return pieces;
}

std::vector<Vec2> cleanChain(std::span<const Vec2> points) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  for (Vec2 p : points) {
    if (!usable(p)) continue;
    // Looks only at the previous kept point, so a chain that returns to its start keeps both ends.
    if (out.empty() || dist2(toD2(p), toD2(out.back())) >= kWeld2) out.push_back(p);
  }
  return out;
}

// Joins neighbours greedily in the order given: each quad is tried only against the piece being
// grown, so quads must come in order along the stroke.
std::vector<ConvexPiece> mergeStrokeQuads(std::span<const ConvexPiece> quads) {
  std::vector<ConvexPiece> out;
  std::vector<Vec2> points;
  std::optional<ConvexPiece> current;
  // The sum of the joined quads' own areas, not the area of the hull, so the 1 % allowance does
  // not build up from join to join.
  float currentArea = 0.0f;
  for (const ConvexPiece& q : quads) {
    if (q.count < 3) continue;
    if (current) {
      points.assign(current->vertices().begin(), current->vertices().end());
      points.insert(points.end(), q.vertices().begin(), q.vertices().end());
      // Neighbouring quads share a rung and do not overlap, so their union is convex
      // when its hull adds no area; a gently curving stroke may fill the thin notch
      // on its inner side, up to 1 % of the piece.
      const float area = currentArea + q.area();
      // Areas 2 and 3 allow a hull of about 5.05. The join also fails when the hull has too many
      // corners for one piece; then the current piece is finished and q starts the next.
      if (auto joined = makeConvexPiece(points); joined && joined->area() <= area * 1.01f + 1e-7f) {
        current = joined;
        currentArea = area;
        continue;
      }
      out.push_back(*current);
    }
    current = q;
    currentArea = q.area();
  }
  if (current) out.push_back(*current);
  return out;
}

}  // namespace wick::physics
