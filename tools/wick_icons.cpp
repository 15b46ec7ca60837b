// wick_icons: paints the application icon with the game's own art code and writes it as
// PNGs in the layout of an icon theme: OUT/<N>x<N>/apps/NAME.png for every size N given.
// Run by the build; needs no display.
//
//   wick_icons OUT NAME SIZE...

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "content/content.h"
#include "platform/art/canvas.h"
#include "platform/art/sprites.h"

namespace {

// Averages each f × f block of a picture painted f times too large. Small icons are painted
// large and reduced, so that thin ink lines turn into soft grey instead of breaking up.
wick::Image reduce(const wick::Image& big, int f) {
  wick::Image out;
  out.w = big.w / f;
  out.h = big.h / f;
  out.rgba.resize(size_t(out.w) * size_t(out.h));
  for (int y = 0; y < out.h; ++y) {
    for (int x = 0; x < out.w; ++x) {
      // Sum in premultiplied form, so transparent pixels lend no colour to the edge.
      double r = 0, g = 0, b = 0, a = 0;
      for (int dy = 0; dy < f; ++dy) {
        for (int dx = 0; dx < f; ++dx) {
          const uint32_t px = big.rgba[size_t(y * f + dy) * size_t(big.w) + size_t(x * f + dx)];
          const auto* c = reinterpret_cast<const uint8_t*>(&px);
          const double al = c[3] / 255.0;
          r += c[0] * al;
          g += c[1] * al;
          b += c[2] * al;
          a += al;
        }
      }
      const double n = double(f) * f;
      uint8_t c[4] = {0, 0, 0, 0};
      if (a > 0) {
        c[0] = uint8_t(r / a + 0.5);
        c[1] = uint8_t(g / a + 0.5);
        c[2] = uint8_t(b / a + 0.5);
        c[3] = uint8_t(a / n * 255.0 + 0.5);
      }
      uint32_t px;
      std::memcpy(&px, c, 4);
      out.rgba[size_t(y) * size_t(out.w) + size_t(x)] = px;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: wick_icons OUT NAME SIZE...\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string name = argv[2];
  wick::registerGameContent();
  wick::SpriteRegistry sprites;
  const wick::SpriteEntry* icon = sprites.entry("AppIcon");
  if (!icon) {
    std::fprintf(stderr, "wick_icons: no AppIcon sprite\n");
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    int size = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
    if (ec != std::errc() || end != arg.data() + arg.size() || size < 8 || size > 1024) {
      std::fprintf(stderr, "wick_icons: size %s is not a whole number of pixels 8..1024\n",
                   arg.c_str());
      return 2;
    }
    const int factor = size <= 64 ? 4 : size <= 128 ? 2 : 1;
    const wick::Image big = sprites.paintScaled("AppIcon", float(size * factor) / float(icon->w));
    const wick::Image image = factor > 1 ? reduce(big, factor) : big;
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = out / dim / "apps";
    std::error_code fsError;
    std::filesystem::create_directories(dir, fsError);
    if (fsError) {
      std::fprintf(stderr, "wick_icons: cannot create %s: %s\n", dir.c_str(),
                   fsError.message().c_str());
      return 1;
    }
    std::string error;
    if (!wick::writePng(image, (dir / (name + ".png")).string(), &error)) {
      std::fprintf(stderr, "wick_icons: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
