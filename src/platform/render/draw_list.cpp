/*
 * Turns each drawing call into one DrawCommand appended to `commands`, so the order of calls is
 * the order of the list. A builder first returns early on input that would draw nothing, such as a
 * zero size or a fully transparent colour, leaving both arrays untouched. Shapes with vertices
 * copy them into the shared `points` array and keep only an index range, while names and texts
 * stay views of the caller's characters. Fields a kind does not set keep their DrawCommand
 * defaults.
 */
#include "platform/render/draw_list.h"

namespace wick {

// The reference points into `commands` and holds only until the next push, so each builder fills
// it in before another command is added.
DrawCommand& DrawList::push(DrawKind kind) {
  DrawCommand& c = commands.emplace_back();
  c.kind = kind;
  return c;
}

// Returns an index because growth can move the array and would break a pointer. With 4 points
// stored, adding 3 returns 4, and the command covers 4 to 6. `pts` must not view `points` itself,
// as the insert may reallocate it.
uint32_t DrawList::addPoints(std::span<const Point> pts) {
  const auto first = static_cast<uint32_t>(points.size());
  points.insert(points.end(), pts.begin(), pts.end());
  return first;
}

void DrawList::polygon(std::span<const Point> pts, Rgba fill, Edges edges) {
  if (pts.size() < 3 || fill.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Polygon);
  c.edges = edges;
  // Safe while `c` is held: this grows `points`, not `commands`.
  c.first = addPoints(pts);
  c.count = static_cast<uint32_t>(pts.size());
  c.color = fill;
}

void DrawList::texturedPolygon(std::span<const Point> pts, std::string_view sprite, Point origin,
                               float tile, Rgba tint) {
  if (pts.size() < 3 || tint.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::TexturedPolygon);
  c.first = addPoints(pts);
  c.count = static_cast<uint32_t>(pts.size());
  c.name = sprite;
  c.at = origin;
  c.w = tile;
  c.color = tint;
}

void DrawList::circle(Point center, float radius, Rgba fill, Edges edges) {
  if (radius <= 0.0f || fill.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Circle);
  c.edges = edges;
  c.at = center;
  c.w = radius;
  c.color = fill;
}

void DrawList::ring(Point center, float radius, float lineWidth, Rgba color, Edges edges) {
  if (radius <= 0.0f || lineWidth <= 0.0f || color.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Ring);
  c.edges = edges;
  c.at = center;
  c.w = radius;
  c.h = lineWidth;
  c.color = color;
}

void DrawList::stroke(std::span<const Point> pts, float widthStart, float widthEnd, Rgba start,
                      Rgba end, bool roundJoins, Edges edges) {
  // One visible end is enough to keep the stroke, since the colour may fade to nothing. A single
  // point is accepted too.
  if (pts.empty() || (start.a <= 0.0f && end.a <= 0.0f)) return;
  DrawCommand& c = push(DrawKind::Stroke);
  c.first = addPoints(pts);
  c.count = static_cast<uint32_t>(pts.size());
  c.w = widthStart;
  c.h = widthEnd;
  c.color = start;
  c.color2 = end;
  c.roundJoins = roundJoins;
  c.edges = edges;
}

void DrawList::sprite(std::string_view name, Point center, float w, float h, float angle, Rgba tint,
                      bool additive) {
  if (name.empty() || w <= 0.0f || h <= 0.0f || tint.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Sprite);
  c.name = name;
  c.at = center;
  c.w = w;
  c.h = h;
  c.angle = angle;
  c.color = tint;
  c.additive = additive;
}

void DrawList::nineSlice(std::string_view name, Point topLeft, float w, float h, float border,
                         float srcBorder, Rgba tint) {
  if (name.empty() || w <= 0.0f || h <= 0.0f || tint.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::NineSlice);
  c.name = name;
  c.at = topLeft;
  c.w = w;
  c.h = h;
  c.border = border;
  c.srcBorder = srcBorder;
  c.color = tint;
}

void DrawList::glow(Point center, float radius, Rgba color, float intensity) {
  if (radius <= 0.0f || intensity <= 0.0f || color.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Glow);
  c.at = center;
  c.w = radius;
  // Intensity travels in `angle`, which a glow has no other use for.
  c.angle = intensity;
  c.color = color;
}

void DrawList::text(std::string_view text, Point anchor, float pixelSize, Rgba color, TextSide side,
                    bool bold) {
  // Text under one pixel high is dropped; `w` stays 0 because only the height is given.
  if (text.empty() || pixelSize < 1.0f || color.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Text);
  c.name = text;
  c.at = anchor;
  c.h = pixelSize;
  c.color = color;
  c.side = side;
  c.bold = bold;
}

void DrawList::rect(Point topLeft, float w, float h, Rgba color) {
  if (w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
  DrawCommand& c = push(DrawKind::Rect);
  c.at = topLeft;
  c.w = w;
  c.h = h;
  c.color = color;
}

}  // namespace wick
