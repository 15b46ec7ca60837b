/*
 * Turns drawing calls in output pixels into SDL renderer work, either on a software renderer over
 * an in-memory surface or on a window. Shapes are built as triangles in one shared scratch mesh,
 * which is drawn and emptied before the call returns. Sprites, the glow and rendered text become
 * textures on first use and are kept, so later calls only set tint and blend mode and copy. Text
 * passes through two caches, opened fonts by size and face, then finished textures with the least
 * recently used dropped first. Without a font or a sprite the call draws nothing, and the rest of
 * the frame goes on.
 */
#include "platform/art/canvas.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace wick {

namespace {

// Clamps before scaling, so a colour pushed past 1 stays at full instead of wrapping round in the
// byte. Rounds to nearest: 0.5 gives 127.5 and so 128.
Uint8 to8(float v) {
  return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
SDL_Color toSdl(Color c) {
  return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// Tint and blend mode are state kept on the texture, and cached textures are shared by many draws.
// Set all three before each copy, or the texture still carries the values of its previous use.
void applyTint(SDL_Texture* t, Color c, bool additive) {
  SDL_SetTextureColorMod(t, to8(c.r), to8(c.g), to8(c.b));
  SDL_SetTextureAlphaMod(t, to8(c.a));
  SDL_SetTextureBlendMode(t, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

// The installed DejaVu Sans, asking fontconfig only when the usual path is missing.
std::string findFont(const char* standardPath, const char* pattern) {
  // With an error code, exists() reports a failed check as false instead of throwing.
  std::error_code ec;
  if (std::filesystem::exists(standardPath, ec)) return standardPath;
  std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  std::string found;
  // The format prints the bare path with no newline, so the pieces can be joined as they are read.
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) found += buf;
    pclose(pipe);
  }
  // When nothing was found the usual path is returned anyway; opening it later fails in font(),
  // which logs it and skips the text.
  return found.empty() ? std::string(standardPath) : found;
}

// Clips a convex polygon to the half plane where axis coordinate (x when `ax` is 0) is on the
// kept side of `limit`.
void clipAxis(std::vector<Point>& poly, std::vector<Point>& tmp, int ax, float limit,
              bool keepBelow) {
  // Walks the edges once, keeping inside corners and adding a point where an edge crosses the
  // limit. `tmp` is scratch space the caller passes in again for each cut; the final swap leaves
  // the result in `poly`. An empty polygon stays empty.
  tmp.clear();
  auto coord = [ax](Point p) { return ax == 0 ? p.x : p.y; };
  // A point exactly on the limit counts as inside for either side, so neighbouring cells both keep
  // a corner that lies on their common line.
  auto inside = [&](Point p) { return keepBelow ? coord(p) <= limit : coord(p) >= limit; };
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point a = poly[i], b = poly[(i + 1) % poly.size()];
    const bool ia = inside(a), ib = inside(b);
    if (ia) tmp.push_back(a);
    if (ia != ib) {
      // Computed from the same end whichever way the edge runs, so neighbouring triangles
      // that share this edge get the very same cut point.
      const bool swap = a.x > b.x || (a.x == b.x && a.y > b.y);
      const Point p = swap ? b : a, q = swap ? a : b;
      // The ends lie on different sides of the limit, so the divisor is never zero. An edge from x
      // = 2 to x = 10 cut at 8 gives t = 6 / 8 = 0.75.
      const float t = (limit - coord(p)) / (coord(q) - coord(p));
      tmp.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  poly.swap(tmp);
}

}  // namespace

// ---- Lifetime ----

void Canvas::FontDeleter::operator()(TTF_Font* f) const {
  TTF_CloseFont(f);
}

// A failed start is no error for the canvas: `ok` stays false, font() then returns null, and text
// is neither drawn nor measured.
Canvas::TtfSession::TtfSession() {
  ok = TTF_Init() == 0;
  if (!ok) SDL_Log("art: text disabled, SDL_ttf failed to start: %s", TTF_GetError());
}
Canvas::TtfSession::~TtfSession() {
  // SDL_ttf counts its starts, so only a successful one may be paired with a quit; other canvases
  // keep theirs.
  if (ok) TTF_Quit();
}

// Takes ownership of the renderer and, off screen, of the surface it draws into. A null registry
// is replaced by a new one, so `sprites_` is never null afterwards.
Canvas::Canvas(std::unique_ptr<SDL_Surface, SurfaceDeleter> surface, SDL_Renderer* renderer,
               bool software, std::shared_ptr<SpriteRegistry> sprites)
    : surface_(std::move(surface)),
      renderer_(renderer),
      software_(software),
      sprites_(sprites ? std::move(sprites) : std::make_shared<SpriteRegistry>()) {
  fontFiles_[0] = findFont(kFontRegular, "DejaVu Sans:style=Book");
  std::error_code ec;
  // Without the bold file, bold text is drawn in the regular face.
  fontFiles_[1] = std::filesystem::exists(kFontBold, ec) ? std::string(kFontBold) : fontFiles_[0];
  // Blending is the resting state of the renderer: fillRect() relies on it for translucent
  // colours, and drawMesh() puts it back after turning it off.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

Canvas::~Canvas() = default;

std::unique_ptr<Canvas> Canvas::offscreen(int w, int h, std::shared_ptr<SpriteRegistry> sprites) {
  if (w <= 0 || h <= 0) {
    SDL_Log("art: off-screen canvas needs a positive size, got %dx%d", w, h);
    return nullptr;
  }
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    SDL_Log("art: cannot create %dx%d surface: %s", w, h, SDL_GetError());
    return nullptr;
  }
  // The renderer writes straight into the surface's pixels, so both are handed to the canvas
  // together and the surface has to outlive the renderer.
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
  if (!r) {
    SDL_Log("art: cannot create software renderer: %s", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<Canvas>(new Canvas(std::move(surface), r, true, std::move(sprites)));
}

std::unique_ptr<Canvas> Canvas::forWindow(SDL_Window* window, bool vsync,
                                          std::shared_ptr<SpriteRegistry> sprites) {
  if (!window) {
    SDL_Log("art: canvas needs a window");
    return nullptr;
  }
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
  // The fallback asks for no vsync, so on this path present() may not wait for the display.
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    SDL_Log("art: cannot create a renderer for the window: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  // Reads the kind from the renderer itself, so the answer holds whichever of the two calls made
  // it.
  const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  return std::unique_ptr<Canvas>(new Canvas(nullptr, r, software, std::move(sprites)));
}

// ---- Target ----

SDL_Point Canvas::outputSize() const {
  SDL_Point s{0, 0};
  SDL_GetRendererOutputSize(renderer_.get(), &s.x, &s.y);
  return s;
}

void Canvas::setViewport(SDL_Rect rect) {
  SDL_RenderSetViewport(renderer_.get(), &rect);
}

void Canvas::resetViewport() {
  SDL_RenderSetViewport(renderer_.get(), nullptr);
}

// ---- Shapes ----

void Canvas::drawMesh(SDL_Texture* texture, bool opaque) {
  // Body and fringe index the same vertex array. The body goes first, perhaps unblended; the
  // fringe fades to smooth the edge, so it is drawn with blending on.
  SDL_Renderer* r = renderer_.get();
  const SDL_Vertex* v = mesh_.vertices.data();
  const int nv = int(mesh_.vertices.size());
  if (!mesh_.indices.empty()) {
    // An opaque body needs no blending: on the software renderer that is several times faster.
    if (opaque && !texture) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(r, texture, v, nv, mesh_.indices.data(), int(mesh_.indices.size()));
    if (opaque && !texture) SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  if (!mesh_.fringe.empty())
    SDL_RenderGeometry(r, texture, v, nv, mesh_.fringe.data(), int(mesh_.fringe.size()));
  mesh_.clear();
}

void Canvas::clear(Color c) {
  const SDL_Color s = toSdl(c);
  SDL_SetRenderDrawColor(renderer_.get(), s.r, s.g, s.b, s.a);
  SDL_RenderClear(renderer_.get());
}

void Canvas::fillRect(SDL_FRect rect, Color c) {
  const SDL_Color s = toSdl(c);
  SDL_SetRenderDrawColor(renderer_.get(), s.r, s.g, s.b, s.a);
  SDL_RenderFillRectF(renderer_.get(), &rect);
}

void Canvas::fillPolygon(std::span<const Point> pts, Color c) {
  mesh_.clear();
  appendPolygon(mesh_, pts, toSdl(c), feather_);
  // Opacity is judged after rounding to a byte, the value SDL really gets: an alpha of 0.999
  // becomes 255 and counts as opaque.
  drawMesh(nullptr, toSdl(c).a == 255);
}

// Triangulates the outline, then cuts each triangle by every tile cell its bounding box touches
// and draws the pieces in one call. No fringe is added, so the feather width has no effect here.
void Canvas::fillPolygonTextured(std::span<const Point> pts, const std::string& sprite,
                                 Point origin, float tileSize, Color tint) {
  SDL_Texture* tex = spriteTexture(sprite);
  if (!tex || pts.size() < 3) return;
  // The lower bound of 8 pixels avoids a division by zero and keeps a tiny tile size from
  // producing a huge number of cells.
  const float tile = std::max(tileSize, 8.f);
  std::vector<int> tris;
  triangulate(pts, tris);
  const SDL_Color col = toSdl(tint);
  mesh_.clear();
  std::vector<Point> poly, tmp;
  // UVs must stay within 0..1, so each triangle is cut along the tile grid.
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    const Point a = pts[size_t(tris[t])], b = pts[size_t(tris[t + 1])],
                c = pts[size_t(tris[t + 2])];
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // Range of tile columns under the triangle. With origin 0 and tile 64, x from 50 to 130 gives
    // columns 0 to 2. Floor rather than a plain cast keeps cells left of the origin right: -10
    // falls in column -1, not 0.
    const int i0 = int(std::floor((minX - origin.x) / tile)),
              i1 = int(std::floor((maxX - origin.x) / tile));
    const int j0 = int(std::floor((minY - origin.y) / tile)),
              j1 = int(std::floor((maxY - origin.y) / tile));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        // Cell edges computed one way, so neighbouring cells cut at the same line.
        const float x0 = origin.x + float(i) * tile, y0 = origin.y + float(j) * tile;
        const float x1 = origin.x + float(i + 1) * tile, y1 = origin.y + float(j + 1) * tile;
        // Each cell starts again from the whole triangle, because the four cuts below replace
        // `poly` with what is left inside the cell.
        poly.assign({a, b, c});
        clipAxis(poly, tmp, 0, x0, false);
        clipAxis(poly, tmp, 0, x1, true);
        clipAxis(poly, tmp, 1, y0, false);
        clipAxis(poly, tmp, 1, y1, true);
        // The bounding box also covers cells the triangle itself misses; there the cuts leave
        // fewer than three corners.
        if (poly.size() < 3) continue;
        // Every triangle gets corners of its own. The software renderer takes two triangles
        // in a row that share two corners and have upright right angles for one rectangle
        // and fills that whole rectangle: a cut along the tile lines makes such triangles,
        // and the filled rectangle stuck out beside slanted planks.
        auto corner = [&](const Point& p) {
          // Rounding in the cuts can put a corner a hair outside its cell, and the clamp brings it
          // back into the tile.
          const float u = std::clamp((p.x - x0) / tile, 0.f, 1.f);
          const float v = std::clamp((p.y - y0) / tile, 0.f, 1.f);
          mesh_.indices.push_back(int(mesh_.vertices.size()));
          mesh_.vertices.push_back(SDL_Vertex{{p.x, p.y}, col, {u, v}});
        };
        // A triangle cut by straight lines stays convex, so a fan from its first corner covers it.
        // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4.
        for (size_t k = 1; k + 1 < poly.size(); ++k) {
          corner(poly[0]);
          corner(poly[k]);
          corner(poly[k + 1]);
        }
      }
    }
  }
  // The tint already sits in the vertex colours. The texture's own tint is set to white so that
  // one left by drawSprite() doesn't multiply in as well, and an additive mode is undone.
  applyTint(tex, {1, 1, 1, 1}, false);
  drawMesh(tex, false);
}

void Canvas::fillCircle(Point center, float radius, Color c) {
  mesh_.clear();
  appendDisc(mesh_, center, radius, toSdl(c), feather_);
  drawMesh(nullptr, toSdl(c).a == 255);
}

void Canvas::strokeCircle(Point center, float radius, float width, Color c) {
  mesh_.clear();
  appendRing(mesh_, center, radius, width, toSdl(c), feather_);
  drawMesh(nullptr, toSdl(c).a == 255);
}

void Canvas::polyline(std::span<const Point> pts, float widthStart, float widthEnd,
                      Color colorStart, Color colorEnd, bool roundJoins) {
  mesh_.clear();
  StrokeStyle st;
  st.widthStart = widthStart;
  st.widthEnd = widthEnd;
  st.colorStart = toSdl(colorStart);
  st.colorEnd = toSdl(colorEnd);
  st.roundJoins = roundJoins;
  st.feather = feather_;
  appendStroke(mesh_, pts, st);
  // The colour runs between the two ends, so the body may skip blending only if both are opaque.
  drawMesh(nullptr, st.colorStart.a == 255 && st.colorEnd.a == 255);
}

// ---- Pictures ----

SDL_Texture* Canvas::spriteTexture(const std::string& name) {
  // The first lookup decides for the life of the canvas: a cached name is returned without asking
  // the registry again, so a picture changed there later does not show here.
  if (auto it = spriteTextures_.find(name); it != spriteTextures_.end()) return it->second.get();
  TexturePtr tex;
  if (const Image* img = sprites_->find(name)) {
    tex.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                img->w, img->h));
    if (tex) {
      SDL_UpdateTexture(tex.get(), nullptr, img->rgba.data(), img->w * 4);
      SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
    } else {
      SDL_Log("art: cannot make a texture for sprite \"%s\": %s", name.c_str(), SDL_GetError());
    }
  }
  // A failed name is remembered as null, so it is not retried every frame.
  return spriteTextures_.emplace(name, std::move(tex)).first->second.get();
}

void Canvas::drawSprite(const std::string& name, Point center, Size size, float angle, Color tint,
                        bool additive) {
  SDL_Texture* tex = spriteTexture(name);
  if (!tex || size.w <= 0 || size.h <= 0) return;
  applyTint(tex, tint, additive);
  const SDL_FRect dst{center.x - size.w * 0.5f, center.y - size.h * 0.5f, size.w, size.h};
  if (angle == 0) {
    SDL_RenderCopyF(renderer_.get(), tex, nullptr, &dst);
    return;
  }
  // SDL wants degrees, and turns clockwise as y points down. The null centre makes it turn about
  // the middle of `dst`.
  const double degrees = double(angle) * 180.0 / M_PI;
  SDL_RenderCopyExF(renderer_.get(), tex, nullptr, &dst, degrees, nullptr, SDL_FLIP_NONE);
}

void Canvas::drawNineSlice(const std::string& name, SDL_FRect dst, float border, float srcBorder,
                           Color tint) {
  SDL_Texture* tex = spriteTexture(name);
  const SpriteEntry* e = sprites_->entry(name);
  if (!tex || !e) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // Converts the border from the sprite's nominal size to texture pixels: nominal width 64,
  // texture width 128 and border 12 give 24. Capped at half the shorter side so opposite borders
  // cannot overlap.
  const int sb =
      std::clamp(int(std::lround(srcBorder * float(tw) / float(e->w))), 0, std::min(tw, th) / 2);
  // On a panel smaller than two borders the corners shrink to fit: width 30 with border 20 gives
  // 15, and the middle column gets no width.
  const float db = std::min({border, dst.w * 0.5f, dst.h * 0.5f});
  const int sx[4] = {0, sb, tw - sb, tw}, sy[4] = {0, sb, th - sb, th};
  const float dx[4] = {dst.x, dst.x + db, dst.x + dst.w - db, dst.x + dst.w};
  const float dy[4] = {dst.y, dst.y + db, dst.y + dst.h - db, dst.y + dst.h};
  applyTint(tex, tint, false);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      const SDL_FRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      // Pieces without area, such as a middle column squeezed to nothing, are skipped.
      if (s.w > 0 && s.h > 0 && d.w > 0 && d.h > 0) SDL_RenderCopyF(renderer_.get(), tex, &s, &d);
    }
  }
}

SDL_Texture* Canvas::glowTexture() {
  if (glow_) return glow_.get();
  constexpr int kSize = 128;
  std::vector<Uint8> px(size_t(kSize) * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Maps pixel centres to -1..1 across the texture, so the light is symmetric: column 0 gives
      // about -0.992 and column 127 about 0.992.
      const float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
      const float r2 = dx * dx + dy * dy;
      // The exponential is still about 0.018 at the rim and would show as a faint edge. This
      // factor stays 1 up to radius 0.7 and falls evenly to 0 at radius 1.
      const float fade = std::clamp((1 - std::sqrt(r2)) / 0.3f, 0.f, 1.f);
      const float a = std::exp(-r2 * 4.f) * fade;
      Uint8* p = &px[(size_t(y) * kSize + size_t(x)) * 4];
      // White pixels with the shape in alpha let one texture serve every glow colour through the
      // tint.
      p[0] = p[1] = p[2] = 255;
      p[3] = to8(a);
    }
  }
  glow_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                kSize, kSize));
  if (!glow_) return nullptr;
  SDL_UpdateTexture(glow_.get(), nullptr, px.data(), kSize * 4);
  SDL_SetTextureScaleMode(glow_.get(), SDL_ScaleModeLinear);
  return glow_.get();
}

void Canvas::glow(Point center, float radius, Color c, float intensity) {
  SDL_Texture* tex = glowTexture();
  if (!tex || radius <= 0 || intensity <= 0) return;
  // Intensity scales alpha, which is clamped on conversion, so light stops growing once the
  // product reaches 1: alpha 0.5 is at full from intensity 2.
  applyTint(tex, {c.r, c.g, c.b, c.a * intensity}, true);
  const SDL_FRect dst{center.x - radius, center.y - radius, radius * 2, radius * 2};
  SDL_RenderCopyF(renderer_.get(), tex, nullptr, &dst);
}

// ---- Text ----

void Canvas::setFontFiles(std::string regular, std::string bold) {
  // Cache keys hold size, face and text but not the font file, so everything made from the old
  // files must go. Clearing the failure flags gives the new files a fresh try.
  textIndex_.clear();
  textLru_.clear();
  fonts_.clear();
  fontFiles_[0] = std::move(regular);
  fontFiles_[1] = std::move(bold);
  fontFailed_[0] = fontFailed_[1] = false;
}

// The pointer belongs to the cache and may die at the next call that opens another size, so use it
// at once and don't store it.
TTF_Font* Canvas::font(int pixelSize, bool bold) {
  if (!ttf_.ok) return nullptr;
  // Size and face share one number: 24 regular is 48, 24 bold is 49.
  const int key = pixelSize * 2 + (bold ? 1 : 0);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
  const int which = bold ? 1 : 0;
  // Failure is remembered per face, not per size. Sizes already open are still served, since the
  // cache is asked first.
  if (fontFailed_[which]) return nullptr;
  FontPtr f(TTF_OpenFont(fontFiles_[which].c_str(), pixelSize));
  if (!f) {
    // One line per font file; text in that face is then skipped.
    fontFailed_[which] = true;
    SDL_Log("art: cannot open font %s (%s); text will not be drawn", fontFiles_[which].c_str(),
            TTF_GetError());
    return nullptr;
  }
  if (fonts_.size() >= kFontCacheLimit) {
    // Text textures do not hold fonts, so dropping every font is safe.
    fonts_.clear();
  }
  return fonts_.emplace(key, std::move(f)).first->second.get();
}

// Looks the text up by a key such as "24b:Hi" and renders it on a miss. The entry returned stays
// owned by the cache and can be evicted by a later call, so draw it right away.
const Canvas::TextEntry* Canvas::textTexture(std::string_view text, int pixelSize, bool bold) {
  std::string key = std::to_string(pixelSize) + (bold ? "b:" : "r:");
  key.append(text);
  if (auto it = textIndex_.find(key); it != textIndex_.end()) {
    // Splicing moves the entry to the front without copying it, so the iterator held in the index
    // stays valid.
    textLru_.splice(textLru_.begin(), textLru_, it->second);
    return &*it->second;
  }
  TTF_Font* f = font(pixelSize, bold);
  if (!f) return nullptr;
  // A string_view need not end in a zero byte, which SDL_ttf requires.
  const std::string str(text);
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surf(
      TTF_RenderUTF8_Blended(f, str.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surf) {
    SDL_Log("art: cannot render text \"%s\": %s", str.c_str(), TTF_GetError());
    return nullptr;
  }
  TexturePtr tex(SDL_CreateTextureFromSurface(renderer_.get(), surf.get()));
  if (!tex) return nullptr;
  SDL_SetTextureScaleMode(tex.get(), SDL_ScaleModeLinear);
  textLru_.push_front(TextEntry{key, std::move(tex), surf->w, surf->h});
  textIndex_[key] = textLru_.begin();
  if (textLru_.size() > kTextCacheLimit) {
    // The index entry goes first, because its key is read from the list node that is then
    // destroyed.
    textIndex_.erase(textLru_.back().key);
    textLru_.pop_back();
  }
  return &textLru_.front();
}

Size Canvas::measureText(std::string_view text, float pixelSize, bool bold) {
  if (text.empty()) return {};
  // Rounds and clamps just as drawText() does, so the measured size matches the text drawn.
  const int px = std::clamp(int(std::lround(pixelSize)), 1, 512);
  TTF_Font* f = font(px, bold);
  if (!f) return {};
  int w = 0, h = 0;
  TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h);
  return {float(w), float(h)};
}

void Canvas::drawText(std::string_view text, Point pos, float pixelSize, Color c, TextAnchor anchor,
                      bool bold) {
  if (text.empty() || pixelSize < 1) return;
  const int px = std::clamp(int(std::lround(pixelSize)), 1, 512);
  const TextEntry* e = textTexture(text, px, bold);
  if (!e) return;
  // Relies on the order of TextAnchor, three rows of three: the remainder is the column, the
  // quotient the row. Right is 5, so column 2 and row 1, which gives fx = 1 and fy = 0.5.
  const int a = int(anchor);
  const float fx = float(a % 3) * 0.5f, fy = float(a / 3) * 0.5f;
  // Whole-pixel positions keep the glyphs sharp; between pixels the linear filter would blur them.
  const SDL_FRect dst{std::round(pos.x - float(e->w) * fx), std::round(pos.y - float(e->h) * fy),
                      float(e->w), float(e->h)};
  applyTint(e->texture.get(), c, false);
  SDL_RenderCopyF(renderer_.get(), e->texture.get(), nullptr, &dst);
}

// ---- Output ----

Image Canvas::capture() {
  Image img;
  const SDL_Point s = outputSize();
  if (s.x <= 0 || s.y <= 0) return img;
  // SDL reads pixels within the current viewport, so it is lifted for the read and put back before
  // the result is checked, on failure too.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_.get(), &viewport);
  SDL_RenderSetViewport(renderer_.get(), nullptr);
  img.w = s.x;
  img.h = s.y;
  img.rgba.resize(size_t(s.x) * size_t(s.y));
  const int rc = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                      img.rgba.data(), s.x * 4);
  SDL_RenderSetViewport(renderer_.get(), &viewport);
  if (rc != 0) {
    SDL_Log("art: cannot read back the canvas: %s", SDL_GetError());
    // Returns a new empty image, since `img` already has its size and a pixel buffer that was not
    // properly filled.
    return {};
  }
  return img;
}

bool writePng(const Image& image, const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  // An empty image is also how capture() reports failure, so savePng() can pass its result on
  // unchecked.
  if (image.rgba.empty()) return fail("no picture to write to " + path);
  // SDL only reads the pixels here; the surface borrows them without a copy.
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surf(
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.rgba.data()), image.w, image.h,
                                         32, image.w * 4, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  if (!surf) return fail("cannot wrap pixels for " + path + ": " + SDL_GetError());
  if (IMG_SavePNG(surf.get(), path.c_str()) != 0) {
    return fail("cannot write " + path + ": " + IMG_GetError());
  }
  return true;
}

bool Canvas::savePng(const std::string& path) {
  std::string error;
  if (!writePng(capture(), path, &error)) {
    SDL_Log("art: %s", error.c_str());
    return false;
  }
  return true;
}

// SDL treats the drawn picture as lost after this call, so capture() and savePng() belong before
// it and the next frame has to be drawn in full.
void Canvas::present() {
  SDL_RenderPresent(renderer_.get());
}

}  // namespace wick
