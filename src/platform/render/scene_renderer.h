#pragma once
// Turns the objects of the running scene into one frame's draw list: first the world
// (sprites, filled shapes, lines, lights and widgets off the UI layer through the
// camera, by layer band, order and creation), then the UI canvas (widgets and
// renderers on the UI layer, by depth or order, then creation). Level pieces get the game's look
// here: glass translucent and cool with a glint, solid pieces as inked card with a soft shadow,
// pencil strokes with graphite grain.

#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/draw_list.h"

namespace wick {

class LineRenderer;

class SceneRenderer {
 public:
  // What a drawable component is.
  enum class Kind { None, Sprite, Shape, Line, Light, SpriteWidget, Label, Toggle, ProgressBar };

  // Builds the frame into `out`. `scale` is output pixels per virtual-screen pixel
  // (the camera's screen size times scale is the picture size).
  void build(const Engine& engine, float scale, DrawList& out);

 private:
  // One drawable component with its sort key.
  struct Item {
    int band = 0;   // world: layer band; UI: 0
    int order = 0;  // renderer order or widget depth
    size_t object = 0;
    size_t slot = 0;  // index of the component on its object
    Kind kind = Kind::None;
    const Component* what = nullptr;
  };
  // How a space maps to output pixels: world through the camera, or the UI canvas.
  struct Space {
    const Camera* camera = nullptr;
    bool ui = false;
    float scale = 1.0f;
    Point offset;  // pixels the whole space is moved by (the world's shake)
    Point toPixels(Vec2 p) const;
    float pixelsPerUnit() const;
  };

  Kind kindOf(const Component& c);
  void collect(const Engine& engine);
  void drawWorldItem(const Engine& engine, const Item& item, DrawList& out);
  void drawUiItem(const Engine& engine, const Item& item, DrawList& out);
  void drawShape(const Engine& engine, const Component& c, const Space& space, DrawList& out);
  void drawLine(const Engine& engine, const Component& c, const Space& space, DrawList& out);
  void drawPencil(const LineRenderer& lr, Vec2 originWorld, const Space& space, DrawList& out);
  // A rivet in each convex corner of a machine plate (points in pixels).
  void drawRivets(std::span<const Point> pts, float ppu, float alpha, DrawList& out);
  void drawSpriteRenderer(const Component& c, const Space& space, DrawList& out);
  void drawSpriteWidget(const Component& c, const Space& space, DrawList& out);
  void drawLabel(const Component& c, const Space& space, DrawList& out);
  void drawToggle(const Component& c, const Space& space, DrawList& out);
  void drawProgressBar(const Component& c, const Space& space, DrawList& out);
  bool onScreen(Point center, float radius) const;
  // Nominal size of a registered sprite in pixels (0 × 0 when unknown).
  Vec2 spriteSize(std::string_view name);

  std::vector<Item> world_, ui_;
  std::vector<Point> pts_, tmp_, normals_;
  std::unordered_map<std::string, Vec2> sizes_;
  std::unordered_map<std::type_index, Kind> kinds_;
  Space worldSpace_, uiSpace_;
  float width_ = 0.0f, height_ = 0.0f;
};

}  // namespace wick
