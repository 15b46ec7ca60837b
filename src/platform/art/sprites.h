#pragma once
// Sprites painted by code: the game registers a table of generators by name, and the
// registry paints each on first request and keeps it for the session.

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

// Adds sprites to the table every registry paints from. Entries must outlive the
// process (a static table); a name registered again replaces the earlier entry.
void registerSprites(std::span<const SpriteEntry> entries);

// Every registered sprite, in registration order.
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
