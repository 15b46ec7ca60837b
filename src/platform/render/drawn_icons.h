#pragma once
// Pictures drawn with strokes at any size instead of painted sprites. The game registers
// them by sprite name; a sprite widget showing such a name is drawn this way.

#include <string_view>

#include "platform/render/draw_list.h"

namespace wick {

// Draws an icon into the box of w × h pixels centred at `center`, tinted by `tint`.
using IconDrawer = void (*)(Point center, float w, float h, Rgba tint, DrawList& out);

// Registers (or replaces) the drawn icon called `name`. Register at start-up, before drawing.
void registerDrawnIcon(std::string_view name, IconDrawer draw);

// Draws the named icon; false (nothing drawn) when no icon has that name.
bool drawRegisteredIcon(std::string_view name, Point center, float w, float h, Rgba tint,
                        DrawList& out);

}  // namespace wick
