// The off-screen canvas draws what it is asked to: concave polygons without spill, strokes of
// the right width and colour along their length, tiled textures, sprites, text, and PNGs that
// load back.

#include "platform/art/canvas.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace wick {
namespace {

// Each drawing test follows one path: draw on a Canvas, capture() it into an Image, then read
// pixels back through at(). The CanvasTest fixture gives every test its own 100 × 100 canvas
// cleared to opaque black, so a drawn pixel shows up as a nonzero colour channel. The outlines
// from polygonCases() serve twice: the triangulation test checks them as pure geometry, comparing
// triangleArea() with shoelace(), and the fill test checks them as pixels. Tests that reuse one
// canvas for several shapes clear it before each, because captures hold everything drawn since the
// last clear.
struct Rgba8 {
  int r, g, b, a;
};

// Pixels are stored row by row with no padding, so (5, 2) in a 100-wide image is element 205.
// Copying the four bytes in memory order gives r, g, b, a without depending on the machine's byte
// order. There is no bounds check: x and y must lie within the image.
Rgba8 at(const Image& img, int x, int y) {
  uint8_t b[4];
  std::memcpy(b, &img.rgba[size_t(y) * img.w + x], 4);
  return {b[0], b[1], b[2], b[3]};
}

// Sums the cross product of each edge; the modulo closes the outline from the last point to the
// first. Taking the absolute value at the end makes the winding irrelevant. The L in
// polygonCases() gives 30 × 80 + 50 × 30 = 3900.
double shoelace(const std::vector<Point>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point u = p[i], v = p[(i + 1) % p.size()];
    a += double(u.x) * v.y - double(v.x) * u.y;
  }
  return std::abs(a) * 0.5;
}

// Adds the unsigned area of each triangle, so overlaps and spill make the sum larger than the
// outline's area instead of cancelling. Indices must already be in range.
double triangleArea(const std::vector<Point>& p, const std::vector<int>& idx) {
  double a = 0;
  // Writing the bound as i + 2 < size avoids unsigned underflow on an empty list and ignores an
  // incomplete last triple.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Point u = p[size_t(idx[i])], v = p[size_t(idx[i + 1])], w = p[size_t(idx[i + 2])];
    a += std::abs((double(v.x) - u.x) * (double(w.y) - u.y) -
                  (double(w.x) - u.x) * (double(v.y) - u.y)) *
         0.5;
  }
  return a;
}

// Takes its argument by value, so the caller's outline keeps its order while the copy gets the
// opposite winding.
std::vector<Point> reversed(std::vector<Point> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

// Shapes on a 100 × 100 canvas, each with points that must be filled and points that must not.
struct PolygonCase {
  const char* name;
  std::vector<Point> outline;
  std::vector<Point> inside, outside;
};

std::vector<PolygonCase> polygonCases() {
  const std::vector<Point> ell = {{10, 10}, {40, 10}, {40, 60}, {90, 60}, {90, 90}, {10, 90}};
  const std::vector<Point> comb = {{10, 10}, {25, 10}, {25, 70}, {40, 70}, {40, 10}, {55, 10},
                                   {55, 70}, {70, 70}, {70, 10}, {90, 10}, {90, 90}, {10, 90}};
  std::vector<Point> star;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart alternate between radius 44 and 16. Subtracting a quarter turn
    // starts the star at its top, since y grows downward: corner 0 is (50, 8).
    const float a = float(i) * 3.14159265f / 5.f - 1.5707963f;
    const float r = i % 2 ? 16.f : 44.f;
    star.push_back({50 + std::cos(a) * r, 52 + std::sin(a) * r});
  }
  // Collinear and repeated points must not upset the triangulation.
  const std::vector<Point> untidy = {{10, 10}, {30, 10}, {30, 10}, {50, 10}, {90, 10}, {90, 50},
                                     {50, 50}, {50, 90}, {10, 90}, {10, 50}, {10, 10}};
  // Several of the outside points sit in notches, where filling the convex hull would paint. In
  // the comb, (32, 40) lies between the tooth that ends at x = 25 and the one that starts at x =
  // 40.
  return {
      {"L, clockwise on screen",
       ell,
       {{20, 20}, {20, 80}, {80, 75}},
       {{70, 30}, {60, 45}, {95, 95}}},
      {"L, other winding", reversed(ell), {{20, 20}, {80, 75}}, {{70, 30}, {60, 45}}},
      {"comb", comb, {{17, 40}, {47, 40}, {80, 40}, {50, 80}}, {{32, 40}, {62, 40}, {32, 15}}},
      {"star", star, {{50, 52}, {50, 14}}, {{22, 20}, {78, 20}, {50, 95}}},
      {"untidy", untidy, {{20, 20}, {80, 30}, {30, 80}}, {{70, 70}, {60, 60}}},
  };
}

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = Canvas::offscreen(100, 100, sprites());
    // A fatal failure in SetUp makes the test framework skip the test body, so tests can use
    // canvas without checking it again.
    ASSERT_NE(canvas, nullptr);
    canvas->clear(kBackground);
  }
  // One registry for every test: sprites paint once.
  static std::shared_ptr<SpriteRegistry> sprites() {
    static std::shared_ptr<SpriteRegistry> shared = std::make_shared<SpriteRegistry>();
    return shared;
  }
  // The match is exact and ignores alpha: a single level of colour bleeding into a pixel makes it
  // count as painted.
  static bool isBackground(Rgba8 p) { return p.r == 0 && p.g == 0 && p.b == 0; }
  static constexpr Color kBackground{0, 0, 0, 1};
  std::unique_ptr<Canvas> canvas;
};

// ---- Polygons ----

TEST(TriangulateTest, TrianglesCoverExactlyThePolygonArea) {
  for (const PolygonCase& c : polygonCases()) {
    SCOPED_TRACE(c.name);
    std::vector<int> idx;
    EXPECT_TRUE(triangulate(c.outline, idx));
    ASSERT_EQ(idx.size() % 3, 0u);
    // This has to be fatal and come before the area check, because triangleArea() uses these
    // values directly as subscripts.
    for (int i : idx) ASSERT_TRUE(i >= 0 && size_t(i) < c.outline.size());
    EXPECT_NEAR(triangleArea(c.outline, idx), shoelace(c.outline), 1e-3 * shoelace(c.outline));
  }
}

TEST(TriangulateTest, DegenerateAndSelfCrossingOutlinesNeverCrash) {
  const std::vector<std::vector<Point>> bad = {
      {},
      {{1, 1}},
      {{1, 1}, {5, 5}},
      {{0, 0}, {10, 0}, {20, 0}},            // collinear
      {{3, 3}, {3, 3}, {3, 3}, {3, 3}},      // one point repeated
      {{0, 0}, {10, 10}, {10, 0}, {0, 10}},  // bow tie
  };
  for (const auto& p : bad) {
    std::vector<int> idx;
    // The result is deliberately not checked. For such outlines the test asks only for valid
    // indices and a bounded area.
    triangulate(p, idx);
    for (int i : idx) EXPECT_TRUE(i >= 0 && size_t(i) < p.size());
    // A triangle inside the bow tie's 10 × 10 box covers at most 50, so reaching 200 would take at
    // least four of them.
    EXPECT_LT(triangleArea(p, idx), 200.0);
  }
}

TEST_F(CanvasTest, ConcavePolygonsFillInsideAndLeaveNotchesEmpty) {
  for (const PolygonCase& c : polygonCases()) {
    SCOPED_TRACE(c.name);
    // The cases share one canvas; without this, the previous shape's red would show in the next
    // one's notches.
    canvas->clear(kBackground);
    canvas->fillPolygon(c.outline, {1, 0, 0, 1});
    const Image img = canvas->capture();
    ASSERT_EQ(img.w, 100);
    for (Point p : c.inside) {
      const Rgba8 px = at(img, int(p.x), int(p.y));
      EXPECT_EQ(px.r, 255) << "inside at " << p.x << "," << p.y;
      EXPECT_EQ(px.g, 0);
    }
    for (Point p : c.outside)
      EXPECT_TRUE(isBackground(at(img, int(p.x), int(p.y)))) << p.x << "," << p.y;
    // The painted amount matches the outline's area: no spill over notches, no holes.
    double painted = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) painted += at(img, x, y).r / 255.0;
    // Partly covered edge pixels add their fraction, so the sum approximates the area. The slack
    // is 3 percent plus 10 pixels, which is 127 for the L's 3900.
    EXPECT_NEAR(painted, shoelace(c.outline), 0.03 * shoelace(c.outline) + 10);
  }
}

TEST_F(CanvasTest, PolygonEdgesAreSmoothedOnlyWhenFeatherIsOn) {
  const std::vector<Point> tilted = {{20, 10}, {80, 30}, {60, 90}, {10, 70}};
  // Counts pixels strictly between black and white. With white on black these can only come from
  // partly covered edges, and the outline has no upright or level side that could line up with the
  // pixel grid.
  auto partial = [&](float feather) {
    canvas->setFeather(feather);
    canvas->clear(kBackground);
    canvas->fillPolygon(tilted, {1, 1, 1, 1});
    const Image img = canvas->capture();
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) n += at(img, x, y).r > 0 && at(img, x, y).r < 255;
    return n;
  };
  // The outline is about 241 pixels long, so this asks for less than one soft pixel per two pixels
  // of edge.
  EXPECT_GT(partial(1.0f), 100);
  EXPECT_EQ(partial(0.0f), 0);
}

// ---- Strokes ----

TEST_F(CanvasTest, StrokeCoversItsWidthWithRoundCapsAndNothingBeyond) {
  const std::vector<Point> zigzag = {{10, 50}, {30, 30}, {50, 50}, {70, 30}, {90, 50}};
  canvas->polyline(zigzag, 10, 10, {1, 1, 1, 1}, {1, 1, 1, 1}, true);
  const Image img = canvas->capture();
  // On the line, at the corners and midway along segments.
  for (Point p : std::vector<Point>{{20, 40}, {30, 30}, {50, 50}, {60, 40}, {90, 50}})
    EXPECT_EQ(at(img, int(p.x), int(p.y)).r, 255) << p.x << "," << p.y;
  // Three pixels off the centre line is inside a 10-pixel stroke.
  EXPECT_EQ(at(img, 20 + 2, 40 + 2).r, 255);
  // Round caps reach past the end points; far off the line stays empty.
  EXPECT_EQ(at(img, 7, 50).r, 255);
  // With a radius of 5 the caps end at x = 5 and x = 95, so 7 and 93 are lit while 3 and 97,
  // probed below, stay empty.
  EXPECT_EQ(at(img, 93, 50).r, 255);
  for (Point p : std::vector<Point>{{20, 55}, {50, 30}, {30, 45}, {50, 62}, {3, 50}, {97, 50}})
    EXPECT_TRUE(isBackground(at(img, int(p.x), int(p.y)))) << p.x << "," << p.y;
}

TEST_F(CanvasTest, StrokeWidthAndColourRunFromStartToEnd) {
  const std::vector<Point> line = {{10, 50}, {30, 50}, {50, 50}, {70, 50}, {90, 50}};
  // Width grows by 20 over 80 pixels. At x = 15 it is about 5.3, so 5 pixels off the line is
  // already empty; at x = 85 it is about 22.8, so 9 pixels off is still covered.
  canvas->polyline(line, 4, 24, {1, 0, 0, 1}, {0, 0, 1, 1}, true);
  const Image img = canvas->capture();
  // Near the start it is thin and red, near the end wide and blue.
  EXPECT_TRUE(isBackground(at(img, 15, 50 + 5)));
  EXPECT_GT(at(img, 85, 50 + 9).b, 200);
  const Rgba8 start = at(img, 12, 50), end = at(img, 88, 50);
  EXPECT_GT(start.r, 200);
  EXPECT_LT(start.b, 60);
  EXPECT_GT(end.b, 200);
  EXPECT_LT(end.r, 60);
}

TEST_F(CanvasTest, TranslucentCurveIsBlendedOnceAlongItsLength) {
  // A gentle arc of many short segments: joins must not stack up into darker beads.
  std::vector<Point> arc;
  for (int i = 0; i <= 60; ++i) {
    // The sweep of 2.4 radians at radius 38 is about 91 pixels long, so each of the 60 segments is
    // about 1.5 pixels long, far shorter than the stroke is wide. Neighbouring pieces therefore
    // overlap heavily unless the geometry prevents it.
    const float a = 3.5f + float(i) / 60.f * 2.4f;
    arc.push_back({50 + std::cos(a) * 38, 80 + std::sin(a) * 38});
  }
  canvas->polyline(arc, 8, 8, {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, true);
  const Image img = canvas->capture();
  int maxValue = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) maxValue = std::max(maxValue, at(img, x, y).r);
  // Half-transparent white over black gives about 128 when blended once and about 191 when blended
  // twice. The maximum is used so that one bead anywhere is enough to fail, and the lower bound
  // catches a stroke that is missing or too faint.
  EXPECT_GE(maxValue, 120);
  EXPECT_LE(maxValue, 135) << "overlapping geometry blended twice";
}

TEST_F(CanvasTest, SinglePointStrokeIsADotAndSharpTurnsStayFilled) {
  const std::vector<Point> dot = {{25, 25}};
  // A single point has no direction to build a segment from. The dot's radius is 6, so 4 pixels to
  // the right is filled and 8 is empty.
  canvas->polyline(dot, 12, 12, {1, 1, 1, 1}, {1, 1, 1, 1}, true);
  // A hairpin: the outer side of the turn gets a round join.
  const std::vector<Point> hairpin = {{50, 90}, {70, 40}, {90, 90}};
  canvas->polyline(hairpin, 8, 8, {1, 1, 1, 1}, {1, 1, 1, 1}, true);
  const Image img = canvas->capture();
  EXPECT_EQ(at(img, 25, 25).r, 255);
  EXPECT_EQ(at(img, 29, 25).r, 255);
  EXPECT_TRUE(isBackground(at(img, 33, 25)));
  // The tip is at y = 40 and the half width is 4, so a round join reaches y = 36. An unlimited
  // mitre would run up to about y = 29, which the empty probe at y = 30 guards against.
  EXPECT_EQ(at(img, 70, 37).r, 255) << "round join above the hairpin's tip";
  EXPECT_TRUE(isBackground(at(img, 70, 30)));
}

// ---- Pictures ----

TEST_F(CanvasTest, SpritesDrawScaledAndUnknownNamesDrawNothing) {
  canvas->drawSprite("Badge", {50, 50}, {60, 60});
  // The probe at (15, 15) lies inside the 30-pixel square around this position but outside the
  // badge's 60-pixel square, so it would reveal a placeholder drawn for the unknown name.
  canvas->drawSprite("NoSuchSprite", {20, 20}, {30, 30});
  const Image img = canvas->capture();
  const Rgba8 centre = at(img, 50, 52);
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 100);
  EXPECT_TRUE(isBackground(at(img, 3, 3)));
  EXPECT_TRUE(isBackground(at(img, 15, 15)));
}

TEST_F(CanvasTest, GlowAddsLightThatFadesOutward) {
  canvas->glow({50, 50}, 40, {1, 0.6f, 0.2f, 1}, 1.0f);
  const Image img = canvas->capture();
  // Samples at 0, 20 and 39 pixels from the centre, the last just inside the radius of 40.
  const int centre = at(img, 50, 50).r, mid = at(img, 70, 50).r, edge = at(img, 89, 50).r;
  EXPECT_GT(centre, 200);
  EXPECT_GT(centre, mid);
  EXPECT_GT(mid, edge);
  EXPECT_TRUE(isBackground(at(img, 5, 5)));
}

TEST_F(CanvasTest, TexturedPolygonTilesAcrossCellsAndStaysInside) {
  // A pentagon crossing several 128-pixel tiles of the opaque cardboard texture.
  auto wide = Canvas::offscreen(300, 120, sprites());
  ASSERT_NE(wide, nullptr);
  wide->clear(kBackground);
  const std::vector<Point> shape = {{5, 5}, {295, 5}, {295, 80}, {150, 115}, {5, 80}};
  // With the tile origin at x = -20, tile lines fall at x = 108 and x = 236, so the shape spans
  // three columns.
  wide->fillPolygonTextured(shape, "Solid", {-20, 0}, 128, {1, 1, 1, 1});
  const Image img = wide->capture();
  // This point and the next are inside the pentagon's bounding box but below its slanted lower
  // edges, so painting whole tiles uncut would show here.
  EXPECT_TRUE(isBackground(at(img, 8, 112)));
  EXPECT_TRUE(isBackground(at(img, 292, 112)));
  EXPECT_TRUE(isBackground(at(img, 2, 2)));
  // Same place within a tile, one tile apart: the same texture, so nearly the same colour.
  double diff = 0;
  int filled = 0, samples = 0;
  for (int y = 8; y < 78; y += 3) {
    // x stops at 158, so its partner at x + 128 is at most 286 and still inside the right edge at
    // 295.
    for (int x = 8; x < 160; x += 3) {
      const Rgba8 a = at(img, x, y), b = at(img, x + 128, y);
      diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      // The cleared background is opaque too, so alpha alone would not reveal a hole; the colour
      // must also differ from black.
      filled += a.a == 255 && !isBackground(a);
      ++samples;
    }
  }
  EXPECT_EQ(filled, samples) << "holes where tiles meet";
  EXPECT_LT(diff / samples, 8.0);
}

TEST_F(CanvasTest, TexturedRotatedPlanksPaintNothingBesideThem) {
  // Thin planks at the slants levels use, across a grid of small tiles: the cuts along the
  // tile lines give triangles with upright corners, and no pixel may be painted more than
  // a pixel away from the plank.
  auto wide = Canvas::offscreen(720, 320, sprites());
  ASSERT_NE(wide, nullptr);
  for (float degrees : {-12.0f, 20.0f, -55.0f, 10.0f, 33.0f, 8.0f, -25.0f}) {
    for (float shift : {0.0f, 7.3f, 19.1f}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, shifted " << shift);
      // Leftovers from the previous slant would otherwise be counted as stray pixels.
      wide->clear(kBackground);
      const float a = degrees * 3.14159265f / 180.0f;
      // The plank and the texture origin both use c, so a shift leaves the cuts where they are on
      // the plank but changes how edges and cuts fall on the pixel grid.
      const Point c{360.0f + shift, 160.0f - shift * 0.5f};
      // Two perpendicular unit vectors form the plank's own axes. The minus sign makes positive
      // angles rise to the right, as screen y points down.
      const Point along{std::cos(a), -std::sin(a)}, across{std::sin(a), std::cos(a)};
      // At -55 degrees the plank is taller than the canvas, so its ends run off the picture and
      // clipping is exercised as well.
      const float half = 317.0f, thick = 13.5f;
      std::vector<Point> plank;
      for (auto [u, v] :
           {std::pair{-half, -thick}, {half, -thick}, {half, thick}, {-half, thick}}) {
        plank.push_back({c.x + along.x * u + across.x * v, c.y + along.y * u + across.y * v});
      }
      wide->fillPolygonTextured(plank, "Solid", c, 230, {1, 1, 1, 0.38f});
      const Image img = wide->capture();
      int stray = 0;
      for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
          const float dx = float(x) + 0.5f - c.x, dy = float(y) + 0.5f - c.y;
          // Because the axes are perpendicular and of unit length, two dot products undo the
          // mapping used to build the corners. The half-pixel offset above measures from pixel
          // centres.
          const float u = dx * along.x + dy * along.y, v = dx * across.x + dy * across.y;
          // The 1.5-pixel margin leaves room for soft edges: across the plank, a centre counts as
          // stray beyond 15 pixels from its axis.
          const bool near = std::abs(u) <= half + 1.5f && std::abs(v) <= thick + 1.5f;
          if (!near && !isBackground(at(img, x, y))) ++stray;
        }
      }
      EXPECT_EQ(stray, 0);
    }
  }
}

// ---- Text ----

TEST_F(CanvasTest, TextDrawsAroundItsAnchor) {
  const Size size = canvas->measureText("Wick", 24);
  // A missing font measures as zero width, so this stops the test before an empty box is used to
  // judge pixels.
  ASSERT_GT(size.w, 20);
  ASSERT_GT(size.h, 10);
  canvas->drawText("Wick", {50, 50}, 24, {1, 1, 1, 1}, TextAnchor::Center);
  canvas->drawText("ok", {0, 0}, 14, {1, 1, 1, 1}, TextAnchor::TopLeft, true);
  const Image img = canvas->capture();
  int inBox = 0, outside = 0, corner = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (isBackground(at(img, x, y))) continue;
      const bool nearCentre =
          std::abs(x - 50) <= size.w / 2 + 1 && std::abs(y - 50) <= size.h / 2 + 1;
      const bool topLeft = x < 30 && y < 20;
      inBox += nearCentre;
      corner += topLeft;
      // Each lit pixel must belong to the measured box, widened by one pixel, or to the corner
      // region. This ties measureText() to what drawText() really paints.
      outside += !nearCentre && !topLeft;
    }
  }
  EXPECT_GT(inBox, 40);
  EXPECT_GT(corner, 10);
  EXPECT_EQ(outside, 0);
}

TEST_F(CanvasTest, MissingFontSkipsTextWithoutCrashing) {
  canvas->setFontFiles("/nonexistent/NoSuchFont.ttf", "/nonexistent/NoSuchFont-Bold.ttf");
  canvas->drawText("hello", {50, 50}, 20, {1, 1, 1, 1});
  canvas->drawText("again", {50, 70}, 20, {1, 1, 1, 1}, TextAnchor::Center, true);
  EXPECT_EQ(canvas->measureText("hello", 20).w, 0);
  const Image img = canvas->capture();
  // The mask drops the alpha byte on a little-endian machine, since the clear left alpha opaque
  // and only colour would betray drawn text.
  for (uint32_t px : img.rgba) ASSERT_EQ(px & 0x00ffffffu, 0u);
}

// ---- Output ----

TEST_F(CanvasTest, SavedPngLoadsBackWithSizeAndColours) {
  auto wide = Canvas::offscreen(64, 48, sprites());
  ASSERT_NE(wide, nullptr);
  wide->clear({0, 0, 1, 1});
  wide->fillRect({0, 0, 32, 48}, {1, 0, 0, 1});
  const std::string path =
      (std::filesystem::temp_directory_path() / "wick_art_canvas_test.png").string();
  ASSERT_TRUE(wide->savePng(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 64);
  EXPECT_EQ(loaded->h, 48);
  // The loader may return another pixel layout. RGBA32 fixes the byte order, so byte 0 is red and
  // byte 2 is blue below.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  // Rows are stepped by pitch, in bytes, because a surface may pad them. The samples at x = 5 and
  // x = 50 lie on either side of the colour change at x = 32, so swapped channels would fail.
  const uint8_t* left = static_cast<const uint8_t*>(rgba->pixels) + 10 * rgba->pitch + 5 * 4;
  const uint8_t* right = static_cast<const uint8_t*>(rgba->pixels) + 10 * rgba->pitch + 50 * 4;
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[2], 0);
  EXPECT_EQ(right[0], 0);
  EXPECT_EQ(right[2], 255);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  std::filesystem::remove(path);
  EXPECT_FALSE(wide->savePng("/nonexistent-dir/for/sure/out.png"));
}

TEST_F(CanvasTest, ViewportOffsetsDrawingAndCaptureSeesTheWholeOutput) {
  canvas->setViewport({20, 30, 60, 40});
  canvas->fillRect({0, 0, 10, 10}, {0, 1, 0, 1});
  const Image img = canvas->capture();
  EXPECT_EQ(img.w, 100);
  EXPECT_EQ(img.h, 100);
  // The rectangle's own (0, 0) lands at (20, 30), so (25, 35) is its middle. After the reset, the
  // same call has to light (5, 5) instead.
  EXPECT_EQ(at(img, 25, 35).g, 255);
  EXPECT_TRUE(isBackground(at(img, 5, 5)));
  EXPECT_EQ(canvas->outputSize().x, 100);
  canvas->resetViewport();
  canvas->fillRect({0, 0, 10, 10}, {0, 1, 0, 1});
  EXPECT_EQ(at(canvas->capture(), 5, 5).g, 255);
}

TEST(CanvasFactoryTest, WindowCanvasFallsBackToSoftwareWithoutAcceleration) {
  // Under the dummy video driver only the software renderer exists.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("art test", 0, 0, 90, 160, SDL_WINDOW_HIDDEN);
  if (!window) {
    // The skip macro returns at once, so the successful init must be balanced before it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no window: " << SDL_GetError();
  }
  {
    // The enclosing block destroys the canvas before the window it draws to.
    auto canvas = Canvas::forWindow(window, true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->outputSize().x, 90);
    EXPECT_EQ(canvas->outputSize().y, 160);
    canvas->setViewport({0, 20, 90, 120});
    canvas->clear({0.2f, 0.2f, 0.2f, 1});
    canvas->fillCircle({45, 60}, 30, {1, 0.5f, 0.1f, 1});
    canvas->drawText("12", {45, 60}, 20, {1, 1, 1, 1});
    // Capture has to come before present(), since SDL leaves the back buffer's contents undefined
    // after presenting.
    const Image shot = canvas->capture();
    EXPECT_EQ(shot.w, 90);
    // The viewport moves the centre from y = 60 to 80. Both the orange circle and the white digits
    // have full red, so the check holds whichever covers this pixel.
    EXPECT_EQ(at(shot, 45, 80).r, 255) << "circle drawn inside the viewport";
    canvas->present();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Failure is reported as a null pointer, which callers must test for. Zero and negative sizes are
// tried on different axes.
TEST(CanvasFactoryTest, BadSizesAndMissingWindowGiveNull) {
  EXPECT_EQ(Canvas::offscreen(0, 10), nullptr);
  EXPECT_EQ(Canvas::offscreen(10, -1), nullptr);
  EXPECT_EQ(Canvas::forWindow(nullptr, true), nullptr);
}

}  // namespace
}  // namespace wick
