// Every registered sprite paints at its size, shows something, keeps transparency where
// it sits on other art, and is the same on every run. Also writes a contact sheet of all
// sprites for a person to look at.

#include "platform/art/sprites.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/art/canvas.h"

namespace wick {
namespace {

// Each pixel is a 32-bit value whose bytes are copied out in memory order, with byte 3 read as
// alpha. `statsOf` boils a picture down to counts that the size-and-content test judges, while the
// later tests compare whole pixel arrays or neighbouring pixels directly. The `SpriteTest` cases
// share one registry and only look things up in it. The determinism and contact sheet tests build
// registries of their own, because they need separate paintings or a canvas that holds the
// registry.
struct PixelStats {
  size_t transparent = 0;  // alpha below 8
  size_t opaque = 0;       // alpha above 247
  size_t visible = 0;      // alpha above 24
  int distinctColours = 0;
};

// The counters overlap and do not add up to the pixel count: alpha 250 counts as both opaque and
// visible, while alpha 8 to 24 counts in none of them.
PixelStats statsOf(const Image& img) {
  PixelStats s;
  std::set<uint32_t> colours;
  for (uint32_t px : img.rgba) {
    uint8_t b[4];
    std::memcpy(b, &px, 4);
    if (b[3] < 8) ++s.transparent;
    if (b[3] > 247) ++s.opaque;
    if (b[3] > 24) {
      ++s.visible;
      // Keeping the high four bits of each byte merges near-equal shades: 0x12 and 0x1f both
      // become 0x10, but 0x20 stays apart. The set stops growing at 64, so `distinctColours`
      // saturates there.
      if (colours.size() < 64) colours.insert(px & 0xf0f0f0f0u);  // shades, alpha included
    }
  }
  s.distinctColours = int(colours.size());
  return s;
}

// Sprites that fill their whole rectangle; everything else must have a see-through surround.
bool fillsItsRectangle(std::string_view name) {
  // The prefix takes in the whole BGSkin family and the other names must match exactly. A new
  // sprite without clear pixels has to be added here, or the size test will demand a transparent
  // surround from it.
  return name.starts_with("BGSkin") || name == "Solid" || name == "Glass" || name == "Machine";
}

class SpriteTest : public ::testing::Test {
 protected:
  // One registry for the suite: painting everything once is the slow part.
  static void SetUpTestSuite() { registry_ = std::make_unique<SpriteRegistry>(); }
  // Image pointers obtained from `find` must not be kept past this point, since the registry is
  // destroyed with the suite.
  static void TearDownTestSuite() { registry_.reset(); }
  static std::unique_ptr<SpriteRegistry> registry_;
};
// Stays null until `SetUpTestSuite` runs, so nothing may use it during static initialisation.
std::unique_ptr<SpriteRegistry> SpriteTest::registry_;

TEST_F(SpriteTest, EveryRegisteredSpritePaintsAtItsSizeAndShowsSomething) {
  const auto table = spriteTable();
  // With an empty table the loop below would pass without checking a single sprite.
  ASSERT_FALSE(table.empty());
  for (const SpriteEntry& e : table) {
    SCOPED_TRACE(std::string(e.name));
    const Image* img = registry_->find(std::string(e.name));
    ASSERT_NE(img, nullptr);
    // Table sizes are scaled by the resolution and rounded to the nearest pixel, halves away from
    // zero: a height of 747 at resolution 0.5 is 373.5 and must come out as 374.
    EXPECT_EQ(img->w, int(std::lround(float(e.w) * e.resolution)));
    EXPECT_EQ(img->h, int(std::lround(float(e.h) * e.resolution)));
    // Fatal because the pixel reads below, `rgba[0]` among them, rely on the buffer holding
    // exactly one value per pixel.
    ASSERT_EQ(img->rgba.size(), size_t(img->w) * size_t(img->h));
    const PixelStats s = statsOf(*img);
    const size_t n = img->rgba.size();
    // Something covers at least a twentieth of the picture, in more than a couple of shades.
    EXPECT_GT(s.visible, n / 20);
    EXPECT_GE(s.distinctColours, 3);
    if (fillsItsRectangle(e.name)) {
      EXPECT_EQ(s.transparent, 0u);
    } else {
      // The division is whole-number: a 256 x 256 picture has 65536 pixels, so more than 655 of
      // them must be clear.
      EXPECT_GT(s.transparent, n / 100) << "sprite drawn over other art needs a clear surround";
      // Corners are outside every shape.
      uint8_t corner[4];
      std::memcpy(corner, &img->rgba[0], 4);
      EXPECT_LT(corner[3], 8);
    }
  }
}

TEST_F(SpriteTest, NamesTheGameUsesAreRegisteredAndUnknownNamesAreNull) {
  const char* required[] = {"Breaker_UI",
                            "TimerBomb_UI",
                            "Pencil_UI",
                            "Breaker_UI_deselected",
                            "TimerBomb_UI_deselected",
                            "Pencil_UI_deselected",
                            "Switch_In",
                            "Switch_Out",
                            "BronzeMedal",
                            "SilverMedal",
                            "Trophy 1",
                            "Papyrus_BackGround02",
                            "Papyrus_BackGround03",
                            "Papyrus_BackGround04",
                            "Slate",
                            "Marble_PrizePanel",
                            "BombSmile",
                            "TreasureBox UI",
                            "TreasureBoxOpen UI",
                            "BGSkin01",
                            "BGSkin02",
                            "BGSkin03",
                            "BGSkin04",
                            "Window",
                            "MenuBG",
                            "TimerBomb_Skin01",
                            "TimerBomb_Skin02",
                            "TimerBomb_Skin03",
                            "FireBall_0",
                            "FireBall_1",
                            "FireBall_2",
                            "FireBall_3",
                            "FireBall_4",
                            "FireBall_5",
                            "Candle",
                            "CandleFlame_0",
                            "CandleFlame_1",
                            "CandleFlame_2",
                            "CandleFlame_3",
                            "Glass",
                            "Solid",
                            "Machine",
                            "WhiteFlash",
                            "ImpactBurst",
                            "Hinge",
                            "Padlock",
                            "Badge",
                            "Arrow_Left",
                            "Arrow_Right",
                            "Button",
                            "Panel",
                            "Star",
                            "Gear",
                            "Pointer_Hand"};
  // A non-fatal check, so one run lists every missing name.
  for (const char* name : required) EXPECT_NE(registry_->entry(name), nullptr) << name;
  const auto names = registry_->names();
  // The set drops repeats, so a single duplicate makes it one smaller than the list.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
      << "a name is registered twice";
  EXPECT_EQ(registry_->find("NoSuchSprite"), nullptr);
  // Asked a second time to show that a failed lookup does not change the answer to the next one.
  EXPECT_EQ(registry_->find("NoSuchSprite"), nullptr);
}

TEST_F(SpriteTest, SizesAndAspectsMatchWhatTheDrawersExpect) {
  struct Case {
    const char* name;
    int w, h;
  };
  const Case cases[] = {{"BronzeMedal", 420, 747},
                        {"SilverMedal", 420, 747},
                        {"Trophy 1", 700, 700},
                        {"Papyrus_BackGround03", 800, 800},
                        {"Slate", 650, 924},
                        {"Marble_PrizePanel", 512, 512},
                        {"BombSmile", 512, 512},
                        {"BGSkin01", 540, 960},
                        {"TimerBomb_Skin02", 256, 256},
                        {"FireBall_3", 256, 256},
                        {"Candle", 128, 256},
                        {"Pencil_UI", 256, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteEntry* e = registry_->entry(c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->w, c.w);
    EXPECT_EQ(e->h, c.h);
    const Image* img = registry_->find(c.name);
    ASSERT_NE(img, nullptr);
    // Only the ratio is compared, since the resolution scales the pixels and rounding shifts them
    // slightly: 420 x 747 is 0.5622, and at half size 210 x 374 is 0.5615, well inside the
    // tolerance.
    EXPECT_NEAR(float(img->w) / float(img->h), float(c.w) / float(c.h), 0.01f);
  }
}

TEST_F(SpriteTest, AnimationFramesDifferAndSelectedIconsDifferFromDeselected) {
  const std::pair<const char*, const char*> differ[] = {{"FireBall_0", "FireBall_1"},
                                                        {"FireBall_2", "FireBall_5"},
                                                        {"CandleFlame_0", "CandleFlame_2"},
                                                        {"Pencil_UI", "Pencil_UI_deselected"},
                                                        {"Switch_In", "Switch_Out"},
                                                        {"TimerBomb_Skin01", "TimerBomb_Skin03"},
                                                        {"TreasureBox UI", "TreasureBoxOpen UI"},
                                                        {"BGSkin02", "BGSkin04"}};
  for (auto [a, b] : differ) {
    const Image* ia = registry_->find(a);
    const Image* ib = registry_->find(b);
    ASSERT_TRUE(ia && ib);
    // Compares the whole pixel arrays, so one differing pixel is enough to pass.
    EXPECT_NE(ia->rgba, ib->rgba) << a << " vs " << b;
  }
  // Deselected icons are quieter: less saturated on average.
  auto saturation = [](const Image& img) {
    double sum = 0;
    size_t n = 0;
    for (uint32_t px : img.rgba) {
      uint8_t b[4];
      std::memcpy(b, &px, 4);
      // Skips the see-through surround, which would otherwise pull the average down according to
      // how much of the picture the icon fills.
      if (b[3] < 128) continue;
      // The spread between the strongest and weakest colour channel, alpha left out: (200, 120,
      // 40) gives 160 and any pure grey gives 0.
      sum += std::max({b[0], b[1], b[2]}) - std::min({b[0], b[1], b[2]});
      ++n;
    }
    // A picture with no pixel of alpha 128 or more yields 0 instead of a division by zero.
    return n ? sum / double(n) : 0.0;
  };
  for (const char* tool : {"Breaker_UI", "TimerBomb_UI", "Pencil_UI"}) {
    const Image* on = registry_->find(tool);
    const Image* off = registry_->find(std::string(tool) + "_deselected");
    ASSERT_TRUE(on && off);
    EXPECT_GT(saturation(*on), saturation(*off) * 2) << tool;
  }
}

TEST_F(SpriteTest, TexturesTileWithoutSeams) {
  for (const char* name : {"Glass", "Solid", "Machine"}) {
    const Image* img = registry_->find(name);
    ASSERT_NE(img, nullptr);
    // The step across the wrap (last column to first) is no bigger than steps inside.
    auto channelStep = [&](int x0, int y0, int x1, int y1) {
      int worst = 0;
      uint8_t a[4], b[4];
      std::memcpy(a, &img->rgba[size_t(y0) * img->w + x0], 4);
      std::memcpy(b, &img->rgba[size_t(y1) * img->w + x1], 4);
      // The largest difference in any one channel counts, alpha included: (10, 20, 30, 255) to
      // (14, 12, 30, 255) is a step of 8.
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
      return worst;
    };
    double wrap = 0, inner = 0;
    for (int y = 0; y < img->h; ++y) {
      wrap += channelStep(img->w - 1, y, 0, y);
      // The two middle columns serve as the yardstick for an ordinary step, measured over the same
      // rows as the wrap so that both sums have equally many terms.
      inner += channelStep(img->w / 2 - 1, y, img->w / 2, y);
    }
    for (int x = 0; x < img->w; ++x) {
      wrap += channelStep(x, img->h - 1, x, 0);
      inner += channelStep(x, img->h / 2 - 1, x, img->h / 2);
    }
    // The fixed 200 leaves room for nearly flat textures, where `inner` is close to 0. With 256 x
    // 256 pixels and inner steps averaging 5, `inner` is 2560 and the wrap must stay below 4296.
    EXPECT_LT(wrap, inner * 1.6 + 200) << name;
  }
}

TEST(SpriteRegistryTest, PaintingIsDeterministicAcrossRegistries) {
  // Two separate registries, because asking one registry twice could just return the same picture.
  SpriteRegistry a, b;
  for (const char* name : {"BGSkin03", "FireBall_4", "TimerBomb_Skin02", "Solid"}) {
    const Image* ia = a.find(name);
    const Image* ib = b.find(name);
    ASSERT_TRUE(ia && ib);
    EXPECT_EQ(ia->rgba, ib->rgba) << name;
  }
}

// Lays every sprite out on one sheet over a checked backdrop (so transparency shows) and saves
// it for a person to look at; the saved file must load back.
TEST(ContactSheetTest, AllSpritesOnOneSheet) {
  auto registry = std::make_shared<SpriteRegistry>();
  const auto start = std::chrono::steady_clock::now();
  registry->generateAll();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // The time is only printed, never checked, so a slow machine cannot fail the test.
  std::printf("painted %zu sprites in %.1f ms\n", spriteTable().size(), ms);

  const int cols = 8, cell = 200, label = 22;
  // Rounds up so that a partly filled last row gets its space: 54 sprites in 8 columns need 7
  // rows.
  const int rows = int((spriteTable().size() + cols - 1) / cols);
  auto canvas = Canvas::offscreen(cols * cell, rows * (cell + label), registry);
  ASSERT_NE(canvas, nullptr);
  canvas->clear({0.55f, 0.55f, 0.57f, 1});
  // Every other band of squares starts 20 pixels further right, which with the step of 40 makes
  // the checks.
  for (int y = 0; y < rows * (cell + label); y += 20)
    for (int x = (y / 20) % 2 * 20; x < cols * cell; x += 40)
      canvas->fillRect({float(x), float(y), 20, 20}, {0.62f, 0.62f, 0.64f, 1});
  int i = 0;
  for (const SpriteEntry& e : spriteTable()) {
    const float cx = float(i % cols) * cell + cell / 2.f;
    // `i / cols` must stay a whole-number division to give the row. Sprite 10 lands in column 2 of
    // row 1, centred at x 500, y 322.
    const float cy = float(i / cols) * (cell + label) + cell / 2.f;
    // Fits the longer side into 188 pixels and keeps the proportions: 420 x 747 is drawn at about
    // 106 x 188.
    const float k = float(cell - 12) / float(std::max(e.w, e.h));
    canvas->drawSprite(std::string(e.name), {cx, cy}, {float(e.w) * k, float(e.h) * k});
    canvas->drawText(std::string(e.name), {cx, cy + cell / 2.f + label / 2.f - 2}, 13,
                     {0.1f, 0.08f, 0.06f, 1});
    ++i;
  }
  // In the folder the test runs in (the build folder under ctest): a fixed name in the
  // shared temporary folder raced with other builds' runs of this test.
  const std::string path =
      (std::filesystem::current_path() / "wick_art_contact_sheet.png").string();
  // Fatal, so that a leftover sheet from an earlier run is not loaded in place of one that failed
  // to save.
  ASSERT_TRUE(canvas->savePng(path));
  SDL_Surface* back = IMG_Load(path.c_str());
  ASSERT_NE(back, nullptr) << IMG_GetError();
  // These size checks are non-fatal, so the surface below is freed even when they fail.
  EXPECT_EQ(back->w, cols * cell);
  EXPECT_EQ(back->h, rows * (cell + label));
  SDL_FreeSurface(back);
  std::printf("contact sheet: %s\n", path.c_str());
}

}  // namespace
}  // namespace wick
