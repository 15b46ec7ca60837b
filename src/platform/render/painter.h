#pragma once
// Plays draw lists onto an SDL renderer through the art area's canvas: off screen
// (software renderer, no video needed) or in a window.

#include <SDL2/SDL_rect.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/art/sprites.h"
#include "platform/render/draw_list.h"

struct SDL_Window;
struct SDL_Texture;

namespace wick {

class Canvas;

class Painter {
 public:
  // A software canvas of w × h pixels; null with `error` set on failure.
  static std::unique_ptr<Painter> offscreen(int w, int h, std::string* error,
                                            std::shared_ptr<SpriteRegistry> sprites = nullptr);
  // A canvas drawing into a window; null with `error` set on failure.
  static std::unique_ptr<Painter> forWindow(SDL_Window* window, bool vsync, std::string* error,
                                            std::shared_ptr<SpriteRegistry> sprites = nullptr);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Size of the whole output in pixels (high-DPI windows: real pixels).
  SDL_Point outputSize() const;
  // Whether presenting waits for the display's refresh.
  bool vsync() const { return vsync_; }
  // Whether the output is drawn by the software renderer.
  bool software() const;
  // Fast-edge mode: outlines and glints that allow it go without edge smoothing
  // (for software-drawn windows; screenshots keep every edge smooth).
  void setFastEdges(bool on) { fastEdges_ = on; }
  // Plays the list into `viewport` of the output; the rest of the output is `bars`.
  void paint(const DrawList& list, SDL_Rect viewport, Rgba bars);
  // Shows what was painted (windows).
  void present();
  // The whole output as an image; empty on failure.
  Image capture();
  // Writes the whole output to a PNG; false with `error` set on failure.
  bool savePng(const std::filesystem::path& file, std::string* error);

 private:
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const;
  };
  using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

  Painter(std::unique_ptr<Canvas> canvas, bool vsync);
  // A copy of a sprite without any transparent pixel that draws without blending
  // (backgrounds), or null for sprites with transparency.
  SDL_Texture* opaqueTexture(const std::string& name);

  // Declared first, so destroyed last: the textures below belong to its renderer.
  std::unique_ptr<Canvas> canvas_;
  std::unordered_map<std::string, TexturePtr> opaque_;
  bool vsync_ = false;
  bool fastEdges_ = false;
};

}  // namespace wick
