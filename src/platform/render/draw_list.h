#pragma once
// One frame as a flat list of drawing commands in output pixels (y down, relative to
// the picture's top-left corner). The scene renderer builds it from the objects of a
// scene; the painter plays it onto a canvas. Keeping the two apart lets the scene side
// be checked without any window or renderer.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/art/geometry.h"
#include "platform/geometry/color.h"

namespace wick {

// A colour with channels 0..1 and straight alpha.
using Rgba = Color;

// What a command draws.
enum class DrawKind : uint8_t {
  Polygon,          // points, fill colour
  TexturedPolygon,  // points, sprite tiled from `at` with tile size `w`, tint
  Circle,           // centre `at`, radius `w`
  Ring,             // centre `at`, radius `w`, line width `h`
  Stroke,           // points, widths `w`→`h`, colours color→color2
  Sprite,           // sprite centred at `at`, size w × h, clockwise angle, tint
  NineSlice,        // sprite stretched into the box at `at` (top-left) of w × h, border
  Glow,             // additive light at `at`, radius `w`, intensity `angle`
  Text,             // text with its anchor side at `at`, pixel size `h`
  Rect,             // box at `at` (top-left) of w × h
};

// Whether a shape must smooth its edges. Hard edges are far cheaper on the software
// renderer: an opaque fill under an outline always goes without (the outline covers
// its edge); outlines and glints go without when the painter is in fast-edge mode.
enum class Edges : uint8_t { Smooth, MayBeHard };

// Where a text's anchor sits on its box (middle height in each case).
enum class TextSide : uint8_t { Left, Center, Right };

struct DrawCommand {
  DrawKind kind = DrawKind::Rect;
  bool additive = false;   // sprites: add light instead of blending
  bool bold = false;       // text
  bool roundJoins = true;  // strokes
  Edges edges = Edges::Smooth;
  TextSide side = TextSide::Center;
  uint32_t first = 0;  // first point in DrawList::points
  uint32_t count = 0;  // number of points
  Point at;            // centre, corner, origin or anchor (see DrawKind)
  float w = 0.0f, h = 0.0f;
  float angle = 0.0f;   // sprites: clockwise radians; glow: intensity
  float border = 0.0f;  // nine-slice: drawn border and source border
  float srcBorder = 0.0f;
  Rgba color;
  Rgba color2;
  std::string_view name;  // sprite name or text, valid while the list is played
};

// The commands of one frame, reused from frame to frame.
class DrawList {
 public:
  std::vector<Point> points;
  std::vector<DrawCommand> commands;
  Rgba background{0.95f, 0.92f, 0.85f, 1.0f};  // fills the picture before the commands
  float width = 0.0f, height = 0.0f;           // picture size in output pixels

  void clear() {
    points.clear();
    commands.clear();
    strings_.clear();
  }
  // Keeps a string alive as long as the list (text made while building).
  std::string_view keep(std::string s) { return strings_.emplace_back(std::move(s)); }

  // ---- Builders (names and texts are kept as views: they must outlive the list's play) ----
  // A filled simple polygon, convex or concave.
  void polygon(std::span<const Point> pts, Rgba fill, Edges edges = Edges::Smooth);
  // A polygon filled with a sprite tiled every `tile` pixels from `origin`.
  void texturedPolygon(std::span<const Point> pts, std::string_view sprite, Point origin,
                       float tile, Rgba tint);
  // A filled disc.
  void circle(Point center, float radius, Rgba fill, Edges edges = Edges::Smooth);
  // A ring of `lineWidth` centred on the circle.
  void ring(Point center, float radius, float lineWidth, Rgba color, Edges edges = Edges::Smooth);
  // A line whose width and colour run from the first point to the last.
  void stroke(std::span<const Point> pts, float widthStart, float widthEnd, Rgba start, Rgba end,
              bool roundJoins = true, Edges edges = Edges::Smooth);
  // A sprite centred at `center`, turned clockwise by `angle` radians.
  void sprite(std::string_view name, Point center, float w, float h, float angle, Rgba tint,
              bool additive = false);
  // A frame sprite stretched into a box, its corners kept `border` pixels wide.
  void nineSlice(std::string_view name, Point topLeft, float w, float h, float border,
                 float srcBorder, Rgba tint);
  // An additive soft light.
  void glow(Point center, float radius, Rgba color, float intensity);
  // One line of text, its `side` at `anchor`.
  void text(std::string_view text, Point anchor, float pixelSize, Rgba color, TextSide side,
            bool bold);
  // A plain box.
  void rect(Point topLeft, float w, float h, Rgba color);

  // The points of a command.
  std::span<const Point> pointsOf(const DrawCommand& c) const {
    return std::span<const Point>(points).subspan(c.first, c.count);
  }

 private:
  DrawCommand& push(DrawKind kind);
  uint32_t addPoints(std::span<const Point> pts);
  std::deque<std::string> strings_;
};

}  // namespace wick
