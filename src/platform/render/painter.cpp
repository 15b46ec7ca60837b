/*
 * Replays a DrawList in order through a Canvas, so later commands land on top of earlier ones. The
 * two factories build the Canvas first and wrap it in a Painter only when that worked; paint then
 * fills the output, present shows it, and capture or savePng read it back. Blend mode and feather
 * are state shared by all commands, so a case that changes them puts blending and kFeather back
 * before the next command runs.
 */
#include "platform/render/painter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/art/canvas.h"

namespace wick {

namespace {
constexpr float kFeather = 1.0f;  // pixels of edge smoothing (the canvas's own default)

// Clamping comes first so that a tint above 1 saturates instead of wrapping round: 1.2 gives 255,
// and 0.5 gives 127.5, rounded to 128.
Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

void Painter::TextureDeleter::operator()(SDL_Texture* t) const {
  SDL_DestroyTexture(t);
}

// Null answers are cached as well, so the pixel scan runs once per name. An unknown name, an empty
// picture, a pixel below full alpha or a failed texture creation all store null, and paint then
// falls back to drawSprite.
SDL_Texture* Painter::opaqueTexture(const std::string& name) {
  if (auto it = opaque_.find(name); it != opaque_.end()) return it->second.get();
  TexturePtr tex;
  const Image* img = canvas_->sprites().find(name);
  bool solid = img && !img->rgba.empty();
  if (solid) {
    for (uint32_t px : img->rgba) {
      if ((px >> 24) != 0xffu) {  // alpha is the fourth byte of RGBA32 on little-endian
        solid = false;
        break;
      }
    }
  }
  if (solid) {
    tex.reset(SDL_CreateTexture(canvas_->renderer(), SDL_PIXELFORMAT_RGBA32,
                                SDL_TEXTUREACCESS_STATIC, img->w, img->h));
    if (tex) {
      // The last argument is the length of a row in bytes, four per pixel: a picture 100 pixels
      // wide has rows of 400.
      SDL_UpdateTexture(tex.get(), nullptr, img->rgba.data(), img->w * 4);
      // Pixels simply overwrite the target, which looks right only because the scan above found
      // full alpha in all of them.
      SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_NONE);
      SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    }
  }
  // The map owns the texture and entries are not erased, so the raw pointer stays valid as long as
  // the Painter.
  return opaque_.emplace(name, std::move(tex)).first->second.get();
}

Painter::Painter(std::unique_ptr<Canvas> canvas, bool vsync)
    : canvas_(std::move(canvas)), vsync_(vsync) {}

// Defined here because deleting the Canvas needs its full type, which the header only
// forward-declares.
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
  // The constructor is private and so out of reach of make_unique, hence the plain new.
  return std::unique_ptr<Painter>(new Painter(std::move(canvas), false));
}

std::unique_ptr<Painter> Painter::forWindow(SDL_Window* window, bool vsync, std::string* error,
                                            std::shared_ptr<SpriteRegistry> sprites) {
  auto canvas = Canvas::forWindow(window, vsync, std::move(sprites));
  if (!canvas) {
    if (error) *error = std::string("cannot draw in the window: ") + SDL_GetError();
    return nullptr;
  }
  // Asks what the renderer really does, since a request for vsync can be refused. The zeroed info
  // makes a failed query read as not synced, and the window loop picks its shortest frame time
  // from the answer.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(canvas->renderer(), &info);
  const bool synced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return std::unique_ptr<Painter>(new Painter(std::move(canvas), synced));
}

SDL_Point Painter::outputSize() const {
  return canvas_->outputSize();
}

bool Painter::software() const {
  return canvas_->isSoftware();
}

void Painter::paint(const DrawList& list, SDL_Rect viewport, Rgba bars) {
  Canvas& c = *canvas_;
  SDL_Renderer* r = c.renderer();
  const SDL_Point out = c.outputSize();
  const Rgba bg = list.background;
  c.resetViewport();
  // A viewport over the whole output needs one clear in the background colour. Otherwise the clear
  // paints the bars and a rectangle covers the picture: a viewport 450 wide at x = 275 in an
  // output 1000 wide leaves bars of 275 on both sides.
  if (viewport.x == 0 && viewport.y == 0 && viewport.w >= out.x && viewport.h >= out.y) {
    c.clear({bg.r, bg.g, bg.b, 1.0f});
    c.setViewport(viewport);
  } else {
    c.clear({bars.r, bars.g, bars.b, 1.0f});
    c.setViewport(viewport);
    // An opaque fill needs no blending (much cheaper on the software renderer).
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    c.fillRect({0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)},
               {bg.r, bg.g, bg.b, 1.0f});
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  // The software renderer blends every shape through a scratch surface; opaque shapes
  // with hard edges skip that.
  auto opaque = [&](bool on) {
    SDL_SetRenderDrawBlendMode(r, on ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    c.setFeather(on ? 0.0f : kFeather);
  };
  for (const DrawCommand& d : list.commands) {
    const Rgba k = d.color;
    switch (d.kind) {
      case DrawKind::Polygon:
        // Full alpha is required because with blending off a translucent colour would replace what
        // lies beneath it instead of mixing with it.
        if (d.edges == Edges::MayBeHard && k.a >= 1.0f) {
          // Opaque and unsmoothed: drawn straight, without blending.
          opaque(true);
          c.fillPolygon(list.pointsOf(d), {k.r, k.g, k.b, 1.0f});
          opaque(false);
        } else {
          c.fillPolygon(list.pointsOf(d), {k.r, k.g, k.b, k.a});
        }
        break;
      case DrawKind::TexturedPolygon:
        c.fillPolygonTextured(list.pointsOf(d), std::string(d.name), d.at, d.w,
                              {k.r, k.g, k.b, k.a});
        break;
      case DrawKind::Circle:
        if (d.edges == Edges::MayBeHard && k.a >= 1.0f) {
          opaque(true);
          c.fillCircle(d.at, d.w, {k.r, k.g, k.b, 1.0f});
          opaque(false);
        } else {
          c.fillCircle(d.at, d.w, {k.r, k.g, k.b, k.a});
        }
        break;
      case DrawKind::Ring: {
        // Only the feather is dropped here and blending stays on, so a translucent ring still
        // mixes with the picture.
        const bool hard = fastEdges_ && d.edges == Edges::MayBeHard;
        if (hard) c.setFeather(0.0f);
        c.strokeCircle(d.at, d.w, d.h, {k.r, k.g, k.b, k.a});
        if (hard) c.setFeather(kFeather);
        break;
      }
      case DrawKind::Stroke: {
        const Rgba e = d.color2;
        const bool hard = fastEdges_ && d.edges == Edges::MayBeHard;
        if (hard) c.setFeather(0.0f);
        c.polyline(list.pointsOf(d), d.w, d.h, {k.r, k.g, k.b, k.a}, {e.r, e.g, e.b, e.a},
                   d.roundJoins);
        if (hard) c.setFeather(kFeather);
        break;
      }
      case DrawKind::Sprite: {
        const std::string name(d.name);
        // A plain copy can neither add, fade nor turn, so those sprites take the drawSprite path.
        // The tint still works, as a colour modulation; the texture is shared by name, so tint and
        // scale mode are set again before the copy.
        if (!d.additive && k.a >= 1.0f && d.angle == 0.0f) {
          // A picture with no transparency (a backdrop) is copied without blending.
          if (SDL_Texture* t = opaqueTexture(name)) {
            SDL_SetTextureColorMod(t, channel(k.r), channel(k.g), channel(k.b));
            // Smooth scaling of a whole backdrop is slow on the software renderer, and
            // the paper texture hardly shows the difference.
            SDL_SetTextureScaleMode(t, fastEdges_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            // Commands give a sprite's centre and SDL wants the corner: 100 x 60 at 200,150 starts
            // at 150,120.
            const SDL_FRect dst{d.at.x - d.w * 0.5f, d.at.y - d.h * 0.5f, d.w, d.h};
            SDL_RenderCopyF(r, t, nullptr, &dst);
            break;
          }
        }
        c.drawSprite(name, d.at, {d.w, d.h}, d.angle, {k.r, k.g, k.b, k.a}, d.additive);
        break;
      }
      case DrawKind::NineSlice: {
        // Whole pixels: pieces placed at fractions leave hairline gaps between them.
        const float x0 = std::round(d.at.x), y0 = std::round(d.at.y);
        // The size is the rounded far edge less the rounded near edge, so boxes that share an edge
        // still meet: x = 10.4 with width 20.3 runs from 10 to 31, a width of 21.
        const SDL_FRect box{x0, y0, std::round(d.at.x + d.w) - x0, std::round(d.at.y + d.h) - y0};
        c.drawNineSlice(std::string(d.name), box, std::round(d.border), d.srcBorder,
                        {k.r, k.g, k.b, k.a});
        break;
      }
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
        // For a translucent rectangle the opaque(false) below merely sets again what already
        // holds.
        if (k.a >= 1.0f) opaque(true);
        c.fillRect({d.at.x, d.at.y, d.w, d.h}, {k.r, k.g, k.b, k.a});
        opaque(false);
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
