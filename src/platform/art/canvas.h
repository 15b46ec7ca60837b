#pragma once
// A 2D drawing canvas on an SDL renderer: polygons, strokes, sprites, text and light.
// Coordinates are output pixels (relative to the viewport), y down.

#include <SDL2/SDL.h>

#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/art/geometry.h"
#include "platform/art/sprites.h"
#include "platform/geometry/color.h"

typedef struct _TTF_Font TTF_Font;

namespace wick {

// A width and height in output pixels.
struct Size {
  float w = 0, h = 0;
};

// Which point of a text's box is placed at the anchor position.
enum class TextAnchor {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

// The standard font files; a missing file means text is skipped (logged once).
inline constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Writes a picture to a PNG file; false with `error` set on failure. Needs no renderer.
bool writePng(const Image& image, const std::string& path, std::string* error);

// Owns an SDL renderer (and, off screen, its target surface) plus textures made for it.
class Canvas {
 public:
  // Headless canvas of w × h pixels on a software renderer; needs no video subsystem.
  // Returns nullptr (logged) on failure. `sprites` may be shared between canvases.
  static std::unique_ptr<Canvas> offscreen(int w, int h,
                                           std::shared_ptr<SpriteRegistry> sprites = nullptr);
  // Canvas for a window: accelerated renderer if available, else software.
  static std::unique_ptr<Canvas> forWindow(SDL_Window* window, bool vsync,
                                           std::shared_ptr<SpriteRegistry> sprites = nullptr);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // ---- Target ----
  // Size of the whole render output in pixels.
  SDL_Point outputSize() const;
  // Restricts drawing to `rect` (letterboxing); coordinates become relative to its corner.
  void setViewport(SDL_Rect rect);
  // Draws on the whole output again.
  void resetViewport();
  // True when drawing on the software renderer.
  bool isSoftware() const { return software_; }
  SDL_Renderer* renderer() const { return renderer_.get(); }
  SpriteRegistry& sprites() { return *sprites_; }
  // Width in pixels of the fading fringe that smooths polygon and stroke edges (0 = off).
  void setFeather(float pixels) { feather_ = pixels; }

  // ---- Shapes ----
  // Fills the whole output, viewport or not.
  void clear(Color c);
  void fillRect(SDL_FRect rect, Color c);
  // Fills a simple polygon, convex or concave, either winding.
  void fillPolygon(std::span<const Point> pts, Color c);
  // Fills a polygon with a tiling sprite: one tile covers tileSize × tileSize pixels and the
  // tiles are aligned to `origin`. Used for glass panes and solid pieces.
  void fillPolygonTextured(std::span<const Point> pts, const std::string& sprite, Point origin,
                           float tileSize, Color tint = {});
  void fillCircle(Point center, float radius, Color c);
  // A ring of line width `width` centred on the circle.
  void strokeCircle(Point center, float radius, float width, Color c);
  // A stroke through pts whose width and colour run from the first point to the last (by
  // length), with round joins and caps (or mitred joins and flat ends).
  void polyline(std::span<const Point> pts, float widthStart, float widthEnd, Color colorStart,
                Color colorEnd, bool roundJoins = true);

  // ---- Pictures ----
  // Draws a registered sprite centred at `center`, scaled to `size`, rotated clockwise by
  // `angle` radians, colour-multiplied by `tint`; additive for light effects.
  void drawSprite(const std::string& name, Point center, Size size, float angle = 0,
                  Color tint = {}, bool additive = false);
  // Draws a sprite stretched into `dst` as nine pieces: corners keep their shape, drawn
  // `border` pixels wide from the sprite's outer `srcBorder` nominal pixels; edges and centre
  // stretch. For panels and frames of any size.
  void drawNineSlice(const std::string& name, SDL_FRect dst, float border, float srcBorder,
                     Color tint = {});
  // Additive soft radial light of `radius`, scaled by intensity.
  void glow(Point center, float radius, Color c, float intensity = 1);

  // ---- Text ----
  // Draws UTF-8 text of `pixelSize` with the chosen point of its box at `pos`.
  void drawText(std::string_view text, Point pos, float pixelSize, Color c,
                TextAnchor anchor = TextAnchor::Center, bool bold = false);
  // The size text would take, or {0, 0} without a font.
  Size measureText(std::string_view text, float pixelSize, bool bold = false);
  // Uses other font files (e.g. for a language the default lacks); clears cached text.
  void setFontFiles(std::string regular, std::string bold);

  // ---- Output ----
  // The whole output as an image (for tests and screenshots); empty on failure.
  Image capture();
  // Writes the whole output to a PNG file; false (logged) on failure.
  bool savePng(const std::string& path);
  void present();

 private:
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };
  struct FontDeleter {
    void operator()(TTF_Font* f) const;
  };
  // Keeps SDL_ttf initialised while the canvas lives.
  struct TtfSession {
    TtfSession();
    ~TtfSession();
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    bool ok = false;
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
  using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
  // A rendered text texture in the LRU cache.
  struct TextEntry {
    std::string key;
    TexturePtr texture;
    int w = 0, h = 0;
  };

  Canvas(std::unique_ptr<SDL_Surface, SurfaceDeleter> surface, SDL_Renderer* renderer,
         bool software, std::shared_ptr<SpriteRegistry> sprites);
  // Draws and clears mesh_; an opaque untextured body is drawn without blending.
  void drawMesh(SDL_Texture* texture, bool opaque);
  SDL_Texture* spriteTexture(const std::string& name);
  SDL_Texture* glowTexture();
  TTF_Font* font(int pixelSize, bool bold);
  const TextEntry* textTexture(std::string_view text, int pixelSize, bool bold);

  static constexpr size_t kTextCacheLimit = 192;
  static constexpr size_t kFontCacheLimit = 24;

  // Declaration order is destruction order reversed: textures and fonts go before the
  // renderer, the renderer before its surface, fonts before SDL_ttf shuts down.
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  TtfSession ttf_;
  bool software_ = false;
  float feather_ = 1.0f;
  std::shared_ptr<SpriteRegistry> sprites_;
  std::unordered_map<std::string, TexturePtr> spriteTextures_;
  TexturePtr glow_;
  std::string fontFiles_[2];
  bool fontFailed_[2] = {false, false};
  std::map<int, FontPtr> fonts_;  // key: pixel size * 2 + bold
  std::list<TextEntry> textLru_;  // most recent first
  std::unordered_map<std::string, std::list<TextEntry>::iterator> textIndex_;
  Mesh mesh_;  // reused scratch geometry
};

}  // namespace wick
