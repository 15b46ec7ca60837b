// Pixels: the painter's shapes, strokes, letterbox and text on the software renderer,
// and off-screen screenshots of a scene.

#include "platform/render/painter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/render/front_end.h"

namespace wick {
namespace {

// Draws known shapes through a DrawList into a 400 by 400 off-screen Painter and compares single
// captured pixels with the expected colours. A fixture test fills the shared list, calls paint()
// to draw and capture it, then reads the Image through at() and near(). Samples are taken where
// one colour is expected to dominate, so edge smoothing does not decide the result. The last test
// leaves the fixture aside: it renders an Engine scene to a PNG with renderScreenshot() and loads
// the file back.
struct Pixel {
  int r, g, b, a;
};

// Rows follow each other without padding, so the index is y * w + x. The value is read byte by
// byte in memory order, which gives r, g, b, a on any byte order. Nothing checks the range: x and
// y must lie inside the image.
Pixel at(const Image& img, int x, int y) {
  const uint32_t v =
      img.rgba[static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)];
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  return {p[0], p[1], p[2], p[3]};
}

// Compares red, green and blue in 0..255 steps and ignores alpha. A channel of 0.5 becomes 127.5,
// rounds to 128, and with the default tolerance accepts 122 to 134.
bool near(Pixel p, Rgba c, int tolerance = 6) {
  auto ch = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
         std::abs(p.b - ch(c.b)) <= tolerance;
}

constexpr Rgba kBack{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba kRed{0.9f, 0.1f, 0.1f, 1.0f};
constexpr Rgba kBars{0.0f, 0.0f, 0.3f, 1.0f};

class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    painter = Painter::offscreen(400, 400, &error);
    // A fatal failure here keeps the test body from running, so paint() never dereferences a null
    // painter.
    ASSERT_TRUE(painter) << error;
    list.background = kBack;
  }
  // Paints whatever the list holds and does not clear it, so a test that paints twice has to clear
  // the list itself.
  Image paint(SDL_Rect viewport = {0, 0, 400, 400}) {
    painter->paint(list, viewport, kBars);
    return painter->capture();
  }
  std::unique_ptr<Painter> painter;
  DrawList list;
};

TEST_F(PainterTest, ConcavePolygonsKeepTheirNotchSmoothOrHard) {
  // An L: the upper right quarter of the square is outside.
  const std::array<Point, 6> l{
      {{50, 50}, {150, 50}, {150, 250}, {350, 250}, {350, 350}, {50, 350}}};
  for (Edges edges : {Edges::Smooth, Edges::MayBeHard}) {
    // Without this the smooth polygon would still lie under the second one and could hide a gap in
    // it.
    list.clear();
    list.polygon(l, kRed, edges);
    const Image img = paint();
    ASSERT_EQ(img.w, 400);
    EXPECT_TRUE(near(at(img, 100, 100), kRed));   // the upright arm
    EXPECT_TRUE(near(at(img, 300, 300), kRed));   // the foot
    EXPECT_TRUE(near(at(img, 300, 100), kBack));  // the notch stays empty
  }
}

TEST_F(PainterTest, FastEdgesStillDrawOutlinesAndLaterShapesStillBlend) {
  painter->setFastEdges(true);
  const std::array<Point, 5> loop{{{50, 50}, {350, 50}, {350, 350}, {50, 350}, {50, 50}}};
  // The width of 10 is centred on the path, so the top edge covers y 45 to 55.
  list.stroke(loop, 10.0f, 10.0f, kRed, kRed, false, Edges::MayBeHard);
  list.polygon(loop, {0.0f, 0.0f, 1.0f, 1.0f}, Edges::MayBeHard);  // opaque, drawn straight
  list.circle({200, 200}, 40, {1.0f, 0.0f, 0.0f, 0.5f});           // blended over it
  const Image img = paint();
  // The polygon starts at y 50, so at y 48 only the outline can give the red.
  EXPECT_TRUE(near(at(img, 200, 48), kRed));
  EXPECT_TRUE(near(at(img, 100, 100), {0.0f, 0.0f, 1.0f, 1.0f}));
  // Half red over opaque blue gives about 128, 0, 128. If blending stayed off after the opaque
  // polygon, this would be pure red.
  EXPECT_TRUE(near(at(img, 200, 200), {0.5f, 0.0f, 0.5f, 1.0f}, 10));
}

TEST_F(PainterTest, StrokeWidthRunsFromStartToEnd) {
  const std::array<Point, 3> line{{{40, 200}, {200, 200}, {360, 200}}};
  list.stroke(line, 2.0f, 40.0f, kRed, kRed);
  const Image img = paint();
  // At x 340 the stroke has run 300 of its 320 pixels, so an even growth gives 2 + 38 × 300 / 320,
  // about 37.6 wide or 18.8 to each side. At x 60 it is only about 2.2 to each side, so the same
  // offset of 15 misses it.
  EXPECT_TRUE(near(at(img, 340, 200 + 15), kRed));  // thick end: 20 pixels to each side
  EXPECT_TRUE(near(at(img, 60, 200 + 15), kBack));  // thin start
  EXPECT_TRUE(near(at(img, 60, 200), kRed, 60));
}

TEST_F(PainterTest, PictureSitsInItsViewportWithBarsAround) {
  list.rect({0, 0}, 20, 20, kRed);  // the picture's own top-left corner
  // The viewport covers x 100 to 300, which leaves a bar 100 pixels wide on each side.
  const Image img = paint({100, 0, 200, 400});
  EXPECT_TRUE(near(at(img, 50, 200), kBars));
  EXPECT_TRUE(near(at(img, 350, 200), kBars));
  EXPECT_TRUE(near(at(img, 200, 200), kBack));
  EXPECT_TRUE(near(at(img, 110, 10), kRed));
}

TEST_F(PainterTest, GlowAddsLightAndTextLeavesInk) {
  list.background = {0.2f, 0.2f, 0.2f, 1.0f};
  list.glow({100, 100}, 60, {1.0f, 0.7f, 0.3f, 1.0f}, 1.0f);
  list.text("Wick 12", {300, 300}, 40, {0, 0, 0, 1}, TextSide::Center, true);
  const Image img = paint();
  const Pixel centre = at(img, 100, 100);
  // The background's 0.2 is 51, so the glow has to add more than 100 to red at its centre.
  EXPECT_GT(centre.r, 51 + 100);
  EXPECT_GT(centre.r, centre.b);
  int inked = 0;
  for (int y = 280; y < 320; ++y) {
    // The background is 51, so a red value below 30 can only come from the black glyphs.
    for (int x = 220; x < 380; ++x) inked += at(img, x, y).r < 30 ? 1 : 0;
  }
  EXPECT_GT(inked, 100) << "the text drew no glyphs (is DejaVu Sans installed?)";
}

TEST(ScreenshotTest, WritesThePictureAtTheCameraScreenSize) {
  Engine engine;
  engine.log().setQuiet(true);
  engine.camera().screenWidth = 270.0f;
  engine.camera().screenHeight = 480.0f;
  GameObject& disc = engine.createObject("disc");
  auto& shape = disc.addComponent<ShapeRenderer>();
  shape.radius = 1.0f;
  shape.fill = {0.9f, 0.1f, 0.1f, 1.0f};
  // The process id keeps test processes running at the same time from writing the same file.
  const auto file =
      std::filesystem::temp_directory_path() / ("wick-shot-" + std::to_string(::getpid()) + ".png");
  std::string error;
  ASSERT_TRUE(renderScreenshot(engine, file, &error)) << error;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(file.string().c_str()),
                                                           SDL_FreeSurface);
  ASSERT_TRUE(raw) << IMG_GetError();
  // The loader picks a pixel format to suit the file. Converting to RGBA32 makes the byte offsets
  // below mean r, g, b, a.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> img(
      SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->w, 270);
  EXPECT_EQ(img->h, 480);
  const auto* px = static_cast<const uint8_t*>(img->pixels);
  // Rows are stepped by pitch, since a surface may pad them beyond w * 4 bytes.
  auto pixel = [&](int x, int y) { return px + y * img->pitch + x * 4; };
  EXPECT_GT(pixel(135, 240)[0], 200);  // the disc
  EXPECT_LT(pixel(135, 240)[1], 60);
  EXPECT_GT(pixel(10, 10)[1], 200);  // paper around it
  std::filesystem::remove(file);

  EXPECT_FALSE(renderScreenshot(engine, "/nonexistent-dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace wick
