// Drawing speed of a busy level frame on the off-screen software canvas, and the time to paint
// every sprite.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/art/canvas.h"
#include "platform/art/sprites.h"

namespace {

using wick::Canvas;
using wick::Color;
using wick::Point;

constexpr int kWidth = 540, kHeight = 960;

// The scene's geometry, built once: 100 pieces (a third of them concave), 10 pencil strokes of
// 100 points.
struct Scene {
  std::vector<std::vector<Point>> pieces;
  std::vector<Color> colours;
  std::vector<std::vector<Point>> strokes;

  Scene() {
    for (int i = 0; i < 100; ++i) {
      const float cx = 30.f + float((i * 53) % 480), cy = 60.f + float((i * 97) % 840);
      const float r = 14.f + float(i % 7) * 6.f;
      std::vector<Point> p;
      const int n = 5 + i % 6;
      for (int k = 0; k < n * 2; ++k) {
        const float a = float(k) * 3.14159265f / float(n) + float(i);
        // Every third piece is star-like (concave); the rest are convex shards.
        const float rr = (i % 3 == 0 && k % 2 == 1) ? r * 0.5f : r * (0.85f + 0.15f * float(k % 3));
        if (i % 3 != 0 && k % 2 == 1) continue;
        p.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
      }
      pieces.push_back(std::move(p));
      colours.push_back(i % 4 == 0 ? Color{0.55f, 0.78f, 0.93f, 0.5f}
                                   : Color{0.78f, 0.6f, 0.39f, 1.f});
    }
    for (int s = 0; s < 10; ++s) {
      std::vector<Point> p;
      for (int k = 0; k < 100; ++k) {
        const float t = float(k) / 99.f;
        p.push_back(
            {40.f + t * 460.f, 90.f + float(s) * 85.f + std::sin(t * 9.f + float(s)) * 30.f});
      }
      strokes.push_back(std::move(p));
    }
  }
};

void drawFrame(Canvas& c, const Scene& scene, int frame) {
  c.drawSprite("BGSkin02", {kWidth / 2.f, kHeight / 2.f}, {float(kWidth), float(kHeight)});
  for (size_t i = 0; i < scene.pieces.size(); ++i) c.fillPolygon(scene.pieces[i], scene.colours[i]);
  for (const auto& s : scene.strokes)
    c.polyline(s, 5, 8, {0.16f, 0.13f, 0.1f, 1}, {0.3f, 0.24f, 0.2f, 1}, true);
  static const char* kSprites[] = {"Candle", "Hinge", "Gear", "Star", "TimerBomb_Skin01"};
  const std::string fire = "FireBall_" + std::to_string(frame % 6);
  for (int i = 0; i < 20; ++i) {
    const Point at{60.f + float(i % 5) * 105.f, 120.f + float(i / 5) * 200.f};
    if (i < 4) {
      c.glow(at, 90, {1, 0.6f, 0.2f, 1}, 0.6f);
      c.drawSprite(fire, at, {96, 96});
    } else {
      // A third of the pieces are turned, as hinged and falling parts are.
      c.drawSprite(kSprites[i % 5], at, {72, 72}, i % 3 == 0 ? float(frame) * 0.02f : 0.f);
    }
  }
  for (int i = 0; i < 9; ++i)
    c.drawText("Level " + std::to_string(i + 1),
               {90.f + float(i % 3) * 180.f, 40.f + float(i / 3) * 30.f}, 18,
               {0.1f, 0.08f, 0.06f, 1});
  // One label changes every frame, as a countdown does.
  c.drawText(std::to_string(frame % 100), {kWidth / 2.f, 900}, 36, {1, 1, 1, 1},
             wick::TextAnchor::Center, true);
  c.present();
}

void BM_BusyFrameSoftware(benchmark::State& state) {
  auto canvas = Canvas::offscreen(kWidth, kHeight);
  if (!canvas) {
    state.SkipWithError("no canvas");
    return;
  }
  const Scene scene;
  // Paints and uploads every sprite (all fire frames) and fills the text cache before timing.
  for (int f = 0; f < 100; ++f) drawFrame(*canvas, scene, f);
  int frame = 0;
  for (auto _ : state) {
    drawFrame(*canvas, scene, ++frame);
    // The software renderer draws when its queue is flushed; make it happen inside the loop.
    SDL_RenderFlush(canvas->renderer());
  }
  state.counters["fps"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

// A loading screen paints everything at once, in parallel.
void BM_GenerateAllSprites(benchmark::State& state) {
  for (auto _ : state) {
    wick::SpriteRegistry reg;
    reg.generateAll();
    benchmark::DoNotOptimize(reg.find("Logo"));
  }
}
BENCHMARK(BM_GenerateAllSprites)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Painting on demand, one sprite after another on one thread.
void BM_PaintAllSpritesOneThread(benchmark::State& state) {
  for (auto _ : state) {
    wick::SpriteRegistry reg;
    for (const std::string& name : reg.names()) benchmark::DoNotOptimize(reg.find(name));
  }
}
BENCHMARK(BM_PaintAllSpritesOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
