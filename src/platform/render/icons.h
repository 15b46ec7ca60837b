#pragma once
// Round HUD buttons drawn with strokes rather than pictures: replay, home and the
// social page. They share the tool buttons' look (a cream disc in an ink ring).

#include <string_view>

#include "platform/render/draw_list.h"

namespace wick {

// Sprite names of the drawn buttons.
inline constexpr std::string_view kIconReplay = "Icon_Replay";
inline constexpr std::string_view kIconHome = "Icon_Home";
inline constexpr std::string_view kIconSocial = "Icon_Social";

// Draws the named button icon into the box of w × h pixels centred at `center`;
// false (nothing drawn) when the name is not one of the drawn icons.
bool drawBuiltInIcon(std::string_view name, Point center, float w, float h, Rgba tint,
                     DrawList& out);

}  // namespace wick
