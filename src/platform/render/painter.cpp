#include "platform/render/painter.h"

#include <SDL2/SDL.h>

#include "platform/art/canvas.h"

namespace wick {

Painter::Painter(std::unique_ptr<Canvas> canvas, bool vsync)
    : canvas_(std::move(canvas)), vsync_(vsync) {}

Painter::~Painter() = default;

std::unique_ptr<Painter> Painter::offscreen(int w, int h, std::string* error,
                                            std::shared_ptr<SpriteRegistry> sprites) {
  auto canvas = Canvas::offscreen(w, h, std::move(sprites));
  if (!canvas) {
    if (error)
      *error = "cannot make an off-screen picture of " + std::to_string(w) + "x" +
               std::to_string(h) + ": " + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<Painter>(new Painter(std::move(canvas), false));
}

std::unique_ptr<Painter> Painter::forWindow(SDL_Window* window, bool vsync, std::string* error,
                                            std::shared_ptr<SpriteRegistry> sprites) {
  auto canvas = Canvas::forWindow(window, vsync, std::move(sprites));
  if (!canvas) {
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(canvas->renderer(), &info);
  const bool synced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return std::unique_ptr<Painter>(new Painter(std::move(canvas), synced));
}

SDL_Point Painter::outputSize() const {
  return canvas_->outputSize();
}

void Painter::paint(const DrawList& list, SDL_Rect viewport, Rgba bars) {
  Canvas& c = *canvas_;
  c.resetViewport();
  c.clear({bars.r, bars.g, bars.b, bars.a});
  c.setViewport(viewport);
  const Rgba bg = list.background;
  c.fillRect({0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)},
             {bg.r, bg.g, bg.b, bg.a});
  for (const DrawCommand& d : list.commands) {
    const Rgba k = d.color;
    switch (d.kind) {
      case DrawKind::Polygon:
        c.fillPolygon(list.pointsOf(d), {k.r, k.g, k.b, k.a});
        break;
      case DrawKind::TexturedPolygon:
        c.fillPolygonTextured(list.pointsOf(d), std::string(d.name), d.at, d.w,
                              {k.r, k.g, k.b, k.a});
        break;
      case DrawKind::Circle:
        c.fillCircle(d.at, d.w, {k.r, k.g, k.b, k.a});
        break;
      case DrawKind::Ring:
        c.strokeCircle(d.at, d.w, d.h, {k.r, k.g, k.b, k.a});
        break;
      case DrawKind::Stroke: {
        const Rgba e = d.color2;
        c.polyline(list.pointsOf(d), d.w, d.h, {k.r, k.g, k.b, k.a}, {e.r, e.g, e.b, e.a},
                   d.roundJoins);
        break;
      }
      case DrawKind::Sprite:
        c.drawSprite(std::string(d.name), d.at, {d.w, d.h}, d.angle, {k.r, k.g, k.b, k.a},
                     d.additive);
        break;
      case DrawKind::NineSlice:
        c.drawNineSlice(std::string(d.name), {d.at.x, d.at.y, d.w, d.h}, d.border, d.srcBorder,
                        {k.r, k.g, k.b, k.a});
        break;
      case DrawKind::Glow:
        c.glow(d.at, d.w, {k.r, k.g, k.b, k.a}, d.angle);
        break;
      case DrawKind::Text: {
        const TextAnchor anchor = d.side == TextSide::Left    ? TextAnchor::Left
                                  : d.side == TextSide::Right ? TextAnchor::Right
                                                              : TextAnchor::Center;
        c.drawText(d.name, d.at, d.h, {k.r, k.g, k.b, k.a}, anchor, d.bold);
        break;
      }
      case DrawKind::Rect:
        c.fillRect({d.at.x, d.at.y, d.w, d.h}, {k.r, k.g, k.b, k.a});
        break;
    }
  }
  c.resetViewport();
}

void Painter::present() {
  canvas_->present();
}

Image Painter::capture() {
  return canvas_->capture();
}

bool Painter::savePng(const std::filesystem::path& file, std::string* error) {
  if (canvas_->savePng(file.string())) return true;
  if (error) *error = "cannot write the screenshot " + file.string() + ": " + SDL_GetError();
  return false;
}

}  // namespace wick
