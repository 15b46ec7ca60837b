#pragma once
// Triangle meshes for the canvas: filled polygons (triangulated by platform/geometry),
// anti-aliased fringes and variable-width strokes, built as SDL vertex lists.

#include <SDL2/SDL_render.h>

#include <span>
#include <vector>

#include "platform/geometry/polygon.h"
#include "platform/geometry/vec2.h"

namespace wick {

// A position in output pixels, y down.
using Point = Vec2;

// Triangles of a mesh: a vertex list plus index triples into it, kept in two lists: the solid
// body, and the thin anti-aliasing fringe that fades to clear. An opaque body can be drawn
// without blending, which is much faster on the software renderer.
struct Mesh {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<int> fringe;
  void clear() {
    vertices.clear();
    indices.clear();
    fringe.clear();
  }
};

// Appends the polygon's triangles to `mesh` in one colour, plus a fringe `feather` pixels
// wide fading to transparent outside the edge (0 for none) that smooths the outline.
void appendPolygon(Mesh& mesh, std::span<const Point> poly, SDL_Color color, float feather);

// Appends a filled disc, with an anti-aliasing fringe `feather` pixels wide.
void appendDisc(Mesh& mesh, Point c, float radius, SDL_Color color, float feather);

// Appends a ring of the given line width centred on the circle of `radius`.
void appendRing(Mesh& mesh, Point c, float radius, float width, SDL_Color color, float feather);

// How a stroke's width and colour run from its first point to its last (by length).
struct StrokeStyle {
  float widthStart = 4, widthEnd = 4;
  SDL_Color colorStart{0, 0, 0, 255}, colorEnd{0, 0, 0, 255};
  bool roundJoins = true;  // round joins and caps; otherwise mitred joins and butt ends
  float feather = 1;       // anti-aliasing fringe in pixels, 0 for none
};

// Appends a stroke along `pts` to `mesh`. A single point (or all points equal) gives a dot.
// Points that lie within a fifth of a pixel of the line through their neighbours are merged,
// so dense touch input costs no more triangles than its shape needs.
void appendStroke(Mesh& mesh, std::span<const Point> pts, const StrokeStyle& style);

}  // namespace wick
