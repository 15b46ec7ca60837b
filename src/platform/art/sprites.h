#pragma once
// The game's artwork, all painted by code on first request and kept for the session.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wick {

// An 8-bit RGBA picture with straight (not premultiplied) alpha. Each uint32_t holds the
// bytes r, g, b, a in that memory order (SDL_PIXELFORMAT_RGBA32), rows top to bottom,
// no padding: pixel (x, y) is rgba[y * w + x].
struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> rgba;
};

namespace paint {
class Noise;
class Painter;
}  // namespace paint

// One registered sprite: its name, nominal size in pixels, the resolution it is painted at
// (1 = full; 0.5 = half, the drawer scales) and its generator.
struct SpriteEntry {
  std::string_view name;
  int w, h;
  float resolution;
  void (*paint)(paint::Painter&, int variant);
  int variant;
};

// Where things sit inside particular sprites, in their nominal pixels, for drawers that line
// sprites up with bodies or cut panels into nine pieces.
namespace layout {
struct Spot {
  float x, y;
};
// FireBall_0..5 (256 × 256): the burning ball itself; flames rise above it.
inline constexpr Spot kFireBallCentre{128, 160};
inline constexpr float kFireBallRadius = 54;
// Candle (128 × 256): the wick's tip, where a CandleFlame's root goes.
inline constexpr Spot kCandleWickTip{66, 60};
// CandleFlame_0..3 (64 × 128): the root of the flame.
inline constexpr Spot kCandleFlameRoot{32, 104};
// TimerBomb_Skin01..03 (256 × 256): the round body, fuse to the upper right.
inline constexpr Spot kBombCentre{120, 142};
inline constexpr float kBombRadius = 86;
// Pointer_Hand (128 × 128): the tip of the pointing finger.
inline constexpr Spot kPointerFingertip{50, 10};
// Frame widths that stay unscaled when drawn nine-sliced; Button is three-sliced across.
inline constexpr float kWindowBorder = 56;
inline constexpr float kMenuBGBorder = 40;
inline constexpr float kPanelBorder = 40;
inline constexpr float kButtonEnd = 48;
// Glass and Solid repeat every 256 pixels in both directions.
inline constexpr float kTilePeriod = 256;
}  // namespace layout

// Every sprite the game can draw, one line each (see sprites.cpp).
std::span<const SpriteEntry> spriteTable();

// Sprites by name, generated on first request and cached. Not thread-safe; one per renderer
// thread.
class SpriteRegistry {
 public:
  SpriteRegistry();
  ~SpriteRegistry();
  SpriteRegistry(const SpriteRegistry&) = delete;
  SpriteRegistry& operator=(const SpriteRegistry&) = delete;

  // The picture called `name`, or nullptr (logged once) if no such sprite is registered.
  const Image* find(const std::string& name);
  // The table entry for `name`, or nullptr.
  const SpriteEntry* entry(std::string_view name) const;
  // The sprite painted afresh at `scale` times its nominal size (icons at several sizes),
  // not cached; empty when no such sprite is registered.
  Image paintScaled(std::string_view name, float scale) const;
  // All registered names in table order.
  std::vector<std::string> names() const;
  // Generates every sprite not generated yet, in parallel (for a loading screen).
  void generateAll();

 private:
  std::unique_ptr<paint::Noise> noise_;
  std::unordered_map<std::string, Image> cache_;
  std::unordered_map<std::string, bool> reportedMissing_;
  std::vector<float> scratch_;  // painting memory reused between sprites
};

}  // namespace wick
